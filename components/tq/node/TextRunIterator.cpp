/*
 * Walks a text one code point at a time, keeping position, index, glyph and run in step, and holds
 * at each stop the neighbouring characters with their runs and mojikumi classes. Seek establishes
 * this state; StepForward and StepBack move the bare position, and ++ and -- build on them,
 * passing over ignorable characters and renewing the neighbours. FindNext and FindPrevious look
 * around on a copy, so the iterator itself stays put. The aki and numeral queries read the stored
 * neighbours and do no searching. Text, runs and glyphs are held by pointer and must stay alive
 * and unmoved while the iterator is used.
 */
#include "node/TextRunIterator.h"

#include "ShapedGlyph.h"
#include "TEDrawingStyle.h"
#include "TEJapaneseFacets.h"
#include "TELanguage.h"
#include "composer/TQGlobals.h"
#include "japanese/CJKGlyphMetrics.h"
#include "japanese/MojiIter.h"
#include "node/ContextBaseText.h"
#include "node/TextRunCache.h"
#include "shaping/TQCharUtils.h"
#include "shaping/TQGlyphLayout.h"

#include <algorithm>

namespace {

bool IsVertical(const TextRun& run) { return (run.fFlags & (TextRun::kUpright | TextRun::kUprightRoman)) != 0; }
bool IsWarichu(const TextRun& run) { return (run.fFlags & TextRun::kWarichu) != 0; }
const TextRun kNoRun;

}  // namespace

TextRunIterator::TextRunIterator(Context_BaseText* leaf, TextRunCache* runCache, TQ_GlyphLayout* layout,
                                 const TE::UTF16String& text, std::vector<TextRun>& runs, uint32_t textStart,
                                 int32_t offset)
    : fLeaf(leaf), fRunCache(runCache), fSettings(runCache ? runCache->Settings() : nullptr) {
    // Without a cache there are no settings and so no table; aki can then come only from a run's
    // own mojikumi style.
    fMojikumiTable = fSettings ? fSettings->GetMojikumiTable() : nullptr;
    // Must come last: it reads the leaf, the run cache and the settings set above.
    Seek(layout, text, runs, textStart, offset);
}

uint32_t TextRunIterator::Current() const { return fPosition < fTextEnd ? CodePointAtIterator(fPosition) : 0; }

// Past the last run, as after stepping onto the end of the text, the answer is the last run;
// kNoRun is returned only when there are no runs.
const TextRun& TextRunIterator::CurrentRun() const {
    if (!fRuns || fRuns->empty()) return kNoRun;
    const size_t r = static_cast<size_t>(fRunIndex);
    return r < fRuns->size() ? (*fRuns)[r] : fRuns->back();
}

bool TextRunIterator::CurrentVertical() const { return IsVertical(CurrentRun()); }

int32_t TextRunIterator::GlyphId() const { return fGlyph ? static_cast<int32_t>(fGlyph->glyph) : -1; }

uint16_t TextRunIterator::ClassOf(uint32_t c, const TextRun& run, int32_t glyph) const {
    return TQ_CharUtils::GetMojikumiClass(fSettings, c, IsVertical(run), run.fStyle, static_cast<uint32_t>(glyph));
}

void TextRunIterator::RefreshStyle() {
    const TextRun& run = CurrentRun();
    fCurrentStyle = run.fStyle;
    fCurrentMojikumiStyle = fCurrentStyle ? fCurrentStyle->GetMojikumiStyle() : nullptr;
}

// fRemainingInRun counts the characters of the current run after the current one, so falling below
// 0 means the run is used up. Runs without characters are passed over. With runs of 3 and 2
// characters, stepping from index 2 to 3 takes the count from 0 to -1, then selects run 1 with 1
// remaining.
bool TextRunIterator::StepForward() {
    if (fPosition == fTextEnd) return false;
    fPosition = NextIterator(fPosition);
    if (fGlyph) ++fGlyph;
    ++fIndex;
    if (--fRemainingInRun < 0) {
        const int32_t size = static_cast<int32_t>(fRuns->size());
        int32_t r = fRunIndex + 1;
        while (r < size && (*fRuns)[static_cast<size_t>(r)].fCharCount < 1) ++r;
        if (r < size) {
            fRunIndex = r;
            fRemainingInRun = (*fRuns)[static_cast<size_t>(r)].fCharCount - 1;
        } else {
            fRunIndex = size;
            fRemainingInRun = 0;
        }
        RefreshStyle();
    }
    return true;
}

