// The aki walk and its three operators.
#include "japanese/MojiIter.h"

#include "ShapedGlyph.h"
#include "TEDrawingStyle.h"
#include "TEJapaneseFacets.h"
#include "TELanguage.h"
#include "TEParagraphFacets.h"
#include "composer/TQGlobals.h"
#include "japanese/AkiInformation.h"
#include "node/TextRun.h"

#include <algorithm>
#include <cmath>

using namespace TQ_CharUtils;

namespace {

// Either upright flag is enough to make the run count as vertical.
bool IsVerticalRun(const TextRun& run) { return (run.fFlags & (TextRun::kUpright | TextRun::kUprightRoman)) != 0; }
// A triple offers room only if its three widths differ; min, opt and max all equal can neither
// stretch nor shrink.
bool Offers(const AkiTriple& t) { return !(t.min == t.opt && t.opt == t.max); }

// Exactly priority 12 of a list (one em per character): no remapping.
double RatioOf12(const AkiPriorityList& list) {
    // A list without the entry yields 0, which the callers' r > 0.0 test treats as no change.
    const AkiPriorityEntry* e = list.Find(12);
    return e ? e->amount : 0.0;
}

}  // namespace

// Turns a style's own aki value, given in ems, into a triple with no give: 0.25 at an em of 12
// becomes 3, 3, 3. The value -1.0 means the style sets nothing, and then the triple is left alone
// and the table decides. An em that is not finite still counts as fixed, with width 0.
bool FixedAkiTriple(double facetValue, double em, AkiTriple* triple) {
    if (facetValue == -1.0 || !std::isfinite(facetValue)) return false;
    const double v = std::isfinite(em) ? facetValue * em : 0.0;
    if (triple) *triple = AkiTriple{v, v, v, 0, 0};
    return true;
}

// --- the walk ----------------------------------------------------------------------------------

MojiIter::MojiIter(TQ_Globals* settings, const std::vector<TextRun>& runs, int32_t runIndex, int32_t offset,
                   ShapedGlyph* glyphs, TE::UTF16String::Iterator text, uint32_t end, uint16_t classBefore,
                   uint16_t classAfter, const float* gridSpacing)
    : fPreviousClass(classBefore),
      fClassAfterRange(classAfter),
      fSettings(settings),
      fGlyphs(glyphs),
      fRuns(&runs),
      fGridSpacing(gridSpacing),
      fEnd(end),
      fRunIndex(runIndex),
      fText(text) {
    // With no runs there is no style to read, so a zero end makes every Step return at once.
    if (runs.empty()) {
        fEnd = 0;
        return;
    }
    fRunIndex = std::clamp<int32_t>(runIndex, 0, static_cast<int32_t>(runs.size()) - 1);
    // fLeftInRun counts the characters after the current one in its run: offset 2 in a run of 5
    // leaves 2. A negative value means the offset lies past the run.
    fLeftInRun = runs[static_cast<size_t>(fRunIndex)].fCharCount - offset - 1;
    // Moves on to the next run that has characters, skipping empty ones. The offset becomes 0
    // because the walk now starts at that run's first character, which matters for the previous
    // direction set below.
    while (fLeftInRun < 0 && static_cast<size_t>(fRunIndex) + 1 < runs.size()) {
        ++fRunIndex;
        fLeftInRun = runs[static_cast<size_t>(fRunIndex)].fCharCount - 1;
        offset = 0;
    }
    SetRun(runs[static_cast<size_t>(fRunIndex)]);
    if (fEnd > 0)
        fCurrentClass = GetMojikumiClass(fSettings, CodePointAt(fText), fVertical, fStyle, fGlyphs[0].glyph);
    fPreviousVertical = (offset == 0 && fRunIndex > 0) ? IsVerticalRun(runs[static_cast<size_t>(fRunIndex) - 1])
                                                       : fVertical;
}

