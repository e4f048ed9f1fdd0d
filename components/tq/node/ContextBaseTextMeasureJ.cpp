// The Japanese measure of a break stretch: the natural aki inside it, how the aki of its first
// character changes when it starts a line, and the aki (or the hang) of its last character when
// it ends one. The walk runs on copies of the leaf's run iterator.
//
// A facet's fixed aki is read by FixedAkiTriple, as the aki engine reads it, so that a stretch is
// priced as it is later set: -1.0 leaves the aki to the table, any other value is fixed.
#include "node/ContextBaseText.h"

#include "TEDrawingStyle.h"
#include "TEJapaneseFacets.h"
#include "TELanguage.h"
#include "composer/BreakNode.h"
#include "composer/TQGlobals.h"
#include "japanese/MojiIter.h"
#include "node/ContextRoot.h"
#include "node/TextRunIterator.h"
#include "shaping/TQCharUtils.h"
#include "shaping/TQGlyphLayout.h"

#include <cmath>

namespace {

// Prices a stretch in three passes whose order matters: the aki its first character takes at a
// line start, a walk that sums the natural aki, and the aki or hang of its last character at a
// line end. The walk needs the values of the first pass and leaves its iterator on the last
// character for the third. Widths come back as a sum plus start and end corrections, while the
// room for compression is added up in the fields of the BreakNode.
constexpr double kTolerance = 0.000488;
constexpr uint16_t kSpaceClass = 17;
constexpr uint16_t kLatinClass = 18;
// These two classes stand in for a neighbour where the line or the paragraph ends, so the table
// can be asked about an edge as if it were a pair of characters.
constexpr uint16_t kLineEdge = 22;
constexpr uint16_t kParagraphStart = 23;

bool Rotated(const TextRun& run) { return (run.fFlags & (TextRun::kUpright | TextRun::kUprightRoman)) != 0; }
// Both conditions must hold: an opt of 5 over a min of 0 counts at priority 10 but not at 11, and
// equal opt and min leave nothing to give up.
bool Compressible(const AkiTriple& t) { return t.opt > t.min && t.priority <= 10; }
TE::IMojikumiStyle* FacetOf(const TextRun& run) { return run.fStyle ? run.fStyle->GetMojikumiStyle() : nullptr; }

}  // namespace

// Leaves fRunIterator unset for text that is not Japanese or has no root, so callers must test it
// afterwards. An existing iterator is moved to the present window and runs instead of being
// replaced.
void Context_BaseText::EnsureRunIterator() {
    if (!fJapanese || !Root()) return;
    if (!fRunIterator) {
        fRunIterator = new TextRunIterator(this, &Root()->RunCache(), fLayout.get(), fText, fRuns, fTextStart,
                                           std::max(fPosition, 0));
    } else {
        fRunIterator->Seek(fLayout.get(), fText, fRuns, fTextStart, std::max(fPosition, 0));
    }
}

// An index outside the grid, negative or past the end, reads as 0.0, so callers need no check of
// their own.
double Context_BaseText::GridValueAt(int64_t i) const {
    const std::vector<float>& grid = fLayout->fGridSpacing;
    return i >= 0 && static_cast<size_t>(i) < grid.size() ? grid[static_cast<size_t>(i)] : 0.0;
}

double Context_BaseText::GetRunEmSize(const TextRunIterator& at) {
    const TextRun& run = at.CurrentRun();
    return run.fStyle ? run.fStyle->GetEmSize(Rotated(run)) : 0.0;
}

bool Context_BaseText::IsFullWidthAt(const TextRunIterator& at, bool noFullWidthForms) const {
    const TextRun& run = at.CurrentRun();
    const int32_t script = run.fStyle ? run.fStyle->GetFontScript() : 0;
    return TQ_CharUtils::IsFullWidth(at.Current(), script, Rotated(run), noFullWidthForms);
}