// Mirrors StepForward: the remaining count grows, and reaching the run's length means its first
// character was left behind. With runs of 3 and 2, stepping back from index 3 raises the count
// from 1 to 2, so run 0 is entered at its last character with 0 remaining. A run index past the
// end also lands on the last run that has characters.
bool TextRunIterator::StepBack() {
    if (fPosition == fTextBegin) return false;
    fText->RetreatIterator(fPosition, 1);
    if (fGlyph) --fGlyph;
    --fIndex;
    ++fRemainingInRun;
    const int32_t size = static_cast<int32_t>(fRuns->size());
    if (fRunIndex >= size || fRemainingInRun >= (*fRuns)[static_cast<size_t>(fRunIndex)].fCharCount) {
        int32_t r = std::min(fRunIndex, size) - 1;
        while (r > 0 && (*fRuns)[static_cast<size_t>(r)].fCharCount < 1) --r;
        fRunIndex = std::max(r, 0);
        fRemainingInRun = 0;
        RefreshStyle();
    }
    return true;
}

bool TextRunIterator::FindNext() {
    TextRunIterator probe = *this;
    while (probe.StepForward()) {
        if (probe.fPosition == probe.fTextEnd) break;
        const uint32_t c = probe.Current();
        if (TQ_CharUtils::IgnoreThisCharacter(c)) continue;
        fNextChar = c;
        fNextGlyph = probe.GlyphId();
        fNextRun = probe.CurrentRun();
        if (static_cast<size_t>(probe.fRunIndex) < fRuns->size()) fNextClass = ClassOf(c, fNextRun, fNextGlyph);
        return true;
    }
    // Nothing visible follows in the text, so the class the leaf gave for what comes after it is
    // used.
    fNextChar = 0;
    fNextGlyph = -1;
    fNextRun = TextRun();
    fNextClass = fClassAfterText;
    return false;
}

bool TextRunIterator::FindPrevious() {
    TextRunIterator probe = *this;
    while (probe.StepBack()) {
        const uint32_t c = probe.Current();
        if (TQ_CharUtils::IgnoreThisCharacter(c)) continue;
        fPrevChar = c;
        fPrevGlyph = probe.GlyphId();
        fPrevRun = probe.CurrentRun();
        fPrevClass = ClassOf(c, fPrevRun, fPrevGlyph);
        return true;
    }
    fPrevChar = 0;
    fPrevGlyph = -1;
    fPrevRun = TextRun();
    fPrevClass = fClassBeforeText;
    return false;
}

bool TextRunIterator::IsAkiIgnorable() const {
    const uint32_t c = Current();
    return fPosition < fTextEnd && TQ_CharUtils::IsAkiIgnorable(c, fCurrentStyle, CurrentVertical(), fGlyph, nullptr);
}

// The class found earlier for the next character becomes the current class, which saves a lookup
// but relies on FindNext having run at the previous stop. At the end of the text only fIndex still
// moves on.
TextRunIterator& TextRunIterator::operator++() {
    // Copied before the step, which overwrites them; they become the previous neighbour.
    const uint32_t c = Current();
    const int32_t glyph = GlyphId();
    const TextRun run = CurrentRun();
    if (!StepForward()) {
        ++fIndex;
        fNextChar = 0;
        fNextGlyph = -1;
        fNextRun = TextRun();
        fNextClass = fClassAfterText;
        return *this;
    }
    while (fPosition < fTextEnd && IsAkiIgnorable() && StepForward()) {
    }
    fPrevChar = c;
    fPrevGlyph = glyph;
    fPrevRun = run;
    fPrevClass = fCurrentClass;
    fCurrentClass = fNextClass;
    FindNext();
    return *this;
}

