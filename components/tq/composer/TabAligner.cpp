/*
 * Sets the text after a tab against its tab stop, exactly on shaped glyphs in ApplyTabsInContext
 * and as an estimate from break nodes in AlignOnCharacter. Both turn pen positions into tab
 * coordinates through GeometryOf and ask NextTabStop for the stop, so a change to either helper
 * moves composed and priced lines alike. A stop's alignment is 0 for left, 1 for centre, 2 for
 * right and 3 for a character. The advance of a tab is the free space up to the stop less the
 * width of the text that has to stand before it, and it does not go below 0.
 */
#include "composer/TabAligner.h"

#include "ShapedGlyph.h"
#include "TEComposeScanner.h"
#include "TEInterfaces.h"
#include "TEParagraphFacets.h"
#include "TERecomposeHelper.h"
#include "TEUTF16String.h"
#include "TEWaxLine.h"
#include "VXAssert.h"
#include "composer/BreakNode.h"
#include "composer/LineRecord.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"
#include "shaping/TQGlyphLayout.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kParagraphEnd = 0x000D;

bool IsVariationSelector(uint32_t c) { return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF); }

// Characters a tab segment's measured width ends before: spaces, breaks and marks that take no
// room.
bool EndsNoSegment(uint32_t c) {
    switch (c) {
        case 0x0020: case 0x000A: case 0x000D: case 0x0016: case 0x0017: case 0x0003: case 0x0007:
        case 0x00AD: case 0x200B: case 0x200C: case 0x200D: case 0x2063: case 0xFEFF:
            return true;
        default:
            return IsVariationSelector(c);
    }
}

// Characters the alignment-character estimate does not count.
bool IsUncounted(uint32_t c) {
    switch (c) {
        case 0x200B: case 0x200C: case 0x0003: case 0x0007: case 0x00AD: case 0x200D: case 0x2063: case 0xFEFF:
            return true;
        default:
            return IsVariationSelector(c);
    }
}