// Changes the triple only when the settings, the style's grid facet and the width of the character
// all allow it; each early return leaves the aki as it was. lineEdge is true for the two line-edge
// prices and false for the natural aki inside the stretch.
void Context_BaseText::AddCharacterSpacing(const TextRunIterator& at, AkiTriple& triple, double em, bool lineEdge) {
    TQ_Globals* settings = Settings();
    if (!settings || !settings->fTextOption3 || settings->fJapaneseOption9 == 0.0) return;
    TE::IDrawingStyle* style = at.CurrentRun().fStyle;
    if (!style) return;
    TE::IGridRelatedStyle* grid = style->GetGridRelatedStyle();
    if (!grid || !grid->UsesGridSpacing()) return;
    TE::IVerticalRelatedStyle* vertical = style->GetVerticalRelatedStyle();
    if (settings->fVertical && vertical && vertical->SkipsGridSpacing()) return;
    // The sense is inverted here: IsFullWidthAt expects to be told when full-width forms are not
    // in use.
    if (!IsFullWidthAt(at, !settings->UseFullWidthForms(style))) return;
    TE::IWarichuStyle* warichu = style->GetWarichuStyle();
    const double factor = warichu && warichu->IsWarichu() ? warichu->GetWarichuScale() : 1.0;
    AddSpacingToAkiTriple(settings, triple, GridValueAt(at.Index()), em, factor, lineEdge);
}

// Returns the natural aki, which the caller adds to the width, and puts the change at each line
// edge into startAdj and endAdj. With a natural aki of 5 before the first character and 0 at a
// line start, the sum holds the 5 and startAdj receives -5. fSpaceWidth is only added to, so
// FinishNodeByRules zeroes it before the call.
double Context_BaseText::MeasureBreakStretch_J(int32_t start, int32_t end, double* startAdj, double* endAdj,
                                               uint32_t* lastVisible, BreakNode* node) {
    double trailing = 0.0;
    // Runs first because the aki corrections below are added to the adjustments it sets; they also
    // stand alone when the next checks return early.
    MeasureBreakStretch(start, end, startAdj, endAdj, &trailing, lastVisible);
    if (!fRunIterator) EnsureRunIterator();
    if (!fRunIterator || !node || start < 0 || end <= start) return 0.0;
    TextRunIterator first = *fRunIterator;
    first.MoveTo(static_cast<uint32_t>(start));
    TextRunIterator stop = first;
    stop.MoveTo(static_cast<uint32_t>(end));
    if (first.Index() >= stop.Index()) return 0.0;

    double startMin = 0.0, startOpt = 0.0;
    // Must precede the walk, which compares this line-start aki with the natural aki of the first
    // character to fill fLeadingSpace.
    GetLineStartAki(first, &startMin, &startOpt);
    // Passed by reference: the walk advances it and leaves it on the last character, where
    // GetLineEndAki reads the class and run.
    TextRunIterator walk = first;
    double firstBeforeOpt = 0.0, lastAfterMin = 0.0, lastAfterOpt = 0.0;
    bool lastCompressible = false;
    const double inner = SumStretchAki(first, stop, node, walk, startMin, startOpt, &firstBeforeOpt, &lastAfterMin,
                                       &lastAfterOpt, &lastCompressible);
    bool hanging = false;
    const double v = GetLineEndAki(first, stop, node, walk, lastAfterMin, lastAfterOpt, lastCompressible, &hanging);
    *startAdj += startOpt - firstBeforeOpt;
    // A hang value already takes off the whole hanging character, so it replaces the end
    // adjustment; an ordinary line-end aki only replaces the natural aki after, and is added as a
    // difference.
    if (hanging) {
        *endAdj = v;
        node->fFlags |= BreakFlag::kHanging;
    } else {
        *endAdj += v - lastAfterOpt;
    }
    return inner;
}

void Context_BaseText::GetLineStartAki(const TextRunIterator& at, double* min, double* opt) {
    *min = *opt = 0.0;
    TextRunIterator c = at;
    while (!c.AtEnd() && TQ_CharUtils::IgnoreThisCharacter(c.Current())) ++c;
    // A line break has no aki at a line start, so both results stay zero.
    if (TQ_CharUtils::IsLineBreakChar(c.Current())) return;
    const TextRun& run = c.CurrentRun();
    const double em = GetRunEmSize(c);
    TE::IMojikumiStyle* facet = FacetOf(run);
    AkiTriple triple;
    // Without a facet, -1.0 is passed so that the table decides.
    if (!FixedAkiTriple(facet ? facet->GetAkiBefore() : -1.0, em, &triple)) {
        TQ_Globals* settings = Settings();
        TE::IMojikumiTable* table = settings ? settings->GetMojikumiTable() : nullptr;
        // The character that really precedes is disregarded, since it would be on the line above.
        // Only a paragraph start keeps its own class, so the table can treat a first line
        // differently from later ones.
        const uint16_t before = c.PrevClass() == kParagraphStart ? kParagraphStart : kLineEdge;
        if (table) table->GetAkiBefore(c.CurrentClass(), before, em, Rotated(run), &triple);
    }
    AddCharacterSpacing(c, triple, em, true);
    *min = triple.min;
    *opt = triple.opt;
}

