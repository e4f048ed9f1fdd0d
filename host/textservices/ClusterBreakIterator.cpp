// The cluster iterator of the host text services: the grapheme cluster rules of Unicode
// Standard Annex 29 over the break property of ICU's character database, with the client's
// classes (hard breaks, joiners, the text start) taking precedence.
#include "NQClusterBreakIterator.h"

#include "textservices/Utf16.h"

#include <unicode/uchar.h>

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

bool IsControl(uint16_t p) { return p == kNQGCB_Control || p == kNQGCB_CR || p == kNQGCB_LF; }

}  // namespace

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
                                              int32_t riCount, bool pictographicBefore) {
    const uint16_t a = before.breakProperty;
    const uint16_t b = after.breakProperty;
    if (a == kNQGCB_TextStart || b == kNQGCB_TextStart) return true;  // text edges
    if (before.clusterClass == kNQCluster_HardBreak || after.clusterClass == kNQCluster_HardBreak)
        return true;
    if (after.clusterClass == kNQCluster_Joiner) return false;  // the client's joiners always join
    if (a == kNQGCB_CR && b == kNQGCB_LF) return false;
    if (IsControl(a) || IsControl(b)) return true;
    if (fMode & kNQClusterMode_Sequences) {
        if (a == kNQGCB_L && (b == kNQGCB_L || b == kNQGCB_V || b == kNQGCB_LV || b == kNQGCB_LVT))
            return false;
        if ((a == kNQGCB_LV || a == kNQGCB_V) && (b == kNQGCB_V || b == kNQGCB_T)) return false;
        if ((a == kNQGCB_LVT || a == kNQGCB_T) && b == kNQGCB_T) return false;
    }
    if ((fMode & kNQClusterMode_Marks) && (b == kNQGCB_Extend || b == kNQGCB_ZWJ)) return false;
    if (fMode & kNQClusterMode_Extended) {
        if (b == kNQGCB_SpacingMark) return false;
        if (a == kNQGCB_Prepend) return false;
    }
    if (fMode & kNQClusterMode_Sequences) {
        if (a == kNQGCB_ZWJ && b == kNQGCB_ExtendedPictographic && pictographicBefore) return false;
        if (a == kNQGCB_RegionalIndicator && b == kNQGCB_RegionalIndicator && (riCount % 2) == 1)
            return false;
    }
    return true;
}

bool UCDBClusterBreakIterator::BreakBefore(int32_t index, const NQClusterChar& current) {
    NQClusterChar before = GetChar(index - 1);
    int32_t riCount = 0;
    bool pictographic = false;
    if (before.breakProperty == kNQGCB_RegionalIndicator) {
        riCount = 1;
        for (int32_t i = index - 2; i >= 0 && riCount < kMaxClusterLength; --i, ++riCount)
            if (GetChar(i).breakProperty != kNQGCB_RegionalIndicator) break;
    } else if (before.breakProperty == kNQGCB_ZWJ) {
        for (int32_t i = index - 2; i >= 0 && index - i < kMaxClusterLength; --i) {
            uint16_t p = GetChar(i).breakProperty;
            if (p == kNQGCB_Extend) continue;
            pictographic = (p == kNQGCB_ExtendedPictographic);
            break;
        }
    }
    return IsBreakBetween(before, current, riCount, pictographic);
}

bool UCDBClusterBreakIterator::GetCluster(int32_t index, int32_t* first, int32_t* end) {
    if (index < 0 || !first || !end) return false;
    NQClusterChar current = GetChar(index);
    if (current.clusterClass == kNQCluster_TextStart) return false;

    int32_t start = index;
    while (start > 0 && index - start < kMaxClusterLength && !BreakBefore(start, current)) {
        --start;
        current = GetChar(start);
    }
    int32_t stop = index + 1;
    while (stop - start < kMaxClusterLength) {
        NQClusterChar next = GetChar(stop);
        if (next.clusterClass == kNQCluster_TextStart || BreakBefore(stop, next)) break;
        ++stop;
    }
    *first = start;
    *end = stop;
    return true;
}

ClusterBreakIterator::ClusterBreakIterator(int32_t mode) : UCDBClusterBreakIterator(mode) {}
ClusterBreakIterator::~ClusterBreakIterator() = default;

int32_t ClusterBreakIterator::SetText(const uint16_t* text, int32_t count) {
    fText.clear();
    if (count < 0 || (count > 0 && !text)) return 1;
    for (int32_t i = 0; i < count;) {
        uint32_t unit = 0;
        i += host::textservices::DecodeUTF16(text, count, i, &unit);
        fText.push_back(unit);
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
