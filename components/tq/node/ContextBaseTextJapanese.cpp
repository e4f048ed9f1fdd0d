// The text leaf under the Japanese composer: the classes of its neighbours on the line, its
// natural aki, the opportunities it offers a composite line, and its own line fit by aki
// priorities with the hanging of the last character.
//
// Classes: 22 a line edge, 23 the paragraph start, 12 other Japanese text (a segment boundary
// next to warichu).
#include "node/ContextBaseText.h"

#include "TELanguage.h"
#include "composer/LineRecord.h"
#include "composer/TQGlobals.h"
#include "japanese/AkiInformation.h"
#include "node/ContextRoot.h"
#include "shaping/TQCharUtils.h"
#include "shaping/TQGlyphLayout.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace {

using Glyphs = std::vector<ShapedGlyph>;

constexpr uint16_t kLineEdge = 22;
constexpr uint16_t kParagraphStart = 23;
constexpr uint16_t kOtherJapanese = 12;
constexpr uint8_t kDoesNotFit = 5;
// AlignFreeSpace answers this when alignment alone does not settle the line, and its callers then
// go on to distribute the free space over the aki.
constexpr int32_t kJustify = 6;
// AlignFreeSpace answers this to ask for a second try with the pending indent added to the width.
constexpr int32_t kOverfullLastLine = 7;

// A character the hanging walk passes over at the end of a leaf.
bool TrailsHang(uint32_t c, bool ideographicSpaceTrails) {
    // U+3000 has to be tested first: u_isUWhiteSpace is true for it too, so further down the
    // caller's switch would have no effect.
    if (c == 0x3000) return ideographicSpaceTrails;
    return c == 0x0007 || c == 0x0008 || c == 0x200B || u_isUWhiteSpace(static_cast<UChar32>(c));
}

// The test works in one direction: an ordinary leaf beside warichu answers true, a warichu leaf
// beside ordinary text false. A null own run counts as ordinary.
bool IsWarichuBoundary(const TextRun& neighbour, const TextRun* own) {
    return (neighbour.fFlags & TextRun::kWarichu) && !(own && (own->fFlags & TextRun::kWarichu));
}

}  // namespace

// The range includes its end: with a start of 100 and an extent of 2, a leaf starting at 102 still
// passes and one at 103 does not.
bool Context_BaseText::AtParagraphStartClass() {
    const TQ_Globals* settings = Settings();
    return settings && settings->fParagraphStartClass &&
           fTextStart <= settings->fParagraphStart + settings->fParagraphStartExtent;
}

// Looks first through the leaves that follow, then in the cached text past the leaf's end. Null
// lineFlags asks for the class of the text as it runs on; with flags, the second stage answers
// just the line edge or, beside warichu, class 12. runOut is written when a neighbouring run is
// found, so callers must not count on it.
uint16_t Context_BaseText::GetNextCharClass(const uint32_t* lineFlags, TextRun* runOut) {
    const TextRun* ownLast = fRuns.empty() ? nullptr : &fRuns.back();
    const uint32_t last = CharAt(TextCount() - 1);
    ContextLeafIterator it(this, ContextLeafIterator::kLastLeaf);
    for (++it; it; ++it) {
        uint16_t c = 0;
        TextRun r;
        // A leaf without a first character is passed over, so it does not hide the neighbour
        // behind it.
        if (!it.Get()->GetFirstCharInfo(&c, nullptr, &r, true)) continue;
        if (runOut) *runOut = r;
        // The end of a drop cap and a final U+200C cut the leaf off from its neighbour, though
        // runOut has been filled by then.
        if ((IsInDropcap() && !it.Get()->IsInDropcap()) || last == 0x200C) return kLineEdge;
        return ownLast ? TQ_CharUtils::GetClassAtRunBoundary(c, *ownLast, r) : c;
    }
    if (TQ_CharUtils::IsLineBreakChar(last) || IsInDropcap() || !Root()) return kLineEdge;
    TextRunCache& cache = Root()->RunCache();
    const uint32_t end = fTextStart + static_cast<uint32_t>(std::max(fCharCount, 0));
    uint16_t c = end > 0 ? TQ_CharUtils::GetClassAfter(cache, end - 1) : 0;
    if (c == 0) c = kLineEdge;
    if (!lineFlags) return c;
    // Nothing follows the last segment on its line, even if the paragraph's text goes on.
    if (LineFlags::IsLastSegment(*lineFlags)) return kLineEdge;
    uint32_t skipped = 0;
    // skipped counts the characters passed over, and the run lookup below needs it to land on the
    // visible one.
    if (cache.NextVisibleChar(end, true, true, &skipped, true) == 0) return kLineEdge;
    const TextRun run = *cache.RunAt(end + skipped, nullptr);
    if (runOut) *runOut = run;
    return IsWarichuBoundary(run, ownLast) ? kOtherJapanese : kLineEdge;
}