// Sums the opt of the aki before and after each character and books what can be compressed into
// the node. It also reports the first character's aki before and the last one's aki after, so that
// the caller can swap them for the line-edge values.
double Context_BaseText::SumStretchAki(const TextRunIterator& first, const TextRunIterator& end, BreakNode* node,
                                       TextRunIterator& walk, double lineStartMin, double lineStartOpt,
                                       double* firstBeforeOpt, double* lastAfterMin, double* lastAfterOpt,
                                       bool* lastCompressible) {
    *firstBeforeOpt = *lastAfterMin = *lastAfterOpt = 0.0;
    *lastCompressible = false;
    const uint32_t lastIndex = end.Index() - first.Index() == 1 ? first.Index() : end.Index() - 1;
    while (walk.Index() < end.Index() && TQ_CharUtils::IgnoreThisCharacter(walk.Current())) ++walk;

    const TQ_Globals* settings = Settings();
    const double wordShrink = settings ? settings->fJustificationRanges[1] : 0.0;
    const double letterShrink = settings ? settings->fJustificationRanges[3] : 0.0;
    double sum = 0.0;
    bool numeralBefore = false, separator = false, firstDone = false, lastDone = false;
    while (walk.Index() < end.Index() && !walk.AtEnd()) {
        // Line breaks carry no aki. One that ends the stretch is skipped before the last-character
        // test, so lastCompressible then stays false.
        if (TQ_CharUtils::IsLineBreakChar(walk.Current())) {
            ++walk;
            continue;
        }
        const TextRun& run = walk.CurrentRun();
        TE::IMojikumiStyle* facet = FacetOf(run);
        const bool numeralRule = facet && facet->UsesNumeralRule();
        const double em = GetRunEmSize(walk);
        AkiTriple unused;

        // The aki before.
        bool pairPrev = false;
        if (numeralRule && walk.IsNumeralPairWithPrevious(numeralBefore)) {
            pairPrev = true;
            separator = walk.IsNumeralSeparator(numeralBefore);
        }
        AkiTriple before;
        // Only the answer matters here, whether the facet fixes the aki; the triple itself is
        // discarded.
        const bool fixedBefore = facet && FixedAkiTriple(facet->GetAkiBefore(), em, &unused);
        // A numeral separator gets no aki before unless the facet fixes one. At a paragraph start
        // none is fetched either, as the line-start aki reaches the width through startAdj.
        if (!((separator && !fixedBefore) || walk.PrevClass() == kParagraphStart)) walk.GetAkiBefore(before);
        AddCharacterSpacing(walk, before, em, false);
        sum += before.opt;
        // With opt 5 and min 2, the sum grows by 5 and the space width by 3, the part that may be
        // squeezed out.
        if (Compressible(before)) node->fSpaceWidth += before.opt - before.min;
        if (!firstDone) {
            *firstBeforeOpt = before.opt;
            // Records how the room for compression changes if the line starts here: a natural 5
            // over 0 against a line-start 0 over 0 gives -5. Differences below the tolerance are
            // ignored.
            const double lineStart = lineStartOpt - lineStartMin;
            if (std::fabs((before.opt - before.min) - lineStart) >= kTolerance)
                node->fLeadingSpace += lineStart - (before.opt - before.min);
            firstDone = true;
        }

        // The aki after.
        if (numeralRule && walk.IsNumeralPairWithNext(numeralBefore)) separator = walk.IsNumeralSeparator(numeralBefore);
        AkiTriple after;
        const bool fixedAfter = facet && FixedAkiTriple(facet->GetAkiAfter(), em, &unused);
        if (!(separator && !fixedAfter)) walk.GetAkiAfter(after);
        AddCharacterSpacing(walk, after, em, false);
        sum += after.opt;
        const bool atLast = walk.Index() == lastIndex;
        // The first match wins. The class test catches a character that already stands before a
        // line edge, even if it is not at the last index.
        if (!lastDone && (walk.NextClass() == kLineEdge || atLast)) {
            *lastAfterOpt = after.opt;
            *lastAfterMin = after.min;
            lastDone = true;
        }
        if (!fixedAfter) {
            if (Compressible(after)) {
                node->fSpaceWidth += after.opt - after.min;
                if (atLast) *lastCompressible = true;
            } else if (atLast && run.fStyle) {
                const uint16_t cls = walk.CurrentClass(), next = walk.NextClass();
                const bool nextSpaceOrLatin = next == kSpaceClass || next == kLatinClass;
                if (cls == kLatinClass && nextSpaceOrLatin) node->fSpaceWidth += run.fStyle->GetSpaceWidth() * letterShrink;
                if (cls == kSpaceClass && nextSpaceOrLatin) node->fSpaceWidth += run.fStyle->GetSpaceWidth() * wordShrink;
            }
        }
        // Tells the next character whether this one was paired with its predecessor, which the
        // numeral tests need.
        numeralBefore = pairPrev;
        ++walk;
    }
    // The loop stops one past the stretch; this steps back onto its last character, unless the
    // walk never moved.
    if (walk.Index() > first.Index()) --walk;
    return sum;
}