// U+3000 is settled before the general test, because ICU's white space property includes it and
// would override the setting. U+200B needs its own test since that property leaves it out.
bool IsTrailingWhiteSpace(uint32_t c, const TQ_Globals* settings) {
    if (c == 0x0007 || c == 0x0008 || c == 0x200B) return true;
    if (c == 0x3000) return settings && settings->fIdeographicSpaceIsSpace;
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

bool IsDigit(uint32_t c) { return (c >= '0' && c <= '9') || (c >= 0xFF10 && c <= 0xFF19); }
bool IsTabChar(uint32_t c) { return c == TabAligner::kTab || c == TabAligner::kRightIndentTab; }
bool IsTabBreakType(uint8_t type) { return type == BreakType::kTab || type == BreakType::kRightIndentTab; }

TE::ICompositionStyle* Composition(const TQ_Globals* settings) {
    return settings ? settings->fCompositionStyle : nullptr;
}

// Where a line's segment lies in the paragraph's tab coordinates: `origin` is the tab coordinate
// of the segment's pen x 0, `width` the segment's width. Left to right the origin is the
// segment's start from the parcel's left edge (segment 0's start carries the indents); right to
// left it is the distance of the segment's end from the parcel's right edge.
struct TabGeometry {
    double origin = 0.0;
    double width = 0.0;
    double LineEnd() const { return origin + width; }
};

// The segment index is honoured only when fSegmentMark is set, as ComposeLineSegment does;
// otherwise segment 0 stands for the line. The lefts of later segments are relative to segment 0,
// so its left is added to theirs. A null line or one without segments gives origin and width 0.
TabGeometry GeometryOf(const TQ_Globals* settings, const LineRecord* line, int32_t segment) {
    TabGeometry g;
    if (!line || line->fSegmentCount < 1) return g;
    const LineSegment* seg = line->Segments();
    const int32_t k = segment > 0 && segment < line->fSegmentCount && line->fSegmentMark ? segment : 0;
    TE::Rect info;
    if (settings) settings->GetLineInfo(&info, line->fParcelKey);
    g.width = seg[k].width;
    if (line->fRightToLeft) {
        // With the parcel's right edge at 300 and segment 0 at left 50 and width 200, the end is
        // 250 and the origin 50.
        const double end = k == 0 ? seg[0].left + seg[0].width : seg[0].left + seg[k].left + seg[k].width;
        g.origin = info.right - end;
    } else {
        g.origin = seg[0].left - info.left + (k != 0 ? seg[k].left : 0.0);
        // A line read back from the host for a rebuild holds its indents in segment 0's start,
        // but starts at the indent-to-here position it inherits (frame fitting, which marks the
        // record, puts that position into the segment itself).
        if (!line->fSegmentMark && !line->fIndentBeyondWrap && line->fIndentToHere > 0.0 && settings) {
            // The indents are already in the origin, so they come off before the indent-to-here
            // position goes on: an origin of 24 with indents of 24 and a position of 60 becomes
            // 60.
            const double indents = settings->fLeftIndent + (line->fLineNumber == 1 ? settings->fFirstLineIndent : 0.0);
            g.origin += line->fIndentToHere - indents;
        }
    }
    return g;
}

// The characters [start, end) of the story through the scanner's text iterator (fewer when the
// text ends first).
std::vector<uint32_t> ReadCharacters(TE::IComposeScanner* scanner, int64_t start, int64_t end) {
    std::vector<uint32_t> chars;
    if (!scanner || start < 0 || end <= start) return chars;
    TE::ITextIterator* it = scanner->GetTextIterator(static_cast<int32_t>(start));
    if (!it) return chars;
    chars.reserve(static_cast<size_t>(end - start));
    for (int64_t i = start; i < end && !it->AtEnd(); ++i) {
        chars.push_back(it->Current());
        it->Increment();
    }
    return chars;
}

TE::IComposeScanner* ScannerOf(const TQ_Globals* settings) {
    TE::IComposeHelperBase* helper = settings ? settings->ActiveHelper() : nullptr;
    return helper ? helper->GetComposeScanner() : nullptr;
}

// The advance that puts text of width w (halved for a centre stop) against a stop `free` away.
double AlignedAdvance(double free, double w) {
    // With 50 free, text 30 wide leaves an advance of 20. Text 60 wide does not fit before the
    // stop, so the advance is 0 and the text runs past it.
    if (w <= 0.0) return free;
    return w <= free ? free - w : 0.0;
}

// Rule L2 of the bidi algorithm over `levels`: visual[v] is the logical index shown at v.
std::vector<int32_t> VisualOrder(const uint8_t* levels, int32_t n) {
    std::vector<int32_t> visual(static_cast<size_t>(std::max(n, 0)));
    for (int32_t i = 0; i < n; ++i) visual[static_cast<size_t>(i)] = i;
    if (n < 1) return visual;
    uint8_t highest = 0, lowestOdd = 0xFF;
    for (int32_t i = 0; i < n; ++i) {
        highest = std::max(highest, levels[i]);
        if (levels[i] & 1) lowestOdd = std::min(lowestOdd, levels[i]);
    }
    // Goes from the highest level down to the lowest odd one and reverses each run at or above the
    // level. Levels 0, 1, 1, 0 give the order 0, 2, 1, 3; even levels alone skip the loop.
    for (int level = highest; level >= lowestOdd && level >= 1; --level) {
        for (int32_t i = 0; i < n;) {
            if (levels[visual[static_cast<size_t>(i)]] < level) {
                ++i;
                continue;
            }
            int32_t j = i;
            while (j < n && levels[visual[static_cast<size_t>(j)]] >= level) ++j;
            std::reverse(visual.begin() + i, visual.begin() + j);
            i = j;
        }
    }
    return visual;
}

}  // namespace

// Looks up the stop past position + offset, where offset leads from the caller's coordinate to
// that of the style's stops, and hands the stop back in the caller's coordinate. Alignment and
// leader values out of range become 0, so callers need to handle alignments 0 to 3 only.
TE::TabStopRecord* TabAligner::NextTabStop(TE::TabStopRecord* out, const TQ_Globals* settings, double position, double offset) {
    TE::ICompositionStyle* style = Composition(settings);
    if (!out) return out;
    if (!style) {
        // Without a composition facet the paragraph has no stops: the tab stays where it is.
        *out = TE::TabStopRecord();
        out->position = position;
        return out;
    }
    *out = style->GetTabStopAfter(position + offset);
    if (out->alignment > 3) out->alignment = 0;
    if (out->leaderLength < 0 || out->leaderLength > TE::TabStopRecord::kMaxLeader) out->leaderLength = 0;
    // The indent acts as a left stop for a tab before it, unless an explicit stop comes first.
    // With an indent of 36 and a pen at 10, an explicit stop at 20 is kept, but one at 50 or a
    // default stop gives way to 36. The tolerance keeps a pen that stands at the indent, give or
    // take rounding, from stopping there again.
    const double indent = settings->fRightToLeft ? settings->fRightIndent : settings->fLeftIndent;
    if (indent > 0.0 && position < indent - kImplicitStopTolerance &&
        (out->isDefault || out->position > indent + offset)) {
        out->position = indent;
        out->leaderLength = 0;
        out->alignment = 0;
        return out;
    }
    out->position -= offset;
    return out;
}