TextRunIterator& TextRunIterator::operator--() {
    const uint32_t c = Current();
    const int32_t glyph = GlyphId();
    const TextRun run = CurrentRun();
    if (!StepBack()) return *this;
    while (IsAkiIgnorable() && StepBack()) {
    }
    fNextChar = c;
    fNextGlyph = glyph;
    fNextRun = run;
    fNextClass = fCurrentClass;
    fCurrentClass = fPrevClass;
    FindPrevious();
    return *this;
}

TextRunIterator& TextRunIterator::operator-=(int32_t n) {
    for (int32_t k = 0; k < n; ++k) --*this;
    return *this;
}

TextRunIterator TextRunIterator::operator-(int32_t n) const {
    TextRunIterator copy = *this;
    copy -= n;
    return copy;
}

// Finds the run by subtracting run lengths from fIndex, counting negative lengths as 0. With
// lengths 3, 0, 2 and index 3, run 2 is chosen with 1 character remaining.
void TextRunIterator::SyncRunToIndex() {
    if (!fRuns) return;
    int64_t left = fIndex;
    size_t r = 0;
    while (r < fRuns->size() && left >= std::max((*fRuns)[r].fCharCount, 0)) left -= std::max((*fRuns)[r++].fCharCount, 0);
    fRunIndex = static_cast<int32_t>(r);
    fRemainingInRun = r < fRuns->size() ? (*fRuns)[r].fCharCount - static_cast<int32_t>(left) - 1 : 0;
    RefreshStyle();
}

void TextRunIterator::MoveTo(uint32_t index) {
    if (fIndex < index) {
        while (fIndex < index && !AtEnd()) ++*this;
        return;
    }
    // A step back may pass over ignorable characters and land before the index; the single step
    // forward below then corrects it. Going from 6 to 4 with only 4 ignorable visits 5 and 3, and
    // ends on 5.
    while (fIndex > index) {
        const uint32_t before = fIndex;
        --*this;
        // At the start of the text -- changes nothing, and without this test the loop would not
        // end.
        if (fIndex == before) break;
    }
    if (fIndex < index) ++*this;
}

void TextRunIterator::PointAtGlyphs(const TQ_GlyphLayout* layout) {
    fGlyph = layout && layout->fGlyphs.size() > fIndex ? layout->fGlyphs.data() + fIndex : nullptr;
}