// Mirrors GetNextCharClass towards the line's start, with one more answer: where the line edge
// would stand, the cached-text stage gives the paragraph start if the leaf lies in that range.
uint16_t Context_BaseText::GetPrevCharClass(const uint32_t* lineFlags, TextRun* runOut) {
    const TextRun* ownFirst = fRuns.empty() ? nullptr : &fRuns.front();
    ContextLeafIterator it(this, ContextLeafIterator::kFirstLeaf);
    for (--it; it; --it) {
        uint16_t c = 0;
        TextRun r;
        if (!it.Get()->GetLastCharInfo(&c, nullptr, &r, true)) continue;
        if (runOut) *runOut = r;
        ComposeContext* parent = it.Get()->Parent();
        // Text after a drop cap starts as at a line edge, while leaves inside the drop cap still
        // see each other.
        if (!IsInDropcap() && parent && parent->IsInDropcap()) return kLineEdge;
        return ownFirst ? TQ_CharUtils::GetClassAtRunBoundary(c, *ownFirst, r) : c;
    }
    if (!Root()) return AtParagraphStartClass() ? kParagraphStart : kLineEdge;
    TextRunCache& cache = Root()->RunCache();
    uint16_t c = TQ_CharUtils::GetClassBefore(cache, fTextStart);
    if (c == 0) c = kLineEdge;
    if (lineFlags) {
        if (LineFlags::SegmentIndex(*lineFlags) == 0) return AtParagraphStartClass() ? kParagraphStart : kLineEdge;
        uint32_t skipped = 0;
        // With line flags the class found in the text is dropped, as a line's segment meets an
        // edge unless warichu adjoins it.
        c = kLineEdge;
        // Requiring fTextStart > skipped keeps the unsigned index below from wrapping: start 5
        // with 2 skipped reads character 2, while start 5 with 5 skipped reads nothing.
        if (fTextStart > 0 && cache.PrevVisibleChar(fTextStart, false, true, &skipped, true) != 0 &&
            fTextStart > skipped) {
            const TextRun run = *cache.RunAt(fTextStart - skipped - 1, nullptr);
            if (runOut) *runOut = run;
            if (IsWarichuBoundary(run, ownFirst)) c = kOtherJapanese;
        }
    }
    if (c == kLineEdge && AtParagraphStartClass()) return kParagraphStart;
    return c;
}

void Context_BaseText::ApplyMojikumi(uint32_t* lineFlags, double* maxOriginX, double* maxOriginY) {
    EnsureShaped();
    const uint16_t next = GetNextCharClass(lineFlags, nullptr);
    uint16_t prev = GetPrevCharClass(lineFlags, nullptr);
    // GetPrevCharClass can return the edge straight from its leaf walk, for instance after a drop
    // cap, without testing for the paragraph start, so the first line tests again.
    if (prev == kLineEdge && lineFlags && (*lineFlags & LineFlags::kFirstLine) && AtParagraphStartClass())
        prev = kParagraphStart;
    fLayout->ApplyDefaultAki(fText, fRuns, prev, next);
    // The maxima are raised and never lowered, so a caller can pass the same two variables through
    // several leaves.
    if (maxOriginX) *maxOriginX = std::max(*maxOriginX, fLayout->fOriginOffsetX);
    if (maxOriginY) *maxOriginY = std::max(*maxOriginY, fLayout->fOriginOffsetY);
    MeasureShapedWidth();
}