// The offset is the distance of the line's first segment from the parcel's left edge. When
// GetLineFlagE is set it goes into the position instead, so the style is asked about the same
// place but the stop comes back in parcel coordinates: with offset 20, position 30 and a stop at
// 72, the result is 72 rather than 52.
TE::TabStopRecord* TabAligner::NextTabStopForWaxLine(TE::TabStopRecord* out, const TQ_Globals* settings, TE::IWaxLine* waxLine,
                                           double position) {
    double offset = 0.0;
    if (waxLine && settings) {
        uint32_t key = 0;
        waxLine->GetParcelKey(&key);
        TE::Rect info;
        settings->GetLineInfo(&info, key);
        offset = waxLine->GetSegmentLeft(0) - info.left;
        if (waxLine->GetLineFlagE()) {
            position += offset;
            offset = 0.0;
        }
    }
    return NextTabStop(out, settings, position, offset);
}

// Returns the text's length when no tab is left; callers use that both as the end of the last
// segment and as the sign to stop.
int32_t TabAligner::FindNextTab(const TQ_Globals*, int32_t from, const TE::UTF16String* text) {
    const int32_t n = text ? static_cast<int32_t>(text->CodePointCount()) : 0;
    for (int32_t i = std::max(from, 0); i < n; ++i) {
        if (IsTabChar((*text)[i])) return i;
    }
    return n;
}

// Measures by the pen positions of the glyph records, so there must be one record more than the
// text has characters. A segment that reaches the end of the text adds the leaf's edge-adjusted
// width to its full span; others drop the trailing characters EndsNoSegment lists, and one made of
// nothing else is 0 wide.
double TabAligner::TabSegmentWidth(const TE::UTF16String* text, const ShapedGlyph* glyphs, int32_t from, int32_t to,
                                   TabLeaf* leaf) {
    const int32_t n = text ? static_cast<int32_t>(text->CodePointCount()) : 0;
    if (!glyphs || from < 0 || from > n) return 0.0;
    to = std::min(to, n);
    if (to == n && leaf) return glyphs[to].GetX() - glyphs[from].GetX() + leaf->GetEdgeAdjustedWidth();
    if (to < 1) return 0.0;
    for (int32_t j = to - 1; j >= from; --j) {
        if (!EndsNoSegment((*text)[j])) return glyphs[j + 1].GetX() - glyphs[from].GetX();
    }
    return 0.0;
}

// Decides whether the line is set as if a tab stood before its first character, so that its text
// lines up on the character of the paragraph's first stop. The line must open the paragraph, with
// the helper's option on, alignment 0 (or 2 right to left) and a first stop of alignment 3, and no
// tab may come before the paragraph's end.
bool TabAligner::IsCharacterTabLine(const LineRecord* line, const TE::UTF16String* text, uint32_t start, uint32_t end,
                                    TE::IComposeScanner* scanner) {
    const TQ_Globals* settings = line ? line->fSettings : nullptr;
    if (!settings || !text || end <= start) return false;
    if (start != settings->fParagraphStart) return false;
    TE::IComposeHelperBase* helper = settings->ActiveHelper();
    if (!helper || !helper->IsStartOptionSet()) return false;
    const uint32_t alignment = line->fLastLine ? settings->fLastLineAlignment : settings->fAlignment;
    if (!(alignment == 0 || (alignment == 2 && line->fRightToLeft))) return false;
    if (text->CodePointCount() > 0 && (*text)[0] == kTab) return false;
    TE::ICompositionStyle* style = Composition(settings);
    if (!style || style->GetTabStopCount() < 1 || style->GetTabStop(0).alignment != 3) return false;
    const std::vector<uint32_t> chars = ReadCharacters(scanner, start, end);
    // The read is also empty when there is no scanner, so the scanner used further down is not
    // null.
    if (chars.empty()) return false;
    if (std::find(chars.begin(), chars.end(), kTab) != chars.end()) return false;
    if (chars.back() == kParagraphEnd) return true;
    // The line ends before its paragraph does: it still counts when the paragraph's end comes
    // before any tab.
    TE::ITextIterator* it = scanner->GetTextIterator(static_cast<int32_t>(end - 1));
    if (!it) return false;
    for (it->Increment(); !it->AtEnd(); it->Increment()) {
        const uint32_t c = it->Current();
        if (c == kParagraphEnd) return true;
        if (c == kTab) return false;
    }
    return false;
}

