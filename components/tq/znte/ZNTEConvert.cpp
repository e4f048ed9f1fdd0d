/*
 * Builds engine records from host geometry, spacing, tab, paint, text and owned-item values; style
 * runs are the one kind that also travels back to the host. The list forms pass each element
 * through the single-record converter by way of ConvertAll, so order and count are kept. Most
 * fields are plain copies, but tab leaders are capped, style lists end at their first zero, and
 * text is encoded anew from code points.
 */
#include "ZNTEConvert.h"

#include "ITextAttributes.h"
#include "TEInterfaceRecords.h"

#include <algorithm>

namespace {

constexpr size_t kReserveUnits = 160;

// {5, 7, 0, 9} gives {5, 7}. A list without a zero is copied whole, because find then returns the
// end.
std::vector<uint32_t> StylesUpToZero(const std::vector<uint32_t>& styles) {
    return {styles.begin(), std::find(styles.begin(), styles.end(), 0u)};
}

template <class To, class From, class Convert>
std::vector<To> ConvertAll(const std::vector<From>& from, Convert convert) {
    std::vector<To> out;
    out.reserve(from.size());
    for (const From& f : from) out.push_back(convert(f));
    return out;
}

}  // namespace

TE::Rect ZNTEConvert_Rect(const VXRect& r) {
    // The values are matched by position, so the order top, left, bottom, right must stay in step
    // with TE::Rect.
    return {ToDouble(r.Top()), ToDouble(r.Left()), ToDouble(r.Bottom()), ToDouble(r.Right())};
}

TE::Matrix ZNTEConvert_Matrix(const VXMatrix& m) {
    TE::Matrix out;
    for (int i = 0; i < 6; ++i) out[i] = ToDouble(m[i]);
    return out;
}

AkiTriple ZNTEConvert_AkiRecord(const AkiData& aki) {
    AkiTriple out;
    out.min = aki.fMin;
    out.opt = aki.fOpt;
    out.max = aki.fMax;
    out.priority = aki.fPriority;
    out.secondary = aki.fFlag != 0 ? 1 : 0;
    return out;
}

TE::TabStopRecord ZNTEConvert_TabStop(const TabStop& stop) {
    TE::TabStopRecord out;  // position 0, no leader, left, alignment character U+0020
    // Alignments 0 to 3 are kept; any other value, such as 4, becomes 0, which is left.
    out.alignment = ZNTEConvert_Range4(stop.GetAlignment());
    out.alignChar = stop.GetAlignChar();
    out.position = ToDouble(stop.GetPosition());
    out.isDefault = stop.IsDefault() != 0;
    // The host's leader length counts the units it was given, but the stop keeps at most
    // kMaxLeader of them: never read beyond those.
    const int n = stop.GetLeaderLength();
    if (n <= 0) return out;
    const int kept = std::min(n, TE::TabStopRecord::kMaxLeader);
    const char16_t* leader = stop.GetLeader();
    for (int i = 0; i < kept; ++i) out.leader[i] = leader[i];
    // Stores the capped count, not the host's, so a reader looping up to leaderLength stays within
    // the units copied above.
    out.leaderLength = kept;
    return out;
}

TE::RuleInfo ZNTEConvert_Paint(const VXPaintInfo& paint) {
    TE::RuleInfo out;
    out.real = static_cast<double>(paint.color);
    out.value32 = paint.swatch;
    out.value16 = paint.tint;
    return out;
}

void ZNTEConvert_String(const WideString& s, TE::UTF16String& out) {
    out.Clear();
    out.Reserve(std::max(kReserveUnits, s.UnitCount()));
    // Equal counts mean that no character needs a surrogate pair, so each unit is itself a code
    // point and can be appended directly. A string holding U+1F600 has one character but two units
    // there, and takes the loop below, which reads whole code points.
    if (s.CharCount() == s.UnitCount()) {
        for (size_t i = 0, n = s.UnitCount(); i < n; ++i) out.AppendCodePoint(s.Units()[i]);
        return;
    }
    for (char32_t c : s) out.AppendCodePoint(c);
}

TE::UTF16String ZNTEConvert_String(const WideString& s) {
    TE::UTF16String out;
    ZNTEConvert_String(s, out);
    return out;
}

OwnedItemRecord ZNTEConvert_OwnedItem(const OwnedItemInfo& item) {
    OwnedItemRecord out;
    out.position = item.fPosition;
    out.id = item.fUID;
    out.kind = item.fKind == OwnedItemInfo::kInlineGraphicKind ? OwnedItemRecord::kInlineGraphic : item.fKind;
    return out;
}

std::vector<OwnedItemRecord> ZNTEConvert_OwnedItem(const std::vector<OwnedItemInfo>& items) {
    return ConvertAll<OwnedItemRecord>(items, [](const OwnedItemInfo& i) { return ZNTEConvert_OwnedItem(i); });
}

LineStyleRun ZNTEConvert_StyleRunsToEngine(const LineStyleRunData& run) {
    LineStyleRun out;
    out.styles = StylesUpToZero(run.fStyles);
    // The host count is unsigned and the engine's signed. The cast in the other direction restores
    // the same bits, so a count survives the round trip.
    out.characters = static_cast<int32_t>(run.fCharacters);
    out.listIndex = run.fListIndex;
    out.linesLeft = run.fLinesLeft;
    return out;
}

std::vector<LineStyleRun> ZNTEConvert_StyleRunsToEngine(const std::vector<LineStyleRunData>& runs) {
    return ConvertAll<LineStyleRun>(runs, [](const LineStyleRunData& r) { return ZNTEConvert_StyleRunsToEngine(r); });
}

LineStyleRunData ZNTEConvert_StyleRunsToHost(const LineStyleRun& run) {
    LineStyleRunData out;
    out.fStyles = StylesUpToZero(run.styles);
    out.fCharacters = static_cast<uint32_t>(run.characters);
    // The host keeps 16 bits here, so only -32768 to 32767 come through unchanged; 70000 would
    // arrive as 4464. Values that came from the host fit, since they were widened from 16 bits.
    // The same holds for linesLeft.
    out.fListIndex = static_cast<int16_t>(run.listIndex);
    out.fLinesLeft = static_cast<int16_t>(run.linesLeft);
    return out;
}

std::vector<LineStyleRunData> ZNTEConvert_StyleRunsToHost(const std::vector<LineStyleRun>& runs) {
    return ConvertAll<LineStyleRunData>(runs, [](const LineStyleRun& r) { return ZNTEConvert_StyleRunsToHost(r); });
}