// Tells a composite line how far this leaf can stretch or shrink at each priority. Without the
// Japanese composer it offers its word spaces at 5 and its whole width at 12; otherwise CollectAki
// fills the table and a character that may hang is added.
void Context_BaseText::CollectJustification(int32_t, uint32_t* lineFlags, AkiInformation* table) {
    if (!table) return;
    EnsureShaped();
    TQ_Globals* settings = Settings();
    if (!settings || settings->fComposerKind != 1) {
        const double words = fLayout->fSpaceWidthTotal;
        table->Expansion().Add(5, words);
        table->Compression().Add(5, words);
        table->Compression().Add(12, fWidth);
        table->Expansion().Add(12, fWidth);
        return;
    }
    const uint16_t next = GetNextCharClass(lineFlags, nullptr);
    uint16_t prev = GetPrevCharClass(lineFlags, nullptr);
    // On the paragraph's first line the start class holds whatever the switch says.
    if (prev == kLineEdge && lineFlags && (*lineFlags & LineFlags::kFirstLine) &&
        fTextStart <= settings->fParagraphStart + settings->fParagraphStartExtent)
        prev = kParagraphStart;
    int32_t trailing = 0;
    double hangWidth = 0.0;
    const int32_t n = TextCount();
    // Walks back to the last character that does not trail, the one candidate for hanging. With
    // ten characters ending in a full stop and two spaces, trailing becomes 2 and i stops at 7.
    if (EndEdge() && settings->fHangingMode == 1) {
        int32_t i = n - 1;
        for (; i >= 0; --i) {
            const uint32_t c = fText[i];
            if (c == 0xFFFC) {
                const TQBreakIndex::Value* value = fLayout->fBreakIndex.ValueAt(i);
                // An object character trails when its break index value is exactly 0; a missing
                // value ends the walk like visible text.
                if (!(value && value->number == 0.0)) break;
            } else if (!TrailsHang(c, settings->fIdeographicSpaceIsSpace != 0)) {
                break;
            }
            ++trailing;
        }
        TE::IKinsokuTable* kinsoku = settings->GetKinsokuTable();
        if (i >= 0 && kinsoku && kinsoku->IsHangingCharacter(fText[i]))
            hangWidth = fLayout->WidthBetween(static_cast<uint32_t>(i), static_cast<uint32_t>(i + 1));
    }
    double lastAfter = 0.0;
    fLayout->CollectAki(fText, fRuns, table, prev, next, nullptr, nullptr, 0, static_cast<uint32_t>(trailing),
                        hangWidth > 0.0, &lastAfter);
    fLineEndHangLimit = lastAfter;
    // Hanging is the first compression a line uses.
    if (hangWidth != 0.0) table->Compression().Add(-1, hangWidth);
}

// Fits a line made of this leaf alone: edges and aki are gathered, hanging is taken off, then
// tabs, plain alignment, single-word placement and aki distribution are tried in that order. The
// layout must be shaped already, as EnsureShaped is not called here. lineFlags may be null,
// startShift may not.
uint8_t Context_BaseText::FitLineJapanese(double width, int32_t alignment, double* startShift, uint32_t* lineFlags) {
    TQ_Globals* settings = Settings();
    Glyphs& x = fLayout->fGlyphs;
    const uint16_t next = GetNextCharClass(lineFlags, nullptr);
    uint16_t prev = GetPrevCharClass(lineFlags, nullptr);
    if (prev == kLineEdge && lineFlags && (*lineFlags & LineFlags::kFirstLine) && AtParagraphStartClass())
        prev = kParagraphStart;

    double lead = 0.0, trail = 0.0, letterAmount = 0.0, hang0 = 0.0;
    int32_t trailing = 0;
    GetLineEdgeMetrics(&lead, &trail, nullptr, &trailing, &letterAmount, &hang0, true);

    AkiInformation table;
    double lastAfter = 0.0;
    bool breakable = false, loneWide = false;
    const bool hangs = hang0 > 0.0;
    // CollectAki and the later ApplyAkiJustification must get the same classes, trailing count and
    // hangs, or the amounts distributed would not match the places they go to.
    fLayout->CollectAki(fText, fRuns, &table, prev, next, &breakable, &loneWide, 0, static_cast<uint32_t>(trailing),
                        hangs, &lastAfter);
    // The leaf counts as a single word just when it has no opportunity and a line edge on both
    // sides; a paragraph start before it is enough to make it breakable.
    if (!breakable && !(prev == kLineEdge && next == kLineEdge)) breakable = true;

    const int32_t end = static_cast<int32_t>(fLayout->EndIndex());
    const double x0 = x.empty() ? 0.0 : x.front().GetX();
    // The first glyph's offset moves from the width into the lead: glyphs running from 3 to 103
    // give a width of 100 and 3 more lead.
    if (x0 != 0.0) lead += x0;
    fLayout->fWidth = (x.empty() ? 0.0 : x[static_cast<size_t>(end)].GetX()) - x0;
    double natural = fLayout->fWidth + lead + trail;

    // What hangs no longer needs room: a natural width of 104 with 4 hanging leaves no free space
    // in a width of 100.
    const double h = LimitJustifySpace(settings, hang0, natural, width, alignment, lineFlags, lastAfter);
    natural -= h;
    double free = width - natural;
    *startShift = lead;

    const uint32_t flags = lineFlags ? *lineFlags : 0;
    const bool isLast = (flags & LineFlags::kLastLine) && LineFlags::IsLastSegment(flags);
    const int32_t count = TextCount();
    if ((fLayout->fHasTabs || fLayout->fHasIndentToHere) && trailing < count)
        return FitTabTailJapanese(width, natural, alignment, h, trailing, isLast);
    if (alignment == LineAlignment::kJustify && trailing == count) return 0;

    // Once something hangs, plain alignment is skipped and the aki takes up the rest.
    if (h == 0.0) {
        int32_t r = AlignFreeSpace(free, alignment, &lead, isLast, 0);
        if (r == kOverfullLastLine) {
            // The paragraph's last line may run into the end indent it has not used yet.
            const double pending = fLineRecord ? LineRecord::ApplyPendingIndent(fLineRecord) : 0.0;
            // The line is never widened past its natural width. With natural 105 and width 100, a
            // pending indent of 10 gives 105 and free 0, while one of 3 gives 103 and free -2.
            const double widened = std::min(natural, width + pending);
            r = AlignFreeSpace(widened - natural, alignment, &lead, false, 0);
            // Distribute below works from free, so it has to follow the widened measure.
            free = widened - natural;
        }
        if (r != kJustify) {
            *startShift = lead;
            return static_cast<uint8_t>(r);
        }
    }

    // An overfull single word does not stop here: it goes on to be compressed through the aki.
    if (!breakable && free > 0.0) {
        // A single word: the paragraph's single-word justification places it.
        const int32_t a = WordAlignment(alignment);
        if (a == LineAlignment::kCentre) {
            *startShift = lead + free * 0.5;
            return 0;
        }
        if (a == LineAlignment::kEnd) {
            *startShift = lead + free;
            return 0;
        }
        if (a != LineAlignment::kJustify) {
            *startShift = lead;
            return 0;
        }
    }

    // Distribute has to run before the table is applied. It may also change lead, which is why
    // startShift is set again at the end.
    const int32_t r = table.Distribute(free, alignment, &lead);
    const int32_t n = count - (TQ_CharUtils::IsLineBreakChar(CharAt(count - 1)) ? 1 : 0);
    const bool jidori = !fRuns.empty() && (fRuns.front().fFlags & TextRun::kJidori);
    if (free > 0.0 && (loneWide || (n == 1 && jidori)) && table.ListAt(AkiInformation::kExpansion).IsEmpty()) {
        // A lone character is centred by the spacing after it.
        if (!fLayout->fSpacing.empty()) fLayout->fSpacing[0] += static_cast<float>(free * 0.5);
        // Positions after the character move by the whole free space, though its spacing got half:
        // a character 20 wide with 10 free now takes 30.
        for (int32_t i = 1; i <= n && i < static_cast<int32_t>(x.size()); ++i) x[static_cast<size_t>(i)].SetX(x[static_cast<size_t>(i)].GetX() + free);
    } else if (!fLayout->ApplyAkiJustification(fText, fRuns, &table, prev, next, 0, static_cast<uint32_t>(trailing),
                                               hangs)) {
        return kDoesNotFit;
    }
    *startShift = lead;
    return static_cast<uint8_t>(r);
}

