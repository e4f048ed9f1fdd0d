// The cluster iterator of the host text services: ICU's character break iterator finds the
// extended grapheme clusters, and the client's classes (hard breaks, joiners, the text start)
// and the mode's missing bits are applied on top of its boundaries.
#include "NQClusterBreakIterator.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

namespace {

uint16_t PropertyFromICU(uint32_t codePoint) {
    auto c = static_cast<UChar32>(codePoint);
    switch (u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_CONTROL: return kNQGCB_Control;
    case U_GCB_CR: return kNQGCB_CR;
    case U_GCB_LF: return kNQGCB_LF;
    case U_GCB_EXTEND:
    case U_GCB_E_MODIFIER: return kNQGCB_Extend;
    case U_GCB_ZWJ: return kNQGCB_ZWJ;
    case U_GCB_REGIONAL_INDICATOR: return kNQGCB_RegionalIndicator;
    case U_GCB_PREPEND: return kNQGCB_Prepend;
    case U_GCB_SPACING_MARK: return kNQGCB_SpacingMark;
    case U_GCB_L: return kNQGCB_L;
    case U_GCB_V: return kNQGCB_V;
    case U_GCB_T: return kNQGCB_T;
    case U_GCB_LV: return kNQGCB_LV;
    case U_GCB_LVT: return kNQGCB_LVT;
    default: break;
    }
    return u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC) ? kNQGCB_ExtendedPictographic
                                                               : kNQGCB_Other;
}

bool IsHangulPair(uint16_t a, uint16_t b) {
    if (a == kNQGCB_L) return b == kNQGCB_L || b == kNQGCB_V || b == kNQGCB_LV || b == kNQGCB_LVT;
    if (a == kNQGCB_LV || a == kNQGCB_V) return b == kNQGCB_V || b == kNQGCB_T;
    if (a == kNQGCB_LVT || a == kNQGCB_T) return b == kNQGCB_T;
    return false;
}

bool EndsWindow(const NQClusterChar& c) {
    return c.clusterClass == kNQCluster_TextStart || c.clusterClass == kNQCluster_HardBreak;
}

}  // namespace

struct UCDBClusterBreakIterator::Rules {
    std::unique_ptr<icu::BreakIterator> characters;
};

UCDBClusterBreakIterator::UCDBClusterBreakIterator(int32_t mode) : fMode(mode) {}
UCDBClusterBreakIterator::~UCDBClusterBreakIterator() = default;

void UCDBClusterBreakIterator::FetchChar(NQClusterChar& record) {
    record.codePoint = 0;
    record.clusterClass = kNQCluster_TextStart;
}

void UCDBClusterBreakIterator::GetCharProperties(NQClusterChar& record) {
    switch (record.clusterClass) {
    case kNQCluster_TextStart: record.breakProperty = kNQGCB_TextStart; break;
    case kNQCluster_HardBreak: record.breakProperty = kNQGCB_Control; break;
    case kNQCluster_Joiner: record.breakProperty = kNQGCB_Extend; break;
    default: record.breakProperty = PropertyFromICU(record.codePoint); break;
    }
}

NQClusterChar UCDBClusterBreakIterator::GetChar(int32_t index) {
    NQClusterChar record;
    record.index = index;
    if (index < 0) {
        record.clusterClass = kNQCluster_TextStart;
    } else {
        FetchChar(record);
        record.index = index;
    }
    GetCharProperties(record);
    return record;
}

bool UCDBClusterBreakIterator::IsBreakBetween(const NQClusterChar& before, const NQClusterChar& after,
                                              bool charactersBreak) {
    if (before.clusterClass == kNQCluster_TextStart || after.clusterClass == kNQCluster_TextStart) return true;
    if (before.clusterClass == kNQCluster_HardBreak || after.clusterClass == kNQCluster_HardBreak) return true;
    if (after.clusterClass == kNQCluster_Joiner) return false;  // the client's joiners always join
    if (charactersBreak) return true;
    // What the character data joins, a mode without the bit that joins it splits again.
    const uint16_t a = before.breakProperty;
    const uint16_t b = after.breakProperty;
    if (!(fMode & kNQClusterMode_Marks) && (b == kNQGCB_Extend || b == kNQGCB_ZWJ)) return true;
    if (!(fMode & kNQClusterMode_Extended) && (b == kNQGCB_SpacingMark || a == kNQGCB_Prepend)) return true;
    if (!(fMode & kNQClusterMode_Sequences) &&
        (IsHangulPair(a, b) || (a == kNQGCB_ZWJ && b == kNQGCB_ExtendedPictographic) ||
         (a == kNQGCB_RegionalIndicator && b == kNQGCB_RegionalIndicator)))
        return true;
    return false;
}