// Sets the tabs of one context in text order. For the tab at t it finds the stop, the free space
// up to it and the width w of the text that must stand before it, then moves the records after the
// tab up to and including the next tab. The variable shift sums the changes, so later segments
// move along with earlier ones.
void TabAligner::ApplyTabsInContext(TQ_GlyphLayout* layout, double x, const TE::UTF16String* text, LineRecord* line,
                                    TabLeaf* leaf) {
    if (!line || !layout || !text) return;
    const TQ_Globals* settings = line->fSettings;
    const int32_t n = static_cast<int32_t>(text->CodePointCount());
    // The record after the last character holds the pen at the end of the text. It is read as a
    // segment's end and shifted too, hence the extra one.
    if (layout->fGlyphs.size() < static_cast<size_t>(n) + 1) {
        VX_ASSERT(false, "TabAligner::ApplyTabsInContext: the layout holds fewer glyph records than characters");
        return;
    }
    ShapedGlyph* g = layout->fGlyphs.data();

    int32_t t;
    bool charLine = false;
    if (layout->fHasTabs) {
        t = FindNextTab(settings, 0, text);
        if (t >= n) return;
    } else {
        if (line->fLineNumber != 1 || !leaf) return;
        const uint32_t start = leaf->TabLeafStart();
        const uint32_t end = start + static_cast<uint32_t>(LineRecord::CountCharacters(line));
        if (!IsCharacterTabLine(line, text, start, end, ScannerOf(settings))) return;
        charLine = true;
        t = -1;  // a tab before the first character
    }

    const TabGeometry geometry = GeometryOf(settings, line, static_cast<int32_t>(line->fSegmentIndex));
    const double lineEnd = geometry.LineEnd();
    const double segWidth = geometry.width;
    const double xTab = x + geometry.origin;

    // The tab's present advance, which the new one replaces. For the assumed tab it is the space
    // before the first glyph.
    double tabAdvance = t >= 0 ? g[t + 1].GetX() - g[t].GetX() : g[0].GetX();
    double shift = 0.0;
    double previousStop = 0.0;
    bool clamped = false;
    for (;;) {
        const double pos = t >= 0 ? xTab + std::max(g[t].GetX(), 0.0) : xTab;
        const int32_t next = FindNextTab(settings, t + 1, text);
        const int32_t first = t + 1;
        double free = 0.0;
        double w = 0.0;
        bool centre = false;
        if (t >= 0 && (*text)[t] == kRightIndentTab) {
            w = TabSegmentWidth(text, g, first, next, leaf);
            free = lineEnd - pos;
            previousStop = lineEnd;
        } else {
            // The search starts from the later of the pen and the last stop used, so text that
            // ended short of its stop does not send the search back before that stop.
            const double q = std::max(previousStop, pos);
            TE::TabStopRecord stop;
            NextTabStop(&stop, settings, q, 0.0);
            previousStop = stop.position;
            if (stop.position > lineEnd + kStopBeyondLineTolerance) {
                // The leaf keeps its text on the line: right-aligned at the line's end.
                previousStop = lineEnd;
                clamped = clamped || charLine;
                w = TabSegmentWidth(text, g, first, next, leaf);
                free = lineEnd - q;
            } else {
                free = stop.position - q;
                if (stop.alignment == 1 || stop.alignment == 2) {
                    centre = stop.alignment == 1;
                    w = TabSegmentWidth(text, g, first, next, leaf);
                } else if (stop.alignment == 3) {
                    // The text up to the align character stands before the stop. With glyphs 10
                    // wide, "12.5" gives a w of 20, so a tab with 50 free advances by 30.
                    const uint32_t c = stop.alignChar;
                    int32_t p = first;
                    while (p < next && (*text)[p] != c) ++p;
                    if (p > first && p < next) {
                        w = g[p].GetX() - g[first].GetX();
                    } else if (p == next && first < next) {
                        // A number without its separator lines up after its last digit, so "1250
                        // kg" has its 0 end at the stop. Without a digit, the character may follow
                        // in a later context, and its distance is added when it is found.
                        if (c == '.' || c == ',') {
                            int32_t j = next - 1;
                            while (j >= first && !IsDigit((*text)[j])) --j;
                            if (j >= first) {
                                w = g[j + 1].GetX() - g[first].GetX();
                            } else {
                                bool found = false;
                                const double d = leaf ? leaf->DistanceToChar(c, &found) : 0.0;
                                w = TabSegmentWidth(text, g, first, next, leaf) + (found ? d : 0.0);
                            }
                        } else {
                            w = TabSegmentWidth(text, g, first, next, leaf);
                        }
                    } else if (first < next) {
                        // The segment begins with the character: it stands at the stop.
                        w = 0.0;
                    } else {
                        // An empty segment: the character may lie in a context that follows.
                        bool found = false;
                        const double d = leaf ? leaf->DistanceToChar(c, &found) : 0.0;
                        w = found ? (g[next].GetX() - g[first].GetX()) + d : 0.0;
                    }
                }
            }
        }
        if (w > 0.0) {
            const double wAligned = centre ? w * 0.5 : w;
            free = wAligned <= free ? free - wAligned : 0.0;
        }
        free = std::max(free, 0.0);
        if (charLine) {
            // The assumed tab must not push its text out of the segment: with a segment 200 wide,
            // text of 150 and 80 free, the advance is cut to 50 and the record is marked.
            const double w2 = TabSegmentWidth(text, g, first, next, leaf);
            if (clamped || w2 + free > segWidth) {
                free = std::max(segWidth - w2, 0.0);
                line->fTabOverflow = 1;
            }
        }
        // A tab that was 10 wide and now needs 36 moves what follows by 26.
        shift += free - tabAdvance;
        // The next tab's old advance has to be read before the loop below. That loop moves the
        // tab's own record but not the one after it, so a later reading would be wrong by the
        // shift.
        if (next < n) tabAdvance = g[next + 1].GetX() - g[next].GetX();
        for (int32_t i = std::max(first, 0); i <= next; ++i) g[i].SetX(g[i].GetX() + shift);
        if (next >= n) break;
        t = next;
    }
}

