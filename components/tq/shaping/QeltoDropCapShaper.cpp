// The drop cap's engine pass and its extents, and the client answers for the drop cap's style.
#include "shaping/QeltoDropCapShaper.h"

#include "TEDrawingStyle.h"
#include "TEFont.h"
#include "TERecords.h"
#include "VXAssert.h"
#include "composer/TQGlobals.h"
#include "node/TextRunCache.h"
#include "shaping/TQCharUtils.h"
#include "shaping/TQQeltoStyleClientControl.h"

#include <algorithm>

namespace {

// Client operations that no longer mean anything for a drop cap report where they are declared.
constexpr const char* kObsoleteFile = "components/tq/includes/QeltoDropCapShaper";

// The condition is a constant false, so each call reports. The place reported is kObsoleteFile
// with the line the caller passes in, not the position of this function.
void ReportObsolete(const char* message, int line) { VX_ASSERT_AT(false, message, kObsoleteFile, line); }

}  // namespace

QeltoDropCapShaper::QeltoDropCapShaper(NQQeltoEngineOwner* owner, IVXUnknown* second) : fInstance(owner, second) {}

QeltoDropCapShaper::~QeltoDropCapShaper() = default;

// Only stores the arguments; nothing is laid out until Shape runs. The pointers are kept as given,
// so they must stay valid through the measurement, during which the client answers below read
// fStyle.
void QeltoDropCapShaper::SetSource(TQ_Globals* globals, TextRunCache* runCache, TE::IDrawingStyle* style,
                                   uint32_t start, uint32_t count) {
    fGlobals = globals;
    fRunCache = runCache;
    fStyle = style;
    fStart = start;
    fCount = count;
}

// Fills the two buffers, hands them to the engine as one run in one style, and lays it out with
// this object as the client. A missing run cache, style or engine gives false, as does a buffer
// that cannot be resized.
bool QeltoDropCapShaper::Shape() {
    // Every character gets its code point and the paragraph's level; a count the arrays cannot
    // hold lays nothing out rather than announcing characters that are not there.
    if (!fRunCache || !fStyle || fCount > static_cast<uint32_t>(TQ_HostBuffer<uint8_t>::kMaxCount)) return false;
    // The check against kMaxCount has to come first, because it keeps this cast within the
    // buffer's own limit.
    const int32_t n = static_cast<int32_t>(fCount);
    if (fLevels.Resize(n) != 0 || fCodePoints.Resize(n) != 0) return false;
    // One level serves the whole drop cap: 1 for right-to-left, 0 for left-to-right or when there
    // are no globals.
    const uint8_t level = fGlobals && fGlobals->fRightToLeft ? 1 : 0;
    for (int32_t i = 0; i < n; ++i) {
        fCodePoints[i] = fRunCache->CharAt(fStart + static_cast<uint32_t>(i), false);
        fLevels[i] = level;
    }
    NQQeltoEngine* engine = fInstance.Engine();
    if (!engine) return false;
    fInstance.Reset(kQeltoReset_DropCap);
    // The client is set before the text and the layout, so that the engine's questions about the
    // run reach this object and are answered from fStyle.
    fInstance.SetClient(this);
    engine->SetText(fCodePoints.Data(), fCount);
    fInstance.SetDirection(level, fLevels.Data());
    // The run counts from the start of the text just handed over, not from the paragraph: with
    // fStart 12 and fCount 2 it is still 0 and 2.
    fInstance.AddRun(fStyle, 0, fCount);
    fInstance.Layout(true);
    fInstance.Finish(true);
    // True says that the characters were handed over, not that glyphs came out; GetGlyphExtents
    // checks the glyph count itself.
    return true;
}

