#pragma once
// Converters from host values to engine values. The adapters never hand a host value to the
// engine unconverted: each host enumeration goes through the converter that fixes the engine's
// value (values outside a converter's table fall to its default), and each host record is copied
// field by field into the engine's record. All are pure functions.

#include "TEForward.h"
#include "TERecords.h"
#include "TEUTF16String.h"

#include "TabStop.h"
#include "VXGeometry.h"
#include "VXTextRecords.h"
#include "WideString.h"

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

struct VXPaintInfo;

namespace znte_detail {
// v when 0 <= v < n, else 0.
constexpr uint32_t KeepBelow(int32_t v, int32_t n) { return v >= 0 && v < n ? static_cast<uint32_t>(v) : 0; }
}  // namespace znte_detail

// --- enumerations ---------------------------------------------------------------------------

// Bullets-and-numbering kind and its enums, right-to-left character direction, mojikumi kind.
constexpr uint32_t ZNTEConvert_Range3(int32_t v) { return znte_detail::KeepBelow(v, 3); }
// Paragraph-end rule, hyphenation mode and option, mojikumi mode, hyphenation service mode.
constexpr uint32_t ZNTEConvert_Range4(int32_t v) { return znte_detail::KeepBelow(v, 4); }
// Capitalization (0 none, 1 small caps, 2 all caps, 3 all small caps, 4 lower case), ruby base
// spacing mode.
constexpr uint32_t ZNTEConvert_Range5(int32_t v) { return znte_detail::KeepBelow(v, 5); }
// CJK character alignment of a drawing style.
constexpr uint32_t ZNTEConvert_CharacterAlignment(int32_t v) { return znte_detail::KeepBelow(v, 6); }
// Composition paragraph option, mojikumi grid alignment, ruby overhang mode, the pair-value
// classes of the justification facet (engine to host), wax-line enums.
constexpr uint32_t ZNTEConvert_Range6(int32_t v) { return znte_detail::KeepBelow(v, 6); }
// Character position, justification method, ruby alignment.
constexpr uint32_t ZNTEConvert_Range7(int32_t v) { return znte_detail::KeepBelow(v, 7); }
// Grid mode; compose-helper and wax-line enums.
constexpr uint32_t ZNTEConvert_Range8(int32_t v) { return znte_detail::KeepBelow(v, 8); }

// Composition and secondary alignment, warichu alignment: 0 to 6 kept, 7 -> 0, 8 -> 7, 9 -> 8.
constexpr uint32_t ZNTEConvert_ParagraphAlignment(int32_t v) {
    if (v == 8) return 7;
    if (v == 9) return 8;
    return znte_detail::KeepBelow(v, 7);
}
// Right-to-left digit type: -1 to 18 become 0 to 19; others 20.
constexpr uint32_t ZNTEConvert_ScriptOption(int32_t v) { return v >= -1 && v <= 18 ? static_cast<uint32_t>(v + 1) : 20; }
// Font technology: 0 to 4 kept; -1 and others 5.
constexpr uint32_t ZNTEConvert_FontTechnology(int32_t v) { return v >= 0 && v <= 4 ? static_cast<uint32_t>(v) : 5; }
// The font's second enum (format): 0 to 8 kept; -1 and others 9.
constexpr uint32_t ZNTEConvert_FontFormat(int32_t v) { return v >= 0 && v <= 8 ? static_cast<uint32_t>(v) : 9; }
// Glyph positioning mode, engine to host: 1, 2, 3 kept, 4 -> 0x20, 6 -> 0x22; others 0.
constexpr uint32_t ZNTEConvert_PositionMode(uint32_t engineMode) {
    switch (engineMode) {
        case 1: case 2: case 3: return engineMode;
        case 4: return 0x20;
        case 6: return 0x22;
        default: return 0;
    }
}
// Hyphenation service mode: 0 -> 0, 1 -> 1, 2 -> 7, 3 -> 15; others 0.
constexpr uint32_t ZNTEConvert_HyphenMask(int32_t v) {
    switch (v) {
        case 1: return 1;
        case 2: return 7;
        case 3: return 15;
        default: return 0;
    }
}
// Drop-cap option bits: 1, 2, 0x100, 0x200 and 0x400 kept, all others cleared.
constexpr uint32_t ZNTEConvert_DropCapFlags(uint32_t v) { return v & 0x703u; }
// Compose-helper style flags: bits 1, 2 and 4 kept.
constexpr uint32_t ZNTEConvert_StyleFlags(uint32_t v) { return v & 0x7u; }
// Host 16- and 32-bit booleans.
constexpr bool ZNTEConvert_IsNonZero(int32_t v) { return v != 0; }
constexpr bool ZNTEConvert_IsOne(int32_t v) { return v == 1; }
// The two footnote settings. Their defaults for an unknown value are those the footnote handler
// reads them with (first 0, second 1), not the swapped pair a converter list elsewhere gives.
// First footnote setting: 0 to 3 become 1 to 4; others 0 (read as "not set": asked again).
constexpr uint32_t ZNTEConvert_FootnoteSetting(int32_t v) { return v >= 0 && v <= 3 ? static_cast<uint32_t>(v + 1) : 0; }
// Second footnote setting: 0 to 3 become 1 to 4; others 1.
constexpr uint32_t ZNTEConvert_FootnoteSetting2(int32_t v) { return v >= 0 && v <= 3 ? static_cast<uint32_t>(v + 1) : 1; }
// Compose-helper and wax-line setting: 0 to 8 kept, 9 -> 0, 10 -> 9; others 0.
constexpr uint32_t ZNTEConvert_LineSetting(int32_t v) { return v == 10 ? 9 : znte_detail::KeepBelow(v, 9); }
// The same setting the other way: 0 to 8 kept, 9 -> 10; others 0.
constexpr uint32_t ZNTEConvert_LineSetting2(int32_t v) { return v == 9 ? 10 : znte_detail::KeepBelow(v, 9); }
// Mojikumi character class: 0 to 35 kept; others 36 (no class).
constexpr uint16_t ZNTEConvert_MojikumiClass(int32_t v) { return v >= 0 && v <= 35 ? static_cast<uint16_t>(v) : 36; }

