// One glyph record per character again: characters the font's segmentation took into the unit
// before them, characters merged into ligatures, and characters the shaper never saw.
#include "shaping/TQGlyphLayout.h"

#include "TEInterfaces.h"
#include "shaping/TQCharUtils.h"
#include "shaping/TQGlyphLayoutRuns.h"

#include <algorithm>

using namespace tq_layout;

namespace {

// Characters that text preparation keeps from the shaper and that take a zero-width record.
bool IsKeptFromShaper(uint32_t c) { return c == 0x200B || c == 0x0003 || c == 0x00AD || c == 0xFEFF; }

// The run and offset of source character i, by the runs' source-character counts.
TextRunPosition SourcePosition(std::vector<TextRun>& runs, int64_t i) {
    // With source counts 3, 0 and 2, character 3 passes the empty run and becomes run 2, offset 0.
    // An index past the total stays in the last run.
    TextRunPosition p{&runs, 0, 0};
    int64_t start = 0;
    for (size_t r = 0; r < runs.size(); ++r) {
        const int32_t n = std::max(CharacterCount(runs[r]), 0);
        if (i < start + n || r + 1 == runs.size()) {
            p.runIndex = static_cast<int32_t>(r);
            p.offset = static_cast<int32_t>(i - start);
            return p;
        }
        start += n;
    }
    return p;
}

}  // namespace

// Takes characters that the font counts into the unit before them out of the shaping text and
// lowers the group and run counts to match. Each removal is logged in erasures, from which
// BuildClusters later gives these characters zero-width records.
void TQ_GlyphLayout::ReconcileSegmentation(ErasureVector& erasures, TE::IFont* font, int32_t groupStart,
                                           TextRunPosition groupRun, uint32_t* groupCount, uint32_t unitOffset) {
    if (!font || !groupCount || !groupRun.runs) return;
    std::vector<uint64_t> units;
    font->GetCharacterSegmentation(fText, static_cast<int32_t>(unitOffset), units);
    if (units.size() < 2) return;
    std::vector<TextRun>& runs = *groupRun.runs;
    TextRunPosition::Normalize(groupRun);
    int64_t current = groupStart;
    // Unit boundaries are measured in UTF-16 bytes: 2 for a character up to U+FFFF, 4 for a
    // surrogate pair.
    auto byteSize = [this](int64_t i) { return fText[i] > 0xFFFF ? 4u : 2u; };
    for (size_t k = 1; k < units.size(); ++k) {
        const int64_t groupEnd = int64_t{groupStart} + *groupCount;
        if (current >= groupEnd || current >= fText.CodePointCount()) break;
        const uint32_t d = static_cast<uint32_t>(units[k]) - static_cast<uint32_t>(units[k - 1]);
        const uint32_t size = byteSize(current);
        // Boundaries 0, 2, 6 make the second unit 4 bytes long. If its first character has 2
        // bytes, the next one fills the other 2 and e becomes 1.
        if (d > size) {
            // The characters after the current one that fill the unit are taken into it.
            uint32_t taken = 0, e = 0;
            while (taken < d - size && current + 1 + e < groupEnd) taken += byteSize(current + 1 + e++);
            if (e > 0) {
                *groupCount -= e;
                // The logged index is a position in the already shortened text, which is what
                // BuildClusters counts with j.
                TE::UTF16String::Iterator it = fText.Begin();
                fText.AdvanceIterator(it, current + 1);
                fText.EraseAt(it, e);
                erasures.push_back({static_cast<uint32_t>(current), e});
                uint32_t left = e;
                for (size_t r = static_cast<size_t>(std::max(groupRun.runIndex, 0)); left > 0 && r < runs.size(); ++r) {
                    const int32_t after = r == static_cast<size_t>(groupRun.runIndex)
                                              ? std::max(runs[r].fCharCount - groupRun.offset - 1, 0)
                                              : std::max(runs[r].fCharCount, 0);
                    // The first run gives only what lies behind the current character: with 3
                    // characters and offset 2 it gives none, and the runs after it bear the loss.
                    const uint32_t from = std::min<uint32_t>(left, static_cast<uint32_t>(after));
                    runs[r].fCharCount -= static_cast<int32_t>(from);
                    left -= from;
                }
            }
        }
        ++current;
        ++groupRun.offset;
        TextRunPosition::Normalize(groupRun);
    }
}