// Moves what follows the first tab so that the place q, worked out from the alignment, reaches the
// next stop or the limit, whichever is nearer. Later tabs are not aligned here, and nothing moves
// when q is already there.
void TabAligner::ApplyFirstTab(TQ_GlyphLayout* layout, const TQ_Globals* settings, const TE::UTF16String* text,
                               double width, double minimum, double offset, double limit, int32_t alignment) {
    if (!layout || !text) return;
    const int32_t n = static_cast<int32_t>(text->CodePointCount());
    const int32_t t = FindNextTab(settings, 0, text);
    if (t >= n || layout->fGlyphs.empty()) return;
    std::vector<ShapedGlyph>& glyphs = layout->fGlyphs;
    const int32_t end = static_cast<int32_t>(layout->EndIndex());

    int32_t g = t;
    double d;
    if (layout->fComplexScript && layout->fCurrentMapping) {
        uint32_t count = 1, firstOut = 0;
        uint16_t flags = 0;
        // A record index is not a character index here, so the tab's glyph comes from the mapping.
        // With flags set, d is measured from the glyph's far side to the end of the layout.
        layout->fCurrentMapping->InputToOutputWithFlags(static_cast<uint32_t>(t), &count, &firstOut, &flags);
        g = std::min(static_cast<int32_t>(firstOut), end - 1);
        if (g < 0) return;
        d = flags ? glyphs[end].GetX() - glyphs[g + 1].GetX() + offset : glyphs[g].GetX() + offset;
    } else {
        if (end < n) return;
        d = glyphs[t].GetX() + offset;
    }
    d = std::max(d, 0.0);

    double q;
    if (alignment == 1) {
        // With width 40, d 20 and minimum 50, h is 30 and q is 80; a minimum below 30 gives 60,
        // which is width + d.
        const double h = (width + d) * 0.5;
        q = std::max(minimum, h) + h;
    } else if (alignment == 2) {
        q = std::max(d + width, minimum);
    } else {
        q = d + minimum;
    }
    q = std::max(q, 0.0);
    TE::TabStopRecord stop;
    NextTabStop(&stop, settings, q, 0.0);
    const double shift = std::max(std::min(stop.position, limit) - q, 0.0);
    if (shift <= 0.0) return;
    // FindNextTab gives a character index, which does not fit complex-script records, so there the
    // shift runs to the end.
    const int32_t last = layout->fComplexScript ? end : FindNextTab(settings, t + 1, text);
    for (int32_t i = g + 1; i <= last; ++i) glyphs[static_cast<size_t>(i)].SetX(glyphs[i].GetX() + shift);
}