double Context_BaseText::GetLineEndAki(const TextRunIterator& first, const TextRunIterator& end, BreakNode* node,
                                       const TextRunIterator& last, double lastAfterMin, double lastAfterOpt,
                                       bool lastCompressible, bool* hanging) {
    *hanging = false;
    // The caller still subtracts the natural aki after, so a zero here removes it.
    if (first.CurrentClass() == kLineEdge) return 0.0;
    TQ_Globals* settings = Settings();
    const TextRun& run = last.CurrentRun();
    const double em = GetRunEmSize(last);
    TE::IMojikumiStyle* facet = FacetOf(run);
    AkiTriple triple;
    if (!FixedAkiTriple(facet ? facet->GetAkiAfter() : -1.0, em, &triple)) {
        TE::IMojikumiTable* table = settings ? settings->GetMojikumiTable() : nullptr;
        if (table) {
            table->GetAkiAfter(last.CurrentClass(), kLineEdge, em, Rotated(run), &triple);
            const double change = (triple.opt - triple.min) - (lastAfterOpt - lastAfterMin);
            // Compressible aki was already booked by the walk, so only the secondary flag is
            // noted; otherwise the change in room goes into fTrailingSpace.
            if (lastCompressible) {
                if (triple.secondary) node->fFlags |= BreakFlag::kSecondaryAki;
            } else if (std::fabs(change) >= kTolerance) {
                node->fTrailingSpace += change;
            }
        }
    }
    AddCharacterSpacing(last, triple, em, true);
    double v = triple.opt;
    if (!settings || settings->fHangingMode == 0) return v;

    // Finds the candidate for hanging: the last character that is not a line break, never going
    // back past the first.
    TextRunIterator k = first;
    if (end.Index() - first.Index() != 1) k = end - 1;
    while (k.Index() > first.Index() && TQ_CharUtils::IsLineBreakChar(k.Current())) --k;
    TE::IKinsokuTable* kinsoku = settings->GetKinsokuTable();
    if (!kinsoku || !kinsoku->IsHangingCharacter(k.Current())) return v;
    const double sp = 0.5 * GridValueAt(k.Index());
    const double w = WidthBetween(static_cast<int32_t>(k.Index()), static_cast<int32_t>(end.Index()));
    double prev = 0.0;
    // Once the mark hangs, the character before it ends the line, so its tracking and half its
    // grid spacing come off too. If the mark opens the stretch, that character lies in the
    // preceding leaf, which is asked for its own line-end adjustment; with no such leaf, prev
    // stays 0.
    if (k.Index() > first.Index()) {
        const int32_t p = static_cast<int32_t>(k.Index()) - 1;
        prev = -LineEndTracking(RunHolding(p), true) - 0.5 * GridValueAt(p);
    } else {
        ContextLeafIterator before(this, ContextLeafIterator::kSelf);
        --before;
        if (before) before.Get()->GetLineEndAdjustment(&prev, nullptr, nullptr, nullptr, nullptr);
    }
    // Takes the mark out of the line's width: a width of 10, an aki after of 5, half a grid value
    // of 1 and a prev of -0.25 give -15.75.
    v = -(w + lastAfterOpt + sp) + prev;
    *hanging = true;
    node->fFlags |= BreakFlag::kHangingEnd;
    return v;
}