// Inserts fillers behind a ligature's glyph until its merged characters have records again.
// Working from left to right keeps the glyph index equal to the character index i.
void TQ_GlyphLayout::RestoreMergedChars(std::vector<TextRun>& runs, int32_t firstRun, ShapedGlyph* first,
                                        uint32_t* glyphCount, double penX, int32_t textStart, uint8_t* mergedNonWide) {
    const size_t n = fCharFlags.size();
    if (n == 0 || !glyphCount || !first || firstRun < 0 || static_cast<size_t>(firstRun) >= runs.size()) return;
    auto merged = [this](size_t i) { return (fCharFlags[i] & kMergedIntoPrevious) != 0; };

    size_t r = static_cast<size_t>(firstRun);
    int32_t used = 0;  // glyphs of run r passed so far
    // carry marks a first character that is merged although nothing of this segment precedes it,
    // so it counts among the fillers. Flags 1, 1, 0 insert two fillers at once and continue at i =
    // 2.
    int32_t carry = merged(0) ? 1 : 0;
    if (!carry)
        while (r + 1 < runs.size() && runs[r].fCharCount <= 0) ++r;
    for (size_t i = 0; i < n; ++i) {
        const int64_t textIndex = textStart + static_cast<int64_t>(i);
        const uint32_t c = textIndex < fText.CodePointCount() ? static_cast<uint32_t>(fText[textIndex]) : 0;
        TE::IDrawingStyle* style = runs[r].fStyle;
        uint32_t mode = kFillerEvenUnlessOneEm;
        if (!TQ_CharUtils::IsWideChar(c)) {
            mode = kFillerShareEvenly;
            if (mergedNonWide) *mergedNonWide = 1;
        }
        int32_t m = 0;
        while (i + 1 + static_cast<size_t>(m) < n && merged(i + 1 + static_cast<size_t>(m))) ++m;
        if (m > 0 && carry) {
            mode = kFillerEvenUnlessOneEm;
            ++m;
        } else if (m > 0) {
            const int64_t next = textIndex + 1;
            if (m == 1 && next < fText.CodePointCount() && fText[next] == 0x200C) mode = kFillerZeroWidth;
        } else if (carry) {
            m = 1;
            mode = kFillerEvenUnlessOneEm;
        }
        int32_t consumed = carry ? 0 : 1;
        if (m > 0) {
            const int32_t g = static_cast<int32_t>(i) - carry;
            if (*glyphCount == 0 && first > fGlyphs.data()) {
                // Nothing of the segment reached a glyph: the fillers follow the glyph before it.
                uint32_t one = 1;
                InsertFillerGlyphs(first - 1, &one, 0, m, style, penX, kFillerZeroWidth);
                *glyphCount += static_cast<uint32_t>(m);
            } else {
                InsertFillerGlyphs(first, glyphCount, g, m, style, penX, mode);
            }
            // Fillers join the run of the glyph even if their characters came from the next run;
            // Layout evens this out at its end.
            runs[r].fCharCount += m;
            consumed += m;
            i += static_cast<size_t>(m - carry);
        }
        carry = 0;
        used += consumed;
        while (r + 1 < runs.size() && used >= runs[r].fCharCount) {
            used -= std::max(runs[r].fCharCount, 0);
            ++r;
        }
    }
}

// Walks the source with i and the shaping text with j. The sentinel has to be gone by now, because
// the length test below compares the two texts.
void TQ_GlyphLayout::BuildClusters(const TE::UTF16String& source, const ErasureVector& erasures,
                                   std::vector<TextRun>& runs) {
    const int64_t n = source.CodePointCount();
    if (fText.CodePointCount() >= n || runs.empty()) return;
    auto styleAt = [&runs](int64_t i) {
        const TextRunPosition p = SourcePosition(runs, i);
        return runs[static_cast<size_t>(p.runIndex)].fStyle;
    };
    size_t e = 0;
    int64_t j = 0;
    for (int64_t i = 0; i < n; ++i) {
        const uint32_t c = source[i];
        if (c == 0x0007) {
            fHasIndentToHere = 1;
            if (fLastTabIndex < i) {
                // Spaces between the last tab and this character were added to the total during
                // preparation and are taken out again here.
                if (fSpaceWidthTotal > 0.0) {
                    for (int64_t k = fLastTabIndex + 1; k < i; ++k) {
                        const uint32_t s = source[k];
                        TE::IDrawingStyle* style = (s == 0x0020 || s == 0x00A0) ? styleAt(k) : nullptr;
                        if (style) fSpaceWidthTotal -= style->GetSpaceWidth();
                    }
                }
                fLastTabIndex = static_cast<int32_t>(i);
            }
            InsertZeroWidthGlyph(SourcePosition(runs, i), static_cast<int32_t>(i));
        } else if (IsKeptFromShaper(c)) {
            // U+2063 is not in this set: preparation turned a dropped one into U+FEFF, and one
            // still in the source is an accepted inline object that was shaped as a space and has
            // its record.
            InsertZeroWidthGlyph(SourcePosition(runs, i), static_cast<int32_t>(i));
        } else {
            // An erasure {0, 2} on source characters A, x, y, B gives x and y records while j is
            // still 0; B then meets j = 1.
            if (e < erasures.size() && erasures[e].index == static_cast<uint32_t>(j)) {
                uint32_t left = erasures[e].count;
                while (left > 0 && i + 1 < n) {
                    ++i;
                    const uint32_t d = source[i];
                    InsertZeroWidthGlyph(SourcePosition(runs, i), static_cast<int32_t>(i));
                    // Characters dropped before shaping were not in the text when the erasure was
                    // counted, so they get a record without using up the count.
                    if (!(IsKeptFromShaper(d) || d == 0x0007)) --left;
                }
                ++e;
            }
            ++j;
        }
    }
}
