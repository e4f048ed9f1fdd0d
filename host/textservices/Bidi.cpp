// The bidirectional services of the host text services, over ICU's implementation of the
// Unicode Bidirectional Algorithm. Directions are resolved from classes alone: every character
// is presented to ICU as a private-use stand-in whose class a class callback answers with the
// caller's class, so overridden classes are honoured exactly.
#include "NQBidi.h"

#include "textservices/BidiClasses.h"

#include <unicode/ubidi.h>

#include <memory>
#include <vector>

namespace {

constexpr UChar kStandInBase = 0xE000;  // stand-in for class k is kStandInBase + k

UCharDirection U_CALLCONV ClassOfStandIn(const void*, UChar32 c) {
    if (c >= kStandInBase && c <= kStandInBase + kNQBidi_PDI)
        return host::textservices::BidiClassToICU(static_cast<int32_t>(c - kStandInBase));
    return U_OTHER_NEUTRAL;
}

struct BidiCloser {
    void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

}  // namespace

int32_t NQDSResolveDirections(uint8_t rightToLeft, const int16_t* classes, uint8_t* levels,
                              int16_t* resolved, int32_t count, const uint16_t* /*languages*/,
                              int32_t algorithm, const void* reserved1, const void* reserved2) {
    if (count < 0 || algorithm != kNQBidiAlgorithm_Unicode || reserved1 || reserved2)
        return kNQ_BadArgument;
    if (count == 0) return kNQ_OK;
    if (!classes || !levels) return kNQ_BadArgument;

    std::vector<UChar> text(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        int16_t c = classes[i];
        if (c < kNQBidi_L || c > kNQBidi_PDI) c = kNQBidi_ON;
        text[static_cast<size_t>(i)] = static_cast<UChar>(kStandInBase + c);
    }

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_openSized(count, 0, &status));
    if (U_FAILURE(status)) return kNQ_ServiceFailed;
    ubidi_setClassCallback(bidi.get(), ClassOfStandIn, nullptr, nullptr, nullptr, &status);
    ubidi_setPara(bidi.get(), text.data(), count, rightToLeft ? 1 : 0, nullptr, &status);
    const UBiDiLevel* resolvedLevels = ubidi_getLevels(bidi.get(), &status);
    if (U_FAILURE(status) || !resolvedLevels) return kNQ_ServiceFailed;

    for (int32_t i = 0; i < count; ++i) {
        levels[i] = resolvedLevels[i];
        if (resolved) resolved[i] = (resolvedLevels[i] & 1) ? kNQBidi_R : kNQBidi_L;
    }
    return kNQ_OK;
}

int32_t NQDSReorder(const uint8_t* levels, int32_t count, int32_t* visualToLogical) {
    if (count < 0) return kNQ_BadArgument;
    if (count == 0) return kNQ_OK;
    if (!levels || !visualToLogical) return kNQ_BadArgument;
    for (int32_t i = 0; i < count; ++i)
        if (levels[i] > UBIDI_MAX_EXPLICIT_LEVEL + 1) return kNQ_BadArgument;
    ubidi_reorderVisual(levels, count, visualToLogical);
    return kNQ_OK;
}