// Joins a surrogate pair into one code point unless the text is marked fixed. The second unit is
// read only after a high surrogate, and an unpaired surrogate comes back as it stands.
uint32_t MojiIter::CodePointAt(TE::UTF16String::Iterator it) const {
    const uint32_t u = *it.fPtr;
    if (!it.fFixed && TE::UTF16String::IsHigh(u) && TE::UTF16String::IsLow(it.fPtr[1]))
        return TE::UTF16String::Decode(u, it.fPtr[1]);
    return u;
}

// Uses the same pair test as CodePointAt, so a decoded pair is stepped over as one character.
// Glyphs, run counts and grid spacings are all indexed by these characters, not by UTF-16 units.
TE::UTF16String::Iterator MojiIter::StepOn(TE::UTF16String::Iterator it) const {
    const bool pair = !it.fFixed && TE::UTF16String::IsHigh(*it.fPtr) && TE::UTF16String::IsLow(it.fPtr[1]);
    it.fPtr += pair ? 2 : 1;
    return it;
}

// Caches what the walk needs from a run's style, so this must run whenever fRunIndex moves.
// fVertical is set before the em size because the em depends on it. A null style leaves the facets
// null, the em and space width 0 and the space glyph at 0xFFFFFFFF.
void MojiIter::SetRun(const TextRun& run) {
    fStyle = run.fStyle;
    fMojikumi = fStyle ? fStyle->GetMojikumiStyle() : nullptr;
    fGrid = fStyle ? fStyle->GetGridRelatedStyle() : nullptr;
    fVerticalFacet = fStyle ? fStyle->GetVerticalRelatedStyle() : nullptr;
    fWarichu = fStyle ? fStyle->GetWarichuStyle() : nullptr;
    fNumeralRule = fMojikumi && fMojikumi->UsesNumeralRule();
    fVertical = IsVerticalRun(run);
    fEm = fStyle ? fStyle->GetEmSize(fVertical) : 0.0;
    fSpacingUnit = fStyle ? fStyle->GetSpaceWidth() : 0.0;
    fSpaceGlyph = fStyle ? fStyle->GetSpaceGlyph() : 0xFFFFFFFF;
    fJidori = fGrid && fGrid->GetJidori() > 0;
}

// Finds the run of the character n places ahead without moving the walk. With 1 character left
// here and n = 3, two characters are used up and n = 1 falls on the second character of the next
// run. Empty runs are passed over, and a position beyond the text gives the last run.
const TextRun& MojiIter::GetRunAt(int32_t n) const {
    const std::vector<TextRun>& runs = *fRuns;
    size_t r = static_cast<size_t>(fRunIndex);
    int32_t left = fLeftInRun;
    while (n > left && r + 1 < runs.size()) {
        n -= left + 1;
        left = runs[++r].fCharCount - 1;
    }
    return runs[r];
}

// The order matters: the previous character, class and direction are taken before fText and the
// run change. fNextClass must already describe the coming character, or the caller must look up
// fCurrentClass again, as Step does after an ignorable one.
void MojiIter::Advance() {
    fPreviousChar = CodePointAt(fText);
    ++fCurrent;
    fPreviousClass = fCurrentClass;
    fCurrentClass = fNextClass;
    fPreviousVertical = fVertical;
    fText = StepOn(fText);
    --fLeftInRun;
    while (fLeftInRun < 0 && static_cast<size_t>(fRunIndex) + 1 < fRuns->size()) {
        ++fRunIndex;
        SetRun((*fRuns)[static_cast<size_t>(fRunIndex)]);
        fLeftInRun = (*fRuns)[static_cast<size_t>(fRunIndex)].fCharCount - 1;
    }
}

// A run sharing the current style can use the cached space glyph; another style has to be passed
// along so that its own is used.
bool MojiIter::Ignorable(uint32_t c, const TextRun& run, bool vertical, const ShapedGlyph* glyph) const {
    if (run.fStyle == fStyle) return IsAkiIgnorableWithSpaceGlyph(c, fSpaceGlyph, vertical, glyph);
    return IsAkiIgnorable(c, run.fStyle, vertical, glyph, nullptr);
}