void TextRunIterator::Seek(TQ_GlyphLayout* layout, const TE::UTF16String& text, std::vector<TextRun>& runs,
                           uint32_t textStart, int32_t offset) {
    fRuns = &runs;
    fText = &text;
    fTextStart = textStart;
    fTextBegin = text.Begin();
    fTextEnd = text.End();
    const int32_t count = static_cast<int32_t>(text.CodePointCount());
    offset = std::clamp(offset, 0, count);
    // Glyphs are indexed by character and are used only when there are more of them than
    // characters, so the pointer still has an element at the end of the text.
    const ShapedGlyph* glyphs = layout && layout->fGlyphs.size() > static_cast<size_t>(count)
                                    ? layout->fGlyphs.data() : nullptr;
    fPosition = text.Begin();
    text.AdvanceIterator(fPosition, offset);
    fIndex = static_cast<uint32_t>(offset);
    fGlyph = glyphs ? glyphs + offset : nullptr;

    // The previous character, in the text or just before it.
    fPrevChar = 0;
    fPrevGlyph = -1;
    int32_t prevIndex = -1;
    if (offset < 1) {
        if (fRunCache && textStart > 0) fPrevChar = fRunCache->CharAt(textStart - 1, false);
    } else {
        prevIndex = offset - 1;
        while (prevIndex > 0 && TQ_CharUtils::IgnoreThisCharacter(text[prevIndex])) --prevIndex;
        fPrevChar = text[prevIndex];
        fPrevGlyph = glyphs ? static_cast<int32_t>(glyphs[prevIndex].glyph) : -1;
    }
    // The current character: on over ignorable ones.
    while (fPosition < fTextEnd && TQ_CharUtils::IgnoreThisCharacter(CodePointAtIterator(fPosition))) {
        fPosition = NextIterator(fPosition);
        ++fIndex;
        if (fGlyph) ++fGlyph;
    }
    // The classes around the text come from the leaf.
    fPrevRun = TextRun();
    fNextRun = TextRun();
    fClassBeforeText = fLeaf ? fLeaf->GetPrevCharClass(nullptr, &fPrevRun) : 22;
    fPrevClass = fClassBeforeText;
    // Describes the run before the whole text; ++ and -- do not update it.
    fPrevVertical = IsVertical(fPrevRun);
    fPrevWarichu = IsWarichu(fPrevRun);
    TextRun after;
    fClassAfterText = fLeaf ? fLeaf->GetNextCharClass(nullptr, &after) : 22;
    fNextVertical = IsVertical(after);
    fNextWarichu = IsWarichu(after);
    fNextChar = 0;
    fNextGlyph = -1;
    fNextClass = fClassAfterText;
    if (fPosition == fTextEnd) {
        fRunIndex = static_cast<int32_t>(runs.size());
        // StepBack raises this to 0 and, as the run index is past the end, enters the last run.
        fRemainingInRun = -1;
        fCurrentStyle = nullptr;
        fCurrentMojikumiStyle = nullptr;
        fCurrentClass = fClassAfterText;
        return;
    }
    SyncRunToIndex();
    // The backward search above stops at index 0 even on an ignorable character; the class from
    // the leaf is then kept.
    if (prevIndex >= 0 && !TQ_CharUtils::IgnoreThisCharacter(fPrevChar)) {
        TextRunIterator probe = *this;
        while (probe.fIndex > static_cast<uint32_t>(prevIndex) && probe.StepBack()) {
        }
        fPrevRun = probe.CurrentRun();
        fPrevClass = ClassOf(fPrevChar, fPrevRun, fPrevGlyph);
    }
    fCurrentClass = ClassOf(Current(), CurrentRun(), GlyphId());
    FindNext();
}

// A fixed value from the mojikumi style takes precedence over the table. The table takes the
// current class first and the neighbour's second, here as in GetAkiAfter. With neither source the
// result stays a default triple.
void TextRunIterator::GetAkiBefore(AkiTriple& out) const {
    out = AkiTriple{};
    const TextRun& run = CurrentRun();
    const bool vertical = IsVertical(run);
    const double em = Context_BaseText::GetRunEmSize(*this);
    if (FixedAkiTriple(fCurrentMojikumiStyle ? fCurrentMojikumiStyle->GetAkiBefore() : -1.0, em, &out)) return;
    if (fMojikumiTable) fMojikumiTable->GetAkiBefore(fCurrentClass, fPrevClass, em, vertical, &out);
}

void TextRunIterator::GetAkiAfter(AkiTriple& out) const {
    out = AkiTriple{};
    const TextRun& run = CurrentRun();
    const bool vertical = IsVertical(run);
    const double em = Context_BaseText::GetRunEmSize(*this);
    if (FixedAkiTriple(fCurrentMojikumiStyle ? fCurrentMojikumiStyle->GetAkiAfter() : -1.0, em, &out)) return;
    if (fMojikumiTable) fMojikumiTable->GetAkiAfter(fCurrentClass, fNextClass, em, vertical, &out);
}

bool TextRunIterator::IsNumeralSeparator(bool noPreviousAllowed) const {
    return TQ_CharUtils::IsNumeralSeparator(fPrevChar, Current(), fNextChar, IsVertical(fPrevRun), CurrentVertical(),
                                            IsVertical(fNextRun), noPreviousAllowed);
}

bool TextRunIterator::IsNumeralPairWithNext(bool separatorMayLead) const {
    return TQ_CharUtils::IsNumeralPair(Current(), fNextChar, CurrentVertical(), IsVertical(fNextRun), separatorMayLead);
}

bool TextRunIterator::IsNumeralPairWithPrevious(bool separatorMayLead) const {
    return TQ_CharUtils::IsNumeralPair(fPrevChar, Current(), IsVertical(fPrevRun), CurrentVertical(), separatorMayLead);
}