// Lays the text out afresh on each call, then takes the largest reach over all glyphs on either
// side of the baseline.
bool QeltoDropCapShaper::GetGlyphExtents(double* above, double* below) {
    double up = 0.0;
    double down = 0.0;
    // Written before anything can fail, so each false return leaves zeros in the caller's
    // variables.
    if (above) *above = 0.0;
    if (below) *below = 0.0;
    // Shape refuses a null style, which is what allows fStyle to be dereferenced further down.
    if (!Shape()) return false;
    const QeltoGlyphList list = fInstance.GetGlyphList();
    const uint32_t n = list.Count();
    const NQQeltoGlyph* glyphs = list.Glyphs();
    TE::IFontInstance* instance = fStyle->GetFontInstance(false);
    if (n == 0 || !glyphs || !instance) return false;
    for (uint32_t i = 0; i < n; ++i) {
        TE::Rect bounds;
        instance->GetGlyphMetrics(bounds, glyphs[i].glyph);
        // The bounds run y down, the engine's offsets y up: a glyph raised by its offset reaches
        // further above the baseline and less far below it.
        const double raised = static_cast<double>(glyphs[i].yOffsetA) + glyphs[i].yOffsetB;
        // With top -700, bottom 200 and offsets adding up to 50, the glyph reaches 750 above and
        // 150 below. Both maxima start at 0, so a glyph wholly on one side of the baseline never
        // makes the other extent negative.
        up = std::max(up, raised - bounds.top);
        down = std::max(down, bounds.bottom - raised);
    }
    if (above) *above = up;
    if (below) *below = down;
    return true;
}

// The style handle is ignored here and in the answers below, since the single run has a single
// style, fStyle.
QeltoFontHandle QeltoDropCapShaper::GetFontAndSizes(const void*, float* x, float* y) {
    return QeltoFontAndSizes(fStyle, x, y);
}

uint32_t QeltoDropCapShaper::GetFeatureCount(const void*) { return QeltoFeatureCount(fStyle); }

void QeltoDropCapShaper::GetFeature(const void*, uint32_t i, uint32_t* tag, uint32_t* value) {
    QeltoFeature(fStyle, i, tag, value);
}

bool QeltoDropCapShaper::IsCJKFullWidth(const void*, uint32_t c) { return TQ_CharUtils::IsWideChar(c); }

// False with zeroed offsets: no pair in a drop cap gets kerning from the client.
bool QeltoDropCapShaper::GetPairKerning(const void*, uint32_t, const void*, uint32_t, bool, float* dx, float* dy,
                                        QeltoFontHandle, QeltoFontHandle) {
    if (dx) *dx = 0.0f;
    if (dy) *dy = 0.0f;
    return false;
}

// Like the other obsolete questions below, this reports and then still returns a fixed answer, so
// the engine can go on if the report does not stop the program.
uint32_t QeltoDropCapShaper::GetDiacPosPolicy(const void*) {
    ReportObsolete("QeltoAutoTextShaper::GetDiacPosPolicy: obsolete", 67);
    return 0;
}

uint32_t QeltoDropCapShaper::GetDigitSubstitution(const void*) {
    ReportObsolete("QeltoAutoTextShaper::GetDigitSubstitution: obsolete", 68);
    return 0;
}

bool QeltoDropCapShaper::AreLigaturesEnabled(const void*) {
    ReportObsolete("QeltoAutoTextShaper::AreLigaturesEnabled: obsolete", 69);
    return true;
}

bool QeltoDropCapShaper::AreKashidasEnabled(const void*) {
    ReportObsolete("QeltoAutoTextShaper::AreKashidasEnabled: obsolete", 70);
    return true;
}

uint32_t QeltoDropCapShaper::GetDiacUserOffsets(const void*, float* x, float* y) {
    ReportObsolete("QeltoAutoTextShaper::GetDiacUserOffsets: obsolete", 73);
    if (x) *x = 0.0f;
    if (y) *y = 0.0f;
    return 0;
}

uint32_t QeltoDropCapShaper::ClassifySpecialChar(const void*, uint32_t c, uint32_t* glyph, float* width) {
    return QeltoClassifySpecialChar(fStyle, c, glyph, width, QeltoClientKind::kDropCap);
}

// The length is 1 even when nothing could be written because out is null or the capacity is below
// 1, so the result does not prove that out was filled.
uint32_t QeltoDropCapShaper::GetReplacementText(const void*, uint32_t, uint32_t* out, int32_t capacity) {
    if (out && capacity >= 1) out[0] = kReplacementCharacter;
    return 1;
}

uint32_t QeltoDropCapShaper::GetClientAttribute(uint32_t nameSpace, uint32_t attribute, const void*, float* out,
                                                uint32_t length) {
    return QeltoClientAttribute(nameSpace, attribute, fStyle, out, length);
}

void QeltoDropCapShaper::GetDesignVector(const void*, QeltoFloatArray* values) {
    QeltoAppendDesignVector(fStyle, values);
}