// Widens a gap for the layout grid, and is called once for the gap before a character and once for
// the gap after, each taking half of its grid width. Only full-width characters in a style that
// uses grid spacing qualify, and a zero fJapaneseOption9 switches off the array's share too.
void MojiIter::AddGridSpacing(AkiTriple& t, uint32_t c) const {
    TQ_Globals* s = fSettings;
    if (!s || !s->fTextOption3 || s->fJapaneseOption9 == 0.0 || !fGrid || !fGrid->UsesGridSpacing()) return;
    if (s->fVertical && fVerticalFacet && fVerticalFacet->SkipsGridSpacing()) return;
    const int32_t script = fStyle ? fStyle->GetFontScript() : 0;
    if (!IsFullWidth(c, script, fVertical, !s->UseFullWidthForms(fStyle))) return;
    const double factor = fWarichu && fWarichu->IsWarichu() ? fWarichu->GetWarichuScale() : 1.0;
    // Without a grid spacing array the character brings no grid width of its own.
    const double w = fGridSpacing ? fGridSpacing[fCurrent] : 0.0;
    const double amount = s->fJapaneseOption9;
    // With w = 2, amount = 1, em = 10 and factor = 1, a width of 5 grows to 5 + 1 + 0.5 = 6.5.
    // Equal widths grow equally, so a fixed triple stays fixed.
    auto grow = [&](double m) { return m + w * 0.5 + (fEm > 0.0 ? amount * (m / fEm) * factor : 0.0); };
    t.min = grow(t.min);
    t.opt = grow(t.opt);
    t.max = grow(t.max);
}