// Fits the text after the last tab and leaves what stands before it in place. natural comes in
// with the hanging already taken off, and the shift goes into the glyph positions because the
// caller has set startShift.
uint8_t Context_BaseText::FitTabTailJapanese(double width, double natural, int32_t alignment, double hang,
                                             int32_t trailingCount, bool isLast) {
    const int32_t count = TextCount();
    const int32_t tab = fLayout->fLastTabIndex;  // the last tab or indent-to-here character
    const int32_t from = tab + 1;
    // The tab is the last character, so there is nothing to align or stretch.
    if (from >= count) return kJustify;

    double shift = 0.0, widened = width;
    int32_t r = AlignFreeSpace(width - natural, alignment, &shift, isLast, tab);
    if (r == kOverfullLastLine) {
        const double pending = fLineRecord ? LineRecord::ApplyPendingIndent(fLineRecord) : 0.0;
        widened = std::min(natural, width + pending);
        r = AlignFreeSpace(widened - natural, alignment, &shift, false, tab);
    }
    if (r == kJustify) {
        // Without line flags the class comes from the text that follows, not from the line's edge.
        const uint16_t next = GetNextCharClass(nullptr, nullptr);
        AkiInformation table;
        const bool hangs = hang > 0.0;
        fLayout->CollectAki(fText, fRuns, &table, 0, next, nullptr, nullptr, static_cast<uint32_t>(from),
                            static_cast<uint32_t>(trailingCount), hangs, nullptr);
        r = table.Distribute(widened - natural, alignment, &shift);
        if (!fLayout->ApplyAkiJustification(fText, fRuns, &table, 0, next, static_cast<uint32_t>(from),
                                            static_cast<uint32_t>(trailingCount), hangs))
            return kDoesNotFit;
    }
    // The gap opens after the tab: with the tab at 4 and ten characters, positions 5 to 10 move,
    // the last being the end position.
    if (shift > 0.0) {
        Glyphs& x = fLayout->fGlyphs;
        for (int32_t i = from; i <= count && i < static_cast<int32_t>(x.size()); ++i)
            x[static_cast<size_t>(i)].SetX(x[static_cast<size_t>(i)].GetX() + shift);
    }
    return static_cast<uint8_t>(r);
}