bool UCDBClusterBreakIterator::GetCluster(int32_t index, int32_t* first, int32_t* end) {
    if (index < 0 || !first || !end) return false;
    const NQClusterChar current = GetChar(index);
    if (current.clusterClass == kNQCluster_TextStart) return false;
    if (current.clusterClass == kNQCluster_HardBreak) {
        *first = index;
        *end = index + 1;
        return true;
    }

    if (!fRules) {
        fRules = std::make_unique<Rules>();
        UErrorCode status = U_ZERO_ERROR;
        fRules->characters.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) fRules->characters.reset();
    }
    icu::BreakIterator* characters = fRules->characters.get();

    // The characters around index up to a hard break or an edge of the text: a few on either side
    // first, more while the cluster reaches an end of the window that is not an end of the text,
    // at most kMaxClusterLength on either side.
    for (int32_t reach = 8;; reach *= 2) {
        reach = reach < kMaxClusterLength ? reach : kMaxClusterLength;
        std::vector<NQClusterChar> before;
        bool openBefore = false;
        for (int32_t i = index - 1; i >= 0; --i) {
            // The window starts at a character of property Other, so that the rules see the
            // whole of a sequence (flag pairs count from their first indicator).
            const uint16_t earliest = before.empty() ? current.breakProperty : before.back().breakProperty;
            if (index - i > reach && (earliest == kNQGCB_Other || index - i > kMaxClusterLength)) {
                openBefore = true;
                break;
            }
            NQClusterChar c = GetChar(i);
            if (EndsWindow(c)) break;
            before.push_back(c);
        }
        const int32_t low = index - static_cast<int32_t>(before.size());
        std::vector<NQClusterChar> window(before.rbegin(), before.rend());
        window.push_back(current);
        bool openAfter = false;
        for (int32_t i = index + 1;; ++i) {
            if (i - index > reach) {
                openAfter = true;
                break;
            }
            NQClusterChar c = GetChar(i);
            if (EndsWindow(c)) break;
            window.push_back(c);
        }

        // The rules' boundaries over the window's text; offsets[k] is the UTF-16 offset of
        // character k.
        icu::UnicodeString text;
        std::vector<int32_t> offsets;
        offsets.reserve(window.size());
        for (const NQClusterChar& c : window) {
            offsets.push_back(text.length());
            text.append(c.codePoint <= 0x10FFFF ? static_cast<UChar32>(c.codePoint) : 0xFFFD);
        }
        if (characters) characters->setText(text);
        const auto breakBefore = [&](int32_t at) {  // at: an index into window, at > 0
            const bool rulesBreak = !characters || characters->isBoundary(offsets[static_cast<size_t>(at)]);
            return IsBreakBetween(window[static_cast<size_t>(at - 1)], window[static_cast<size_t>(at)], rulesBreak);
        };

        int32_t start = index - low;
        while (start > 0 && !breakBefore(start)) --start;
        int32_t stop = index - low + 1;
        while (stop < static_cast<int32_t>(window.size()) && !breakBefore(stop)) ++stop;
        const bool cut = (openBefore && start == 0) || (openAfter && stop == static_cast<int32_t>(window.size()));
        if (!cut || reach >= kMaxClusterLength) {
            *first = low + start;
            *end = low + stop;
            return true;
        }
    }
}

ClusterBreakIterator::ClusterBreakIterator(int32_t mode) : UCDBClusterBreakIterator(mode) {}
ClusterBreakIterator::~ClusterBreakIterator() = default;

int32_t ClusterBreakIterator::SetText(const uint16_t* text, int32_t count) {
    fText.clear();
    if (count < 0 || (count > 0 && !text)) return 1;
    const auto* units = reinterpret_cast<const UChar*>(text);
    for (int32_t i = 0; i < count;) {
        UChar32 c;
        U16_NEXT(units, i, count, c);  // a lone surrogate is a code point of its own
        fText.push_back(static_cast<uint32_t>(c));
    }
    return 0;
}

void ClusterBreakIterator::FetchChar(NQClusterChar& record) {
    if (record.index < 0 || record.index >= GetLength()) {
        record.codePoint = 0;
        record.clusterClass = kNQCluster_TextStart;
        return;
    }
    record.codePoint = fText[static_cast<size_t>(record.index)];
    record.clusterClass = kNQCluster_Ordinary;
}