// Handles one character and moves past it. An ordinary character reports its gap before, then the
// inter-character room, then its gap after, each only where wanted; NextMoji closes the step on
// both paths, so operators that walk glyph pointers stay aligned with fCurrent.
void MojiIter::Step(IMojiIterOperator& op) {
    if (fCurrent >= fEnd) return;
    const uint32_t c = CodePointAt(fText);
    ShapedGlyph* glyph = fGlyphs + fCurrent;
    bool ignorable;
    if (c == 0x2001) {
        op.OperateFlushSpace(*this, fBefore);
        ignorable = true;
    } else {
        ignorable = fStyle ? IsAkiIgnorableWithSpaceGlyph(c, fSpaceGlyph, fVertical, glyph)
                           : IsAkiIgnorable(c, nullptr, fVertical, glyph, nullptr);
    }
    if (fCurrentClass == kClassLineEdge || ignorable) {
        // NextMoji comes before Advance because operators read the current character's classes and
        // em from the iterator.
        op.NextMoji(*this);
        // Saved because Advance overwrites both, and an ignorable character must not hide the real
        // neighbour. A line-edge character that is not ignorable does become the previous one.
        const uint16_t previous = fPreviousClass;
        const uint32_t previousChar = fPreviousChar;
        // The class of the character after an ignorable one is looked up afresh below.
        Advance();
        if (ignorable) {
            fPreviousClass = previous;  // an ignorable character is nobody's neighbour
            fPreviousChar = previousChar;
        }
        if (fCurrent < fEnd)
            fCurrentClass = GetMojikumiClass(fSettings, CodePointAt(fText), fVertical, fStyle, fGlyphs[fCurrent].glyph);
        return;
    }

    TE::IMojikumiTable* table = fSettings ? fSettings->GetMojikumiTable() : nullptr;
    TE::IKinsokuTable* kinsoku = fSettings ? fSettings->GetKinsokuTable() : nullptr;
    const uint32_t previousChar = fCurrent == 0 ? 0 : fPreviousChar;
    const bool inseparableRule = fMojikumi && fMojikumi->UsesInseparableRule();

    bool beforeWanted = true;
    // Between two equal inseparable characters the gap is dropped, here on the second one's side
    // and at afterWanted on the first one's. Jidori keeps it.
    if (kinsoku && c == previousChar && inseparableRule && kinsoku->IsInseparable(c)) beforeWanted = fJidori;

    // Stays true until a gap is met. In "a b" the first letter leaves it true, the space sets
    // fSpaceSeen and the next letter clears it; two wide characters clear it on the second. Once
    // false, it is not revisited here.
    if (fNoGapYet) {
        if (IsWideChar(c) && c != 0xFFFC && !fWideSeen) {
            fWideSeen = true;
        } else if (c == 0x0020) {
            fSpaceSeen = true;
        } else {
            fNoGapYet = !fSpaceSeen && !fWideSeen;
            fNoOtherYet = false;
            fSpaceSeen = fWideSeen = false;
        }
    }

    // The next character that takes aki.
    uint32_t nextChar = 0;
    bool nextVertical = fVertical;
    bool found = false;
    {
        TE::UTF16String::Iterator it = StepOn(fText);
        for (uint32_t k = fCurrent + 1; k < fEnd; ++k, it = StepOn(it)) {
            const TextRun& run = GetRunAt(static_cast<int32_t>(k - fCurrent));
            const bool v = IsVerticalRun(run);
            const uint32_t cp = CodePointAt(it);
            if (Ignorable(cp, run, v, fGlyphs + k)) continue;
            fNextClass = GetMojikumiClass(fSettings, cp, v, run.fStyle, fGlyphs[k].glyph);
            nextChar = cp;
            nextVertical = v;
            found = true;
            break;
        }
        if (!found) {
            // Only ignorable characters, or none, remain in the range, so the caller's class
            // stands in. nextChar is then the ignorable character directly after, or 0 at the end.
            fNextClass = fClassAfterRange;
            nextChar = fCurrent + 1 < fEnd ? CodePointAt(StepOn(fText)) : 0;
        }
    }

    // Needs a numeral on both sides, each judged in its own run's direction. The operators use
    // this flag to leave out gaps around the separator that the style has not fixed.
    fNumeralSeparator = fNumeralRule && fCurrent > 0 && nextChar != 0 && IsNumeralSeparatorChar(c, fVertical) &&
                        IsNumeral(nextChar, nextVertical) && IsNumeral(previousChar, fPreviousVertical);

    fBefore = AkiTriple{};
    fFixedBefore = FixedAkiTriple(fMojikumi ? fMojikumi->GetAkiBefore() : -1.0, fEm, &fBefore);
    if (!fFixedBefore && table && beforeWanted) table->GetAkiBefore(fCurrentClass, fPreviousClass, fEm, fVertical, &fBefore);
    AddGridSpacing(fBefore, c);
    // A gap fixed by the style is reported even inside an inseparable pair; only the table's gap
    // is suppressed there.
    if (beforeWanted || fFixedBefore) op.OperateAkiBefore(*this, fBefore);

    bool afterWanted = true;
    if (kinsoku && nextChar == c && inseparableRule && !fJidori) afterWanted = !kinsoku->IsInseparable(nextChar);

    fAfter = AkiTriple{};
    fFixedAfter = FixedAkiTriple(fMojikumi ? fMojikumi->GetAkiAfter() : -1.0, fEm, &fAfter);
    if (!fFixedAfter && table && afterWanted) table->GetAkiAfter(fCurrentClass, fNextClass, fEm, fVertical, &fAfter);
    AddGridSpacing(fAfter, c);
    // Taken after grid spacing is added, and overwritten by each character that reaches this
    // point, so it ends up describing the last of them.
    fLastSecondaryAfter = fAfter.secondary ? fAfter.opt : 0.0;

    if (afterWanted && !fFixedAfter) {
        const bool lastOfRange = fCurrent + 1 == fEnd;
        if (!(fNextClass == kClassLineEdge || (fNextClass == kClassSpace && lastOfRange) || c == 0x0004))
            op.OperateInterCharacter(*this, fEm);
        // When the gap after has no give, the justification ranges supply some. With a space width
        // of 4, ranges[3] of 0.05 and ranges[2] of 0.25, a Western pair gets min -0.2, opt 0 and
        // max 1. Negative ranges are raised to 0, which keeps min at or below opt and max at or
        // above it.
        if (!Offers(fAfter) && fSettings) {
            const JustificationRanges& ranges = fSettings->fJustificationRanges;
            if (fCurrentClass == kClassWestern && fNextClass == kClassWestern) {
                fAfter = AkiTriple{-fSpacingUnit * std::max(ranges[3], 0.0), 0.0,
                                   fSpacingUnit * std::max(ranges[2], 0.0), 6, 0};
            } else if ((c == 0x0020 || c == 0x00A0) && fNextClass != kClassLineEdge) {
                fAfter = AkiTriple{-fSpacingUnit * std::max(ranges[1], 0.0), 0.0,
                                   fSpacingUnit * std::max(ranges[0], 0.0), 5, 0};
            }
        }
        op.OperateAkiAfter(*this, fAfter);
    } else if (fFixedAfter) {
        op.OperateAkiAfter(*this, fAfter);
    }
    op.NextMoji(*this);
    Advance();
}