// --- records --------------------------------------------------------------------------------

TE::Rect ZNTEConvert_Rect(const VXRect& r);
TE::Matrix ZNTEConvert_Matrix(const VXMatrix& m);
AkiTriple ZNTEConvert_AkiRecord(const AkiData& aki);
TE::TabStopRecord ZNTEConvert_TabStop(const TabStop& stop);
// A host paint (colour, swatch, tint) into the engine's rule record (real, 32-bit, 16-bit value).
TE::RuleInfo ZNTEConvert_Paint(const VXPaintInfo& paint);

// The host string's code points in UTF-16, with room for at least 160 units.
TE::UTF16String ZNTEConvert_String(const WideString& s);
// The same into an existing string (its former text is replaced).
void ZNTEConvert_String(const WideString& s, TE::UTF16String& out);

// Kind 610 (the host's inline graphic) becomes OwnedItemRecord::kInlineGraphic; others copied.
OwnedItemRecord ZNTEConvert_OwnedItem(const OwnedItemInfo& item);
std::vector<OwnedItemRecord> ZNTEConvert_OwnedItem(const std::vector<OwnedItemInfo>& items);

// A host pair {u32, u32} (a nested line style {style, lines}, a language feature {tag, value})
// into the engine's two-field record To, field by field.
using ZNTE_Pair = std::pair<uint32_t, uint32_t>;
template <class To = ZNTE_Pair>
To ZNTEConvert_Pair(const ZNTE_Pair& p) {
    To out{};
    auto& [first, second] = out;
    first = static_cast<std::remove_cvref_t<decltype(first)>>(p.first);
    second = static_cast<std::remove_cvref_t<decltype(second)>>(p.second);
    return out;
}
template <class To = ZNTE_Pair>
std::vector<To> ZNTEConvert_Pair(const std::vector<ZNTE_Pair>& pairs) {
    std::vector<To> out;
    out.reserve(pairs.size());
    for (const ZNTE_Pair& p : pairs) out.push_back(ZNTEConvert_Pair<To>(p));
    return out;
}

// Style lists are copied up to their first 0 (not copied); the two 16-bit host values are
// widened (to the engine) or narrowed (to the host) in order.
LineStyleRun ZNTEConvert_StyleRunsToEngine(const LineStyleRunData& run);
std::vector<LineStyleRun> ZNTEConvert_StyleRunsToEngine(const std::vector<LineStyleRunData>& runs);
LineStyleRunData ZNTEConvert_StyleRunsToHost(const LineStyleRun& run);
std::vector<LineStyleRunData> ZNTEConvert_StyleRunsToHost(const std::vector<LineStyleRun>& runs);