// Estimates how much of the width from node to next lies before the align character, by sharing it
// out as if the counted characters were equally wide. For "12.50 " and a width of 60, two
// characters stand before and three from the point on once the trailing space is dropped, which
// gives 24. Without readable text the whole width is returned.
double TabAligner::WidthFromAlignChar(TQ_Composer* composer, LineRecord*, uint32_t base, int32_t node, int32_t next,
                                      uint32_t alignChar) {
    if (!composer || !composer->CurrentTable()) return 0.0;
    const TQTable& table = *composer->CurrentTable();
    const BreakNode& N = table.Node(node);
    const BreakNode& M = table.Node(next);
    const double whole = composer->EndOfLineAdjustment(node, next, next, false);
    const int64_t start = static_cast<int64_t>(base) + N.fOffset;
    TE::IComposeScanner* scanner = ScannerOf(composer);
    if (!scanner || !scanner->GetTextIterator(static_cast<int32_t>(start))) return whole;
    const std::vector<uint32_t> span = ReadCharacters(scanner, start, static_cast<int64_t>(base) + M.fOffset);
    int32_t before = 0, from = 0;
    bool seen = false;
    for (uint32_t c : span) {
        if (IsUncounted(c)) continue;
        if (c == alignChar) seen = true;
        ++(seen ? from : before);
    }
    if (from >= 1) {
        // Takes trailing white space out of the second count and steps over uncounted characters
        // without lowering it. It stops at 0, so the characters before the align character are
        // left alone.
        for (auto it = span.rbegin(); it != span.rend() && from > 0; ++it) {
            if (!IsUncounted(*it) && !IsTrailingWhiteSpace(*it, composer)) break;
            if (!IsUncounted(*it)) --from;
        }
    }
    if (from == 0) return whole;
    if (before == 0) return 0.0;
    return whole * before / (before + from);
}