// --- collecting --------------------------------------------------------------------------------

void CollectAkiInformation::AddTriple(const AkiTriple& t) {
    // Records room, not widths: a triple of 1, 3, 4 adds 2 to compression and 1 to expansion at
    // its priority. The secondary flag picks only the compression list. A null target makes
    // collecting do nothing.
    if (!fTarget) return;
    (t.secondary ? fTarget->SecondaryCompression() : fTarget->Compression()).Add(t.priority, t.opt - t.min);
    fTarget->Expansion().Add(t.priority, t.max - t.opt);
}

void CollectAkiInformation::OperateAkiBefore(MojiIter& it, const AkiTriple& before) {
    // Jidori runs and numeral separators offer no room. A fixed gap passes the test, but its equal
    // widths add 0.
    if ((it.fJidori || it.fNumeralSeparator) && !it.fFixedBefore) return;
    AddTriple(before);
}

void CollectAkiInformation::OperateAkiAfter(MojiIter& it, const AkiTriple& after) {
    if ((it.fJidori || it.fNumeralSeparator) && !it.fFixedAfter) return;
    AddTriple(after);
}

void CollectAkiInformation::OperateInterCharacter(MojiIter& it, double em) {
    // A jidori run offers its em even at a numeral separator, unlike the gaps around it.
    if (!it.fJidori && (it.fFixedAfter || it.fNumeralSeparator)) return;
    if (!fTarget) return;
    fTarget->Compression().Add(12, em);
    fTarget->Expansion().Add(12, em);
}

void CollectAkiInformation::OperateFlushSpace(MojiIter&, const AkiTriple&) {
    // Only expansion is recorded, so a flush space offers nothing to compression.
    if (fTarget) fTarget->Expansion().Add(0, kUnlimitedAki);
}

// --- natural aki -------------------------------------------------------------------------------

void DefaultAkiShifter::OperateAkiBefore(MojiIter& it, const AkiTriple& before) {
    if (it.fNumeralSeparator && !it.fFixedBefore) return;
    // The gap is queued for the glyphs that follow and does not move this glyph; its own share is
    // reported through fSpacing instead.
    fPending += before.opt;
    if (fSpacing) *fSpacing += static_cast<float>(before.opt);
}

void DefaultAkiShifter::OperateAkiAfter(MojiIter& it, const AkiTriple& after) {
    if (it.fNumeralSeparator && !it.fFixedAfter) return;
    fPending += after.opt;
}

void DefaultAkiShifter::NextMoji(MojiIter&) {
    // The glyph moves by the offset built up before it, and only then does its own pending amount
    // join. From an offset of 0, a glyph with 2 before and 3 after stays put and the next one
    // moves by 5.
    fGlyph->SetX(fGlyph->GetX() + fOffset);
    fOffset += fPending;
    fPending = 0.0;
    ++fGlyph;
    if (fSpacing) ++fSpacing;
}

// --- justification -----------------------------------------------------------------------------

