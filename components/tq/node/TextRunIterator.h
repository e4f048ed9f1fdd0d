#pragma once
// A walk over the characters of one text leaf for the Japanese composer. At every step it knows
// the current character and its visible neighbours before and after it, each with its run, its
// glyph id in the leaf's layout and its mojikumi class: what the Japanese break search asks the
// pair and numeral rules and the aki table about.
//
// A value type, copied freely. It borrows the leaf's text, runs and glyph records and must not
// outlive a refill of the leaf.

#include "TERecords.h"
#include "TEUTF16String.h"
#include "node/TextRun.h"

#include <cstdint>
#include <vector>

class Context_BaseText;
class TextRunCache;
class TQ_Globals;
class TQ_GlyphLayout;
struct ShapedGlyph;
namespace TE {
class IDrawingStyle;
class IMojikumiStyle;
class IMojikumiTable;
}  // namespace TE

class TextRunIterator {
public:
    // Over the leaf's text (the leaf gives the classes before and after it; without a leaf both
    // are line edges, 22). offset is the code-point index to stand at.
    TextRunIterator(Context_BaseText* leaf, TextRunCache* runCache, TQ_GlyphLayout* layout,
                    const TE::UTF16String& text, std::vector<TextRun>& runs, uint32_t textStart, int32_t offset);

    void Seek(TQ_GlyphLayout* layout, const TE::UTF16String& text, std::vector<TextRun>& runs, uint32_t textStart,
              int32_t offset);
    TextRunIterator& operator++();
    TextRunIterator& operator--();
    TextRunIterator& operator-=(int32_t n);
    TextRunIterator operator-(int32_t n) const;

    // The aki on the current character's sides: the run's fixed aki, else the table's.
    void GetAkiBefore(AkiTriple& out) const;
    void GetAkiAfter(AkiTriple& out) const;
    bool IsAkiIgnorable() const;
    bool IsNumeralSeparator(bool noPreviousAllowed) const;
    bool IsNumeralPairWithNext(bool separatorMayLead) const;
    bool IsNumeralPairWithPrevious(bool separatorMayLead) const;
    // Recomputes the current run for the index after the leaf changed its runs.
    void SyncRunToIndex();
    // Steps to the character index: forward while below it, else back while above it (and
    // forward once if it fell below).
    void MoveTo(uint32_t index);
    // Points the glyph at the layout's record of the current index (none when the layout has
    // fewer records).
    void PointAtGlyphs(const TQ_GlyphLayout* layout);

    uint32_t Index() const { return fIndex; }
    uint32_t Current() const;
    uint32_t PrevChar() const { return fPrevChar; }
    uint32_t NextChar() const { return fNextChar; }
    uint16_t PrevClass() const { return fPrevClass; }
    uint16_t CurrentClass() const { return fCurrentClass; }
    uint16_t NextClass() const { return fNextClass; }
    int32_t PrevGlyph() const { return fPrevGlyph; }
    int32_t NextGlyph() const { return fNextGlyph; }
    uint16_t ClassBeforeText() const { return fClassBeforeText; }
    uint16_t ClassAfterText() const { return fClassAfterText; }
    const TextRun& CurrentRun() const;
    bool AtEnd() const { return fPosition == fTextEnd; }

private:
    bool StepForward();
    bool StepBack();
    void RefreshStyle();
    bool CurrentVertical() const;
    int32_t GlyphId() const;
    uint16_t ClassOf(uint32_t c, const TextRun& run, int32_t glyph) const;
    // The first character after (before) the current one that is not ignorable, into the next
    // (previous) side; false when the text ends first.
    bool FindNext();
    bool FindPrevious();

    uint32_t fTextStart = 0;
    uint32_t fIndex = 0;
    TE::UTF16String::Iterator fPosition;
    uint32_t fPrevChar = 0;
    int32_t fPrevGlyph = -1;
    uint16_t fPrevClass = 0;
    TextRun fPrevRun;
    uint32_t fNextChar = 0;
    int32_t fNextGlyph = -1;
    uint16_t fNextClass = 0;
    TextRun fNextRun;
    uint16_t fCurrentClass = 0;
    uint16_t fClassBeforeText = 22;
    uint16_t fClassAfterText = 22;
    uint8_t fPrevVertical = 0;
    uint8_t fNextVertical = 0;
    uint8_t fPrevWarichu = 0;
    uint8_t fNextWarichu = 0;
    int32_t fRunIndex = 0;
    int32_t fRemainingInRun = 0;
    TE::IDrawingStyle* fCurrentStyle = nullptr;
    TE::IMojikumiStyle* fCurrentMojikumiStyle = nullptr;
    TE::IMojikumiTable* fMojikumiTable = nullptr;
    std::vector<TextRun>* fRuns = nullptr;
    const ShapedGlyph* fGlyph = nullptr;
    Context_BaseText* fLeaf = nullptr;
    TextRunCache* fRunCache = nullptr;
    TQ_Globals* fSettings = nullptr;
    const TE::UTF16String* fText = nullptr;
    TE::UTF16String::Iterator fTextBegin;
    TE::UTF16String::Iterator fTextEnd;
};