// Prices the tab at node from with its text ending at node to, using node widths in place of glyph
// records. Without a table, with a node index out of range or with to before from, the advance is
// 0.
double TabAligner::AlignOnCharacter(TQ_Composer* composer, uint32_t base, double x, int32_t from, int32_t to,
                                    LineRecord* line, int32_t segment) {
    if (!composer || !composer->CurrentTable()) return 0.0;
    const TQTable& table = *composer->CurrentTable();
    if (from < 0 || to < 0 || from >= table.NodeCount() || to >= table.NodeCount()) return 0.0;
    const TabGeometry geometry = GeometryOf(composer, line, segment);
    const double lineEnd = geometry.LineEnd();
    const double xTab = x + geometry.origin;
    const BreakNode& F = table.Node(from);
    const BreakNode& T = table.Node(to);
    // The width of the text from the tab up to node k, as the line cost measures it.
    auto widthTo = [&](int32_t k) {
        if (k <= from || from + 1 >= table.NodeCount()) return 0.0;
        return composer->EndOfLineAdjustment(from, from + 1, k, false) - table.Node(from + 1).fTrailingSpace;
    };

    if (F.fBreakType == BreakType::kRightIndentTab) {
        // With no text yet, the tab takes all the room up to the line's end. If the stretch ends
        // at another tab, it takes kRightIndentOverrun more than that, whatever the text's width.
        if (to == from) return std::max(lineEnd - xTab, 0.0);
        if (to > from && IsTabBreakType(T.fBreakType)) return std::max(lineEnd + kRightIndentOverrun - xTab, 0.0);
        if (to < from) return 0.0;
        return std::max(AlignedAdvance(lineEnd - xTab, widthTo(to)), 0.0);
    }
    if (to < from) return 0.0;

    TE::TabStopRecord stop;
    NextTabStop(&stop, composer, xTab, 0.0);
    const double free = stop.position - xTab;
    // The text starts at a stop beyond the line's end, so the line runs over.
    if (stop.position > lineEnd + kStopBeyondLineTolerance) return std::max(free, 0.0);

    double advance = free;  // a left stop
    if ((stop.alignment == 1 || stop.alignment == 2) && to > from) {
        const double w = widthTo(to);
        advance = AlignedAdvance(free, stop.alignment == 1 ? w * 0.5 : w);
    } else if (stop.alignment == 3) {
        const uint32_t c = stop.alignChar;
        const int64_t start = static_cast<int64_t>(base) + F.fOffset;
        const int64_t end = static_cast<int64_t>(base) + T.fOffset;
        TE::IComposeScanner* scanner = ScannerOf(composer);
        const bool complex = composer->fComposerKind == 3;
        int64_t p = end;
        int32_t visualCount = -1;
        if (!complex) {
            const std::vector<uint32_t> chars = ReadCharacters(scanner, start, end);
            for (size_t i = 0; i < chars.size(); ++i) {
                if (chars[i] == c) {
                    p = start + static_cast<int64_t>(i);
                    break;
                }
            }
        } else if (end - start > 1) {
            const std::vector<uint32_t> chars = ReadCharacters(scanner, start, end - 1);
            int64_t firstC = -1, lastDigit = -1;
            for (size_t i = 0; i < chars.size(); ++i) {
                if (firstC < 0 && chars[i] == c) firstC = start + static_cast<int64_t>(i);
                if (IsDigit(chars[i])) lastDigit = start + static_cast<int64_t>(i);
            }
            if (firstC >= 0) {
                p = firstC;
            } else if (c == '.' || c == ',' || c == 0x060C) {
                // For "1250 kg" at such a stop, p lands just after the 0.
                p = lastDigit >= 0 ? lastDigit + 1 : end - 1;
            } else {
                p = end - 1;
            }
        }
        if (p <= start) return std::max(free, 0.0);
        double w = 0.0;
        if (to == from) {
            w = 0.0;
        } else if (p >= end) {
            w = widthTo(to);
        } else {
            // Finds the last node before to that lies at or before p. The width up to it is taken
            // from the nodes, and WidthFromAlignChar estimates the part of the span that follows.
            int32_t k = from;
            while (k + 1 < to && static_cast<int64_t>(base) + table.Node(k + 1).fOffset <= p) ++k;
            int64_t d = p - (static_cast<int64_t>(base) + table.Node(k).fOffset);
            if (complex) {
                // The characters of the node's span shown before the alignment character.
                const int64_t spanStart = static_cast<int64_t>(base) + table.Node(k).fOffset;
                const int64_t spanEnd = static_cast<int64_t>(base) + table.Node(k + 1).fOffset;
                const int64_t levelsAt = spanStart - composer->fParagraphStart;
                const int64_t count = spanEnd - spanStart;
                if (composer->fBidiStart >= 0 && levelsAt >= 0 &&
                    levelsAt + count <= composer->fBidiLevels.Count()) {
                    const std::vector<int32_t> visual =
                        VisualOrder(composer->fBidiLevels.Data() + levelsAt, static_cast<int32_t>(count));
                    const int32_t logical = static_cast<int32_t>(p - spanStart);
                    visualCount = 0;
                    // Only whether d is above 0 counts below. With three characters at level 1 and
                    // the align character last, the order shown is 2, 1, 0, so nothing stands
                    // before it and the span adds no width.
                    for (int32_t v : visual) {
                        if (v == logical) break;
                        ++visualCount;
                    }
                    d = visualCount;
                }
            }
            w = widthTo(k);
            if (d > 0) w += WidthFromAlignChar(composer, line, base, k, k + 1, c);
        }
        advance = AlignedAdvance(free, w);
    }
    return std::max(advance, 0.0);
}