AkiJustification::AkiJustification(TQ_Globals* settings, const AkiInformation* ratios, ShapedGlyph* glyph,
                                    float* spacing, bool checkLetterSpacing)
    : fSettings(settings),
      fRatios(ratios),
      fGlyph(glyph),
      fSpacing(spacing),
      fExpand(ratios && !ratios->ListAt(AkiInformation::kExpansion).IsEmpty()),
      fCompress(ratios && (!ratios->ListAt(AkiInformation::kCompression).IsEmpty() ||
                           !ratios->ListAt(AkiInformation::kSecondaryCompression).IsEmpty())),
      fCheckLetterSpacing(checkLetterSpacing) {}

// Returns the signed change from the natural width. For a triple of 1, 3, 4 a ratio of 0.5 gives
// +0.5 when expanding and 0.5 * (1 - 3) = -1 when compressing. Null ratios leave fExpand and
// fCompress false, so fRatios is not read.
double AkiJustification::Change(const AkiTriple& t) const {
    double a = 0.0;
    if (fExpand && t.max > t.opt) a += fRatios->GetExpansion(t.priority) * (t.max - t.opt);
    if (fCompress && t.opt > t.min) {
        const double ratio = t.secondary ? fRatios->GetSecondaryCompression(t.priority)
                                         : fRatios->GetCompression(t.priority);
        a += ratio * (t.min - t.opt);
    }
    return a;
}

void AkiJustification::OperateAkiBefore(MojiIter& it, const AkiTriple& before) {
    // Fixed gaps and those around numeral separators keep their width when the line is justified.
    if (it.fNumeralSeparator || it.fFixedBefore) return;
    const double a = Change(before);
    fPending += a;
    if (fSpacing) *fSpacing += static_cast<float>(a);
}

void AkiJustification::OperateAkiAfter(MojiIter& it, const AkiTriple& after) {
    if (it.fNumeralSeparator || it.fFixedAfter) return;
    fPending += Change(after);
}

void AkiJustification::OperateInterCharacter(MojiIter& it, double em) {
    if ((it.fNumeralSeparator && !it.fJidori) || it.fFixedAfter) return;
    if (fExpand) {
        // The share is a fraction of the whole em: a ratio of 0.1 at an em of 10 adds 1 after the
        // character.
        const double r = RatioOf12(fRatios->ListAt(AkiInformation::kExpansion));
        if (r > 0.0) fPending += r * em;
    }
    if (fCompress) {
        const double r = RatioOf12(fRatios->ListAt(AkiInformation::kCompression));
        if (r > 0.0) fPending -= r * em;
    }
}

void AkiJustification::OperateFlushSpace(MojiIter&, const AkiTriple&) {
    // The flush space's own unlimited stretch at the ratio of its priority: the collected
    // 2^1023 and this share agree, so the flush spaces of a line share its free space equally.
    if (fExpand) fPending += fRatios->GetExpansion(11) * kUnlimitedAki;
}

void AkiJustification::NextMoji(MojiIter& it) {
    // Tests the total change queued for a Western character beside another one, so it must run
    // before fPending is cleared. At an em of 10 and an upper limit of 0.1, a change of 1.2
    // exceeds 1 and sets fViolation. The glyphs are still moved; the flag only reports.
    if (fCheckLetterSpacing && it.fCurrentClass == kClassWestern &&
        (it.fNextClass == kClassWestern || it.fPreviousClass == kClassWestern) && fSettings &&
        !fSettings->fInRebuildPass && fSettings->fJustificationStyle) {
        // The limits are em fractions of the run.
        const double lower = fSettings->fJustificationStyle->GetLetterSpacingLowerLimit() * it.fEm;
        const double upper = fSettings->fJustificationStyle->GetLetterSpacingUpperLimit() * it.fEm;
        if (fPending < lower - AkiInformation::kTolerance || fPending > upper + AkiInformation::kTolerance)
            fViolation = true;
    }
    // Moves glyphs as DefaultAkiShifter does, but by the change from natural width rather than by
    // the natural width itself.
    fGlyph->SetX(fGlyph->GetX() + fOffset);
    fOffset += fPending;
    fPending = 0.0;
    ++fGlyph;
    if (fSpacing) ++fSpacing;
}
