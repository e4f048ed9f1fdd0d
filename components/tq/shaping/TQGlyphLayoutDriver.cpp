// The layout driver: text preparation, then mapping, shaping and positioning segment by segment,
// then one glyph record per character again and the widths of the special characters.
#include "shaping/TQGlyphLayout.h"

#include "TEInterfaces.h"
#include "VXAssert.h"
#include "composer/LineRecord.h"
#include "composer/TQGlobals.h"
#include "node/TextRun.h"
#include "shaping/TQCharUtils.h"
#include "shaping/TQGlyphLayoutRuns.h"

#include "IFontServices.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "VXObjectModel.h"

#include <unicode/uchar.h>

#include <algorithm>

using namespace tq_layout;

namespace {

// This space is appended to the shaping text and counted in the last run. It is shaped like any
// other character, and its record later closes the glyph array.
constexpr uint32_t kSentinel = 0x0020;
constexpr size_t kFeatureReserve = 64;

// Characters that the shaper never sees (kinds 0 and 1): dropped from the shaping text.
bool IsDroppedForShaping(uint32_t c) {
    // For composer kinds other than 3, each character dropped here has to get its record back in
    // BuildClusters. A character added to this list alone would leave the glyph array shorter than
    // the source.
    return c == 0x200B || c == 0x2063 || c == 0x0003 || c == 0x0007 || c == 0x00AD || c == 0xFEFF;
}

// Characters that prepare nothing after them (they do not end a stretch of spaces).
bool KeepsPendingSpaces(uint32_t c) {
    return c == 0x0020 || c == 0x00A0 || c == 0x000A || c == 0x000D || c == 0x0008 || c == 0x0009 ||
           IsDroppedForShaping(c);
}

// Ignorable at the start of a calculated text: the dropped characters, the joiners and the
// variation selectors.
bool IsIgnorableLead(uint32_t c) {
    return IsDroppedForShaping(c) || c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xE0100 && c <= 0xE01EF);
}

// The session's font services, entered for the complex-script pass and left on every way out.
class FontServicesScope {
public:
    // Takes over the caller's reference to the services. A null pointer makes the whole scope do
    // nothing.
    explicit FontServicesScope(IFontServices* services) : fServices(services) {
        if (fServices) fServices->Enter();
    }
    ~FontServicesScope() {
        if (fServices) {
            // Leave comes first, because the object may be gone once the reference is released.
            fServices->Leave();
            fServices->Release();
        }
    }
    // A copy would leave and release the same services a second time.
    FontServicesScope(const FontServicesScope&) = delete;
    FontServicesScope& operator=(const FontServicesScope&) = delete;

private:
    IFontServices* fServices;
};

// Runs must cover the text exactly: a shortfall goes to the last run, an excess is cut.
void MatchRunsToText(std::vector<TextRun>& runs, int64_t codePoints) {
    // Counts of 5 and 4 for a text of 7 become 5 and 2. For a text of 12, the missing 3 go to the
    // last run, giving 5 and 7. The run list must not be empty, which Layout checks before the
    // call.
    int64_t total = 0;
    for (const TextRun& run : runs) total += std::max(run.fCharCount, 0);
    if (total == codePoints) return;
    VX_ASSERT(false, "TQ_GlyphLayout::Layout: the runs do not cover the text");
    int64_t left = codePoints;
    for (TextRun& run : runs) {
        run.fCharCount = static_cast<int32_t>(std::clamp<int64_t>(run.fCharCount, 0, left));
        left -= run.fCharCount;
    }
    runs.back().fCharCount += static_cast<int32_t>(left);
}

}  // namespace

// Lays out one text. Both text and runs are changed on the way: calculated texts and ligatures can
// expand in place, and runs can be split. Kind 3 hands everything to ShapeBidi and returns; the
// other kinds go through syncing, segment shaping, cluster building and special widths, in that
// order, because the later steps index the glyph records by source character.
void TQ_GlyphLayout::Layout(TQ_Globals* globals, TE::UTF16String& text, std::vector<TextRun>& runs,
                            uint32_t startIndex, LineRecord* lineRecord, uint8_t inDropCap, uint8_t inTateChuYoko,
                            uint8_t levelsFlag, uint32_t* lineFlags, ComposeContext* context) {
    if (!VX_ASSERT(globals != nullptr, "TQ_GlyphLayout::Layout: no composition settings")) return;
    const uint32_t kind = globals->fComposerKind;
    fJapanese = kind == 1;
    fNotJapanese = kind != 1;
    fComplexScript = kind == 3;
    // Created on the first complex-script layout and kept for later ones.
    if (fComplexScript && !fYVData) fYVData = std::make_unique<TQ_GlyphLayoutYVData>();
    // Runs this layout's last engine pass handed back count glyphs; laid out again, they count
    // characters once more (read through the pass's mapping, before it is reset).
    if (fComplexScript) RestoreCharacterRuns(text, runs);

    if (fCurrentMapping) fCurrentMapping->Reset();
    fRecordSpacing = fJapanese;
    fVertical = globals->fVertical;
    fGlobals = globals;
    fUseGrid = fJapanese && globals->fTextOption3 && globals->fJapaneseOption9 != 0.0;

    Reset();
    fStartIndex = startIndex;
    fInDropCap = inDropCap;
    fInTateChuYoko = inTateChuYoko;
    // Tells ShapeBidi whether to resolve the embedding levels itself or to copy those of the
    // paragraph.
    if (fYVData) fYVData->ownLevels = levelsFlag;

    // Later steps use runs.back() and the first run without a check, so an empty list has to end
    // here.
    if (runs.empty()) {
        // Nothing to shape with: the layout holds the end record alone.
        VX_ASSERT(text.IsEmpty(), "TQ_GlyphLayout::Layout: text without runs");
        fText.AppendCodePoint(kSentinel);
        fText.PopBack();
        fGlyphs.assign(1, ShapedGlyph{});
        fSpacing.assign(fRecordSpacing ? 1 : 0, 0.0f);
        fKeepSavedCopies = 0;
        return;
    }
    // Preparation finds the run of each character by these counts and stops at the first character
    // that no run covers, so they have to match the text beforehand.
    MatchRunsToText(runs, text.CodePointCount());

    PrepareShapingText(text, runs, lineRecord);
    // Preparation has just summed the space widths. The sum is kept only for a layout with a line
    // record that is not Japanese.
    if (fJapanese || !lineRecord) {
        BuildRunMetrics(runs);
        fSpaceWidthTotal = 0.0;
    }

    if (fComplexScript) {
        // The shaping engine works inside the font services' enter and leave.
        ISession* session = GetExecutionContextSession();
        if (!VX_ASSERT(session != nullptr, "TQ_GlyphLayout::Layout: no session for the complex-script pass")) return;
        auto* services = static_cast<IFontServices*>(session->QueryInterface(IID_IFONTSERVICES));
        if (!VX_ASSERT(services != nullptr, "TQ_GlyphLayout::Layout: the session has no font services")) return;
        // The scope owns the reference that QueryInterface returned and gives it back when
        // ShapeBidi is done.
        FontServicesScope scope(services);
        ShapeBidi(globals, text, runs, startIndex, lineRecord, lineFlags, context);
        return;
    }

    ErasureVector erasures;
    const int32_t n = static_cast<int32_t>(fText.CodePointCount()) + 4;
    // A result of 1 or 2 asks for a second pass, and 2 has the run boundaries adjusted before it.
    // The second result is not read, so there are never more than two passes.
    const int32_t synced = SyncGlyphArrays(runs, n, erasures);
    if (synced == 2) AdjustRunBoundaries(runs);
    if (synced == 1 || synced == 2) SyncGlyphArrays(runs, n, erasures);

    FeatureRangeList features;
    features.Reserve(kFeatureReserve);
    const double penX = ShapeSegments(runs, lineRecord, features);

    // The final pen position is the width of the whole tate-chu-yoko group.
    if (fInTateChuYoko) {
        fGroupExtent = fMaxLineExtent;
        fGroupWidth = penX;
    }

    // The sentinel leaves the text; its record stays as the end record.
    if (fText.CodePointCount() > 0) fText.PopBack();
    // The sentinel was counted in a run as well, so the last run that still has characters gives
    // up one in both counts. If no run has any, the search ends at the first run, and the clamp
    // keeps its counts at zero or above.
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        if (it->fCharCount > 0 || it == runs.rend() - 1) {
            it->fCharCount = std::max(it->fCharCount - 1, 0);
            CharacterCount(*it) = std::max(CharacterCount(*it) - 1, 0);
            break;
        }
    }

    // From here on the glyph array is indexed by source character, which the special widths and
    // the gap width both depend on.
    BuildClusters(text, erasures, runs);
    SaveCopiesIfAsked();
    ApplySpecialCharWidths(text, runs, lineRecord);
    if (lineRecord) ComputeGapSpaceWidth(text, runs);
    if (globals->fRecomposeHelper) globals->fRecomposeHelper->AssignGaijiGlyphlet(fGlyphs, static_cast<int32_t>(startIndex), text, runs);
    fKeepSavedCopies = 0;

    // Every character has its record again: a run's two counts agree. A ligature across a run
    // boundary gave its fillers to the run of its glyph; the characters decide.
    int64_t characters = 0;
    // Take a ligature of two characters from two runs of one character each: restoring the merged
    // character leaves glyph counts 2 and 0, while the source counts are still 1 and 1. If the
    // source counts add up to the text, they win; otherwise the glyph counts are copied over them.
    for (TextRun& run : runs) characters += CharacterCount(run);
    for (TextRun& run : runs) {
        if (characters == text.CodePointCount()) run.fCharCount = CharacterCount(run);
        else CharacterCount(run) = run.fCharCount;
    }
}

// Joins neighbouring runs that shape alike into segments and takes each segment through feature
// selection, shaping, positioning and the return of merged characters. The pen and the previous
// glyph carry over from one segment to the next. The result is the final pen position along the
// line.
double TQ_GlyphLayout::ShapeSegments(std::vector<TextRun>& runs, LineRecord* lineRecord, FeatureRangeList& features) {
    double pen[2] = {0.0, 0.0};
    PreviousRun previous;
    TE::IDrawingStyle* substitutionPrevious = nullptr;
    size_t glyphBase = 0;
    size_t runIndex = 0;
    while (runIndex < runs.size()) {
        const size_t segmentFirst = runIndex;
        TE::IDrawingStyle* segmentStyle = runs[segmentFirst].fStyle;
        const bool vertical = IsVerticalRun(runs[segmentFirst], fJapanese);
        int32_t segmentChars = 0;
        size_t segmentEnd = segmentFirst;
        while (segmentEnd < runs.size()) {
            TextRun& run = runs[segmentEnd];
            // The first run is always accepted, so each segment makes progress. Each further run
            // is compared with its direct neighbour, and a run without a style always forms a
            // segment of its own.
            if (segmentEnd > segmentFirst) {
                TE::IDrawingStyle* last = runs[segmentEnd - 1].fStyle;
                if (!run.fStyle || IsVerticalRun(run, fJapanese) != vertical || !last ||
                    !last->EqualsForShaping(run.fStyle, vertical))
                    break;
            }
            if (run.fCharCount > 0 && run.fStyle) {
                // segmentChars is still the start of this run within the segment, so it has to be
                // raised after this call.
                SelectSubstitutionFeatures(fGlobals, fJapanese, segmentChars, run.fCharCount, run.fStyle,
                                           substitutionPrevious ? substitutionPrevious : run.fStyle, &features,
                                           vertical, (run.fFlags & TextRun::kTateChuYoko) != 0);
                substitutionPrevious = run.fStyle;
            }
            segmentChars += std::max(run.fCharCount, 0);
            ++segmentEnd;
        }
        // The cut keeps shaping inside the glyph array. The inner minimum covers a base that
        // already lies past the end, where the segment gets no characters.
        if (glyphBase + static_cast<size_t>(segmentChars) > fGlyphs.size()) {
            VX_ASSERT(false, "TQ_GlyphLayout::Layout: the runs hold more characters than the glyph records");
            segmentChars = static_cast<int32_t>(fGlyphs.size() - std::min(glyphBase, fGlyphs.size()));
        }
        ShapedGlyph* first = fGlyphs.data() + glyphBase;

        // Flags left from the segment before would be counted as merges in this one. An empty list
        // makes RestoreMergedChars return at once.
        fCharFlags.clear();
        int32_t glyphCount = segmentChars;
        TE::ILanguage* language = LanguageOf(segmentStyle);
        const uint32_t* script = language ? language->GetOpenTypeScript() : nullptr;
        const uint32_t* languageTag = language ? language->GetOpenTypeLanguage() : nullptr;
        // Without features or a style the glyphs stay as they are, one per character. The list is
        // emptied after shaping because the positioning below fills and tests it anew.
        if (!features.IsEmpty() && segmentStyle) {
            ShapeRun(first, &glyphCount, segmentStyle, &features, vertical, script, languageTag,
                     static_cast<int32_t>(glyphBase));
            features.Clear();
        }
        if (glyphCount < segmentChars) {
            fHasMergedChars = 1;
            int32_t at = 0;
            // Flags are indexed by the characters before merging, so at moves on by the old count
            // of each run. Counts 3 and 2 with flags 0, 1, 0, 0, 1 become 2 and 1.
            for (size_t r = segmentFirst; r < segmentEnd; ++r) {
                const int32_t count = std::max(runs[r].fCharCount, 0);
                int32_t merged = 0;
                for (int32_t k = at; k < at + count && static_cast<size_t>(k) < fCharFlags.size(); ++k)
                    if (fCharFlags[static_cast<size_t>(k)] & kMergedIntoPrevious) ++merged;
                runs[r].fCharCount -= merged;
                at += count;
            }
        }

        // Between segments pen[0] is the position along the line. A vertical segment is positioned
        // with that value in pen[1]; afterwards the pen is swapped back, and each glyph's x and y
        // are swapped with it.
        if (vertical) std::swap(pen[0], pen[1]);
        int32_t glyphIndex = 0;
        for (size_t r = segmentFirst; r < segmentEnd; ++r) {
            TextRun& run = runs[r];
            // A run never takes more glyphs than the segment has left, so first + glyphIndex stays
            // within the shaped glyphs even if the counts disagree.
            const int32_t count = std::clamp(run.fCharCount, 0, glyphCount - glyphIndex);
            const bool isLast = lineRecord && r + 1 == runs.size();
            uint8_t equal = 0;
            double advance = 0.0;
            if (run.fStyle) {
                PositionRun(first + glyphIndex, count, glyphIndex, static_cast<int32_t>(glyphBase) + glyphIndex,
                            isLast, run.fStyle, vertical, previous, &equal, &advance, &features, pen);
            }
            if (vertical && equal && count > 0) {
                run.fFlags |= TextRun::kEqualAdvances;
                run.fCommonAdvance = static_cast<float>(advance);
            }
            // An empty run cuts the link to the glyph before it, unless the style of that glyph
            // uses automatic kerning. A run with glyphs becomes the left neighbour of the next
            // run, also across a segment boundary.
            if (count == 0) {
                if (!(previous.style && IsAutoKerning(previous.style))) previous.lastGlyph = kNoGlyph;
            } else {
                previous.style = run.fStyle;
                previous.vertical = vertical;
                previous.lastGlyph = first[glyphIndex + count - 1].glyph;
            }
            glyphIndex += count;
        }
        // Features still in the list after the runs were positioned are applied by the font over
        // the whole segment. Clearing the list afterwards keeps ranges counted from this segment's
        // start out of the next segment.
        if (!features.IsEmpty() && glyphCount > 0 && segmentStyle)
            PositionWithFont(first, glyphCount, segmentStyle, pen, vertical, &features, script, languageTag);
        features.Clear();
        if (vertical) {
            std::swap(pen[0], pen[1]);
            for (int32_t g = 0; g < glyphCount; ++g) std::swap(first[g].x, first[g].y);
        }

        uint32_t restored = static_cast<uint32_t>(glyphCount);
        // Runs after the axes are swapped back, so the fillers get the pen position along the line
        // in vertical segments too.
        if (fHasMergedChars) {
            RestoreMergedChars(runs, static_cast<int32_t>(segmentFirst), first, &restored, pen[0],
                               static_cast<int32_t>(glyphBase), &fMergedNonWide);
        }
        if (restored < static_cast<uint32_t>(segmentChars)) {
            // A font that drops glyphs without telling which characters it merged: the characters
            // left without a record take zero-width records at the segment's end.
            TE::IDrawingStyle* style = runs[segmentEnd - 1].fStyle;
            // With 5 characters, 3 glyphs and no merge flags, 2 zero-width records are placed
            // behind glyph 2, and the last run of the segment gains 2 characters.
            const uint32_t missing = static_cast<uint32_t>(segmentChars) - restored;
            InsertFillerGlyphs(first, &restored, static_cast<int32_t>(restored) - 1, static_cast<int32_t>(missing),
                               style, pen[0], kFillerZeroWidth);
            runs[segmentEnd - 1].fCharCount += static_cast<int32_t>(missing);
        }
        if (fJapanese && glyphCount > 0) {
            double end = pen[0];
            // The call covers segmentChars records, not glyphCount, so it needs the restored
            // array. The grid row is passed only if the segment starts inside it.
            ApplyMojikumiToRuns(runs, static_cast<int32_t>(segmentFirst), first, segmentChars,
                                static_cast<int32_t>(glyphBase), &end,
                                fUseGrid && glyphBase < fGridSpacing.size() ? fGridSpacing.data() + glyphBase : nullptr,
                                static_cast<int32_t>(glyphBase));
            pen[0] = end;  // the side bearings moved the pen
        }
        // The base moves by characters, not glyphs, because the steps above brought the segment
        // back to one record per character.
        glyphBase += static_cast<size_t>(segmentChars);
        runIndex = segmentEnd;
    }
    return pen[0];
}

void TQ_GlyphLayout::ComputeGapSpaceWidth(const TE::UTF16String& text, std::vector<TextRun>& runs) {
    // Adds one space width for each character that shows a glyph and for each space between such
    // characters, then takes off the last one, since n characters have n - 1 gaps. "A B" with a
    // space width of 3 gives 3 for A, 3 + 3 for the space and B, less 3, so 6.
    double pending = 0.0, lastWidth = 0.0;
    int64_t i = 0;
    const int64_t count = text.CodePointCount();
    for (TextRun& run : runs) {
        // A run without a style adds nothing, but its characters still have to be passed over to
        // keep i in step with the text.
        if (run.fCharCount <= 0 || !run.fStyle) {
            i += std::max(run.fCharCount, 0);
            continue;
        }
        const double sw = run.fStyle->GetSpaceWidth();
        const uint32_t sg = run.fStyle->GetSpaceGlyph();
        for (int32_t k = 0; k < run.fCharCount && i < count; ++k, ++i) {
            const uint32_t c = text[i];
            // A combining mark sits on its base and opens no gap of its own.
            if (IsCombiningMark(c)) continue;
            const uint32_t glyph = static_cast<size_t>(i) < fGlyphs.size() ? fGlyphs[static_cast<size_t>(i)].glyph : sg;
            // An inline object can be shaped as a space, so the glyph test alone would take it for
            // one.
            if (c == 0xFFFC || glyph != sg) {
                fGapSpaceWidth += pending + sw;
                pending = 0.0;
                lastWidth = sw;
            } else if (IsSpaceLike(c)) {
                pending += sw;
            }
        }
    }
    // Spaces at the end are still in pending here and never reach the sum. If nothing visible was
    // found, lastWidth is zero.
    fGapSpaceWidth -= lastWidth;
}

// --- text preparation -------------------------------------------------------------------------

void TQ_GlyphLayout::PrepareShapingText(TE::UTF16String& source, std::vector<TextRun>& runs, LineRecord* lineRecord) {
    // Builds the text for the shaper from the source, character by character. Substitutions such
    // as case changes go only into fText, while expansions are also written into the source and
    // the run counts. Along the way it sums the space widths and sets the flags that tell which
    // special characters occur.
    fText.Clear();
    fText.Reserve(static_cast<size_t>(source.CodePointCount()) + 1);
    const bool complex = fComplexScript != 0;

    // Width of the spaces since the last visible character. It joins the total only when another
    // visible character follows, so spaces at the end are left out.
    double pending = 0.0;
    int32_t tabBefore = -1;
    // Number of characters that expansions have added so far; CalculatedTextAt needs it to find a
    // position in the text as it was before.
    int32_t expansionTotal = 0;

    struct RunState {
        TE::IDrawingStyle* style = nullptr;
        bool legacyFont = false;
        bool smcpOK = false;
        bool dottedI = false;
        int32_t capitalization = 0;
    } state;
    // From here on the two counts differ in meaning: fCharCount follows the shaping text and goes
    // down for dropped characters, while the second count follows the source.
    for (TextRun& run : runs) CharacterCount(run) = run.fCharCount;
    auto enterRun = [&](size_t r) {
        state = RunState{};
        state.style = runs[r].fStyle;
        // Without a style the defaults stay, so there is no case change and no legacy handling.
        if (!state.style) return;
        TE::IFont* font = state.style->GetFont();
        static constexpr uint32_t kSmcp = FeatureRangeList::Tag("smcp");
        static constexpr uint32_t kDflt = FeatureRangeList::Tag("dflt");
        state.legacyFont = font && font->IsLegacyFont();
        state.smcpOK = font && font->SupportsFeature(&kSmcp, nullptr, &kDflt);
        TE::ILanguage* language = LanguageOf(state.style);
        state.dottedI = language && language->HasDottedCapitalI();
        state.capitalization = state.style->GetCapitalization();
    };

    // The run of source character i: its second count counts its source characters, which
    // expansions and splits keep up to date.
    size_t runIndex = 0;
    int64_t runStart = 0;
    bool entered = false;
    auto seekRun = [&](int64_t i) {
        // The search only moves forward and passes over empty runs. An expansion raises the count
        // of the current run, so the inserted characters still fall into it.
        while (runIndex < runs.size() && i >= runStart + CharacterCount(runs[runIndex])) {
            runStart += CharacterCount(runs[runIndex]);
            ++runIndex;
            entered = false;
        }
        if (runIndex < runs.size() && !entered) {
            enterRun(runIndex);
            entered = true;
        }
    };
    auto spaceWidth = [&]() { return state.style ? state.style->GetSpaceWidth() : 0.0; };
    auto drop = [&]() {
        if (runIndex < runs.size()) --runs[runIndex].fCharCount;
    };
    int32_t left = 0;

    uint32_t previous = 0;
    // The length is read again on every turn because expansions make the source longer.
    for (int64_t i = 0; i < source.CodePointCount(); ++i) {
        seekRun(i);
        if (runIndex >= runs.size()) break;
        left = static_cast<int32_t>(runStart + CharacterCount(runs[runIndex]) - i);
        uint32_t c = source[i];
        const uint32_t sourceChar = c;
        bool again = true;
        int retreats = 0;
        while (again) {
            again = false;
            // A replaced character is classified again from the top. Four such passes are allowed;
            // the fifth ends the loop for this character.
            if (++retreats > 4) {
                // A calculated text that keeps expanding into calculated characters: shape the last one.
                fText.AppendCodePoint(c);
                break;
            }
            bool other = false;  // the character ends a stretch of spaces (step 4)
            if (IsDroppedForShaping(c)) {
                // The complex-script engine gets these characters itself, so nothing is dropped
                // and the counts stay equal.
                if (complex) {
                    fText.AppendCodePoint(c);
                    if (c == 0x0007) {
                        fHasIndentToHere = 1;
                        fLastTabIndex = std::max(fLastTabIndex, static_cast<int32_t>(i));
                    }
                } else {
                    drop();
                    // After this rewrite, U+2063 in the source can only mean an inline object that
                    // a handler accepted.
                    if (c == 0x2063) source.SetCodePoint(i, 0xFEFF);
                }
            } else if (c == 0xFFFC) {
                const uint32_t id = FindInlineObjectId(static_cast<int32_t>(i));
                TE::IComposeHelperBase* helper = fGlobals ? fGlobals->ActiveHelper() : nullptr;
                TE::IInlineGraphicHandler* handler = helper ? helper->GetInlineGraphicHandler() : nullptr;
                const bool accepted = handler && handler->HasInlineGraphicType(id);
                // An accepted object is marked in the source with U+2063. The shaping text gets a
                // plain space for it outside the complex-script pass, and the marker inside it.
                if (accepted) source.SetCodePoint(i, 0x2063);
                fText.AppendCodePoint(complex ? (accepted ? 0x2063 : 0xFFFC) : 0x0020);
                // Has to be taken before the end of the loop body moves pending into the total.
                fSpaceBeforeObject = pending;
                fHasInlineObjects = 1;
                other = true;
            } else if ((c >= 0x2002 && c <= 0x2009) || c == 0x202F || c == 0x205F) {
                // Fixed-width spaces go to a legacy font as a plain space; the flag records that
                // this happened.
                if (!complex && state.legacyFont) {
                    fText.AppendCodePoint(0x0020);
                    fHasSpecialSpaces = 1;
                } else {
                    fText.AppendCodePoint(c);
                }
                other = true;
            } else if (c == 0x200C) {
                fText.AppendCodePoint(c);
                fHasZWNJ = 1;
                other = true;
            } else if (c == 0x200D) {
                fText.AppendCodePoint(c);
                other = true;
            } else if (c == 0x2011) {
                // The non-breaking hyphen is shaped as an ordinary hyphen, while the source keeps
                // U+2011.
                fText.AppendCodePoint(0x002D);
                other = true;
            } else if (c == 0x2001) {
                fHasFlushSpace = 1;
                fText.AppendCodePoint(complex ? c : 0x0020);
                other = true;
            } else if (c == 0x0E33 && !complex) {
                // Only the first character of the expansion is appended here. The rest now stands
                // in the source right after i and comes up in the next turns of the loop.
                ExpandAndAppend(i, runIndex, source, runs, lineRecord, &left, &expansionTotal);
                other = true;
            } else if (c == 0x00A0) {
                fText.AppendCodePoint(!complex && state.legacyFont ? 0x0020 : 0x00A0);
                fHasNoBreakSpace = 1;
                pending += spaceWidth();
            } else if (!complex && state.capitalization != 0 &&
                       (c == 0x0399 || c == 0x03A5 || c == 0x03B9 || c == 0x03C5) &&
                       TQ_CharUtils::IsGreekTonosLetter(previous)) {
                // After a Greek letter with tonos, iota and upsilon take the dialytika: U+03B9
                // becomes U+03CA. The new character is not in this list, so the second pass goes
                // on to the case branches.
                c = c == 0x0399 ? 0x03AA : c == 0x03A5 ? 0x03AB : c == 0x03B9 ? 0x03CA : 0x03CB;
                again = true;
                continue;
            } else if (c == 0x0020) {
                fText.AppendCodePoint(c);
                pending += spaceWidth();
            } else if (c == 0x0004 && !complex) {
                uint32_t first = c;
                ExpandCalculatedText(i, static_cast<int32_t>(runIndex), source, runs, lineRecord, &left,
                                     &expansionTotal, &first);
                // A changed first character, such as the space used without a line record, has to
                // pass through the branches again, so that a space adds to the pending width and
                // an ignorable character is dropped.
                if (first != sourceChar) {
                    c = first;
                    again = true;
                    continue;
                }
                fText.AppendCodePoint(first);
                other = true;
            } else if (c == 0x0008 || c == 0x0009) {
                fHasTabs = 1;
                fText.AppendCodePoint(complex ? c : 0x0020);
                // Only spaces after the last tab count, so all the sums start again here. The
                // earlier tab is kept in case this one turns out to be the last character.
                pending = fSpaceWidthTotal = fSpaceBeforeObject = 0.0;
                tabBefore = fLastTabIndex;
                fLastTabIndex = static_cast<int32_t>(i);
            } else if (c == 0x000A || c == 0x000D) {
                // Line ends are shaped as a space but add no width to pending.
                fText.AppendCodePoint(0x0020);
            } else if ((c == 0x0018 || c == 0x0019) && !complex) {
                uint32_t first = c;
                DecomposeForShaping(i, static_cast<int32_t>(runIndex), source, runs, lineRecord, &left,
                                    &expansionTotal, &first);
                if (first != sourceChar) {
                    c = first;
                    again = true;
                    continue;
                }
                fText.AppendCodePoint(first);
                other = true;
            } else if (!complex && state.capitalization != 0 && ((c >= 0xFB00 && c <= 0xFB04) || c == 0x00DF)) {
                // These characters turn into several letters when capitalized, so they are
                // expanded before the one-to-one case mapping below can see them.
                ExpandAndAppend(i, runIndex, source, runs, lineRecord, &left, &expansionTotal);
                other = true;
            } else if (!complex && state.capitalization == 2) {
                // In languages with a dotted capital I, i becomes U+0130 instead of I. Other
                // letters lose their Greek accent first and then take their simple uppercase form,
                // so one character stays one character.
                fText.AppendCodePoint(state.dottedI && c == 0x0069
                                          ? 0x0130
                                          : static_cast<uint32_t>(u_toupper(static_cast<UChar32>(TQ_CharUtils::StripGreekAccent(c)))));
                other = true;
            } else if (!complex && state.capitalization == 4) {
                fText.AppendCodePoint(static_cast<uint32_t>(u_tolower(static_cast<UChar32>(c))));
                other = true;
            } else if (!complex && (state.capitalization == 1 || state.capitalization == 3)) {
                // If the font has small capitals, the letter goes through unchanged; otherwise its
                // Greek accent is removed. Its case is left alone either way.
                fText.AppendCodePoint(state.smcpOK ? c : TQ_CharUtils::StripGreekAccent(c));
                other = true;
            } else {
                fText.AppendCodePoint(c);
                other = true;
            }
            // A visible character turns the waiting spaces into part of the total. It also clears
            // the width noted before an object, unless it is the object itself.
            if (other && !KeepsPendingSpaces(c) && pending != 0.0) {
                fSpaceWidthTotal += pending;
                pending = 0.0;
                if (c != 0xFFFC) fSpaceBeforeObject = 0.0;
            }
        }
        // Read from the source again, because an expansion may have put another character at i.
        previous = source[i];
    }

    // A tab as the very last character gives way to the tab before it: with 10 characters and the
    // last tab at 9, 9 > 8 holds. With no earlier tab it stays.
    if (tabBefore >= 0 && fLastTabIndex > source.CodePointCount() - 2) fLastTabIndex = tabBefore;
    fText.AppendCodePoint(kSentinel);
    TextRun& last = runs.back();
    // Both counts include the sentinel, so whoever removes it from the text has to lower both.
    ++last.fCharCount;
    ++CharacterCount(last);
}

void TQ_GlyphLayout::ExpandAndAppend(int64_t i, size_t runIndex, TE::UTF16String& source, std::vector<TextRun>& runs,
                                     LineRecord* lineRecord, int32_t* left, int32_t* expansionTotal) {
    uint32_t first = source[i];
    DecomposeForShaping(i, static_cast<int32_t>(runIndex), source, runs, lineRecord, left, expansionTotal, &first);
    // The head goes in as it is, without another pass through the branches of PrepareShapingText.
    fText.AppendCodePoint(first);
}

// Replaces the character at index by its letters or by its calculated text and returns how many
// characters were added. The new first character is returned in first and is not yet in the
// shaping text; appending it is left to the caller.
int32_t TQ_GlyphLayout::DecomposeForShaping(int64_t index, int32_t runIndex, TE::UTF16String& source,
                                            std::vector<TextRun>& runs, LineRecord* lineRecord, int32_t* count,
                                            int32_t* expansionTotal, uint32_t* first) {
    fHasExpansions = 1;
    const uint32_t c = source[index];
    const bool ligature = (c >= 0xFB00 && c <= 0xFB04) || c == 0x00DF || c == 0x0E33;
    // Without a line record the source stays unchanged and nothing is added: a ligature keeps its
    // character, and a calculated text is measured as a space.
    if (!lineRecord) {
        if (ligature) {
            if (first) *first = c;
        } else {
            // The break search counts the calculated text as one placeholder.
            uint16_t increments[TQBreakIndex::kCounters] = {};
            increments[5] = 1;
            fBreakIndex.AppendCounts(static_cast<uint32_t>(index + 1), increments);
            if (first) *first = 0x0020;
        }
        return 0;
    }
    TE::IDrawingStyle* style = runIndex >= 0 && static_cast<size_t>(runIndex) < runs.size() ? runs[runIndex].fStyle : nullptr;
    TE::UTF16String expansion;
    if (ligature) {
        // Only capitalization 2 expands to capital letters; other settings get the small ones, so
        // U+FB03 gives "FFI" or "ffi".
        const bool capitals = style && style->GetCapitalization() == 2;
        const char16_t* units = u"";
        switch (c) {
            case 0x0E33: units = u"\u0E4D\u0E32"; break;
            case 0xFB00: units = capitals ? u"FF" : u"ff"; break;
            case 0xFB01: units = capitals ? u"FI" : u"fi"; break;
            case 0xFB02: units = capitals ? u"FL" : u"fl"; break;
            case 0xFB03: units = capitals ? u"FFI" : u"ffi"; break;
            case 0xFB04: units = capitals ? u"FFL" : u"ffl"; break;
            default: units = capitals ? u"SS" : u"ss"; break;
        }
        expansion = TE::UTF16String(std::u16string_view(units));
    } else {
        expansion = CalculatedTextAt(c, index, style, lineRecord, *expansionTotal);
        // Ignorable characters at its start would take the first character's place.
        TE::UTF16String::Iterator it = expansion.Begin();
        int64_t lead = 0;
        while (lead < expansion.CodePointCount() && IsIgnorableLead(expansion[lead])) ++lead;
        if (lead > 0) expansion.EraseAt(it, lead);
    }
    // An expansion must have at least one character, because its first one replaces the character
    // in the source. U+FEFF is then dropped from shaping and ends up with a zero-width record.
    if (expansion.IsEmpty()) expansion.AppendCodePoint(0xFEFF);
    // A page number followed by a tab keeps the tab of the text, not a tab of its own at its end.
    if (c == 0x0018 && expansion.CodePointCount() > 1 && index + 1 < source.CodePointCount() && source[index + 1] == 0x0008) {
        while (expansion.CodePointCount() > 1 && expansion.LastCodePoint() == 0x0008) expansion.PopBack();
    }
    return InsertExpansion(index, runIndex, source, runs, expansion, (c == 0x0018 || c == 0x0019) ? 1 : 0, count,
                           expansionTotal, first);
}

// Works like the calculated branch of DecomposeForShaping, but keeps ignorable characters at the
// start, passes flag 0 to the break index and adds no counts to it when there is no line record.
int32_t TQ_GlyphLayout::ExpandCalculatedText(int64_t index, int32_t runIndex, TE::UTF16String& source,
                                             std::vector<TextRun>& runs, LineRecord* lineRecord, int32_t* count,
                                             int32_t* expansionTotal, uint32_t* first) {
    fHasExpansions = 1;
    if (!lineRecord) {
        if (first) *first = 0x0020;
        return 0;
    }
    TE::IDrawingStyle* style = runIndex >= 0 && static_cast<size_t>(runIndex) < runs.size() ? runs[runIndex].fStyle : nullptr;
    TE::UTF16String expansion = CalculatedTextAt(source[index], index, style, lineRecord, *expansionTotal);
    if (expansion.IsEmpty()) expansion.AppendCodePoint(0xFEFF);
    return InsertExpansion(index, runIndex, source, runs, expansion, 0, count, expansionTotal, first);
}

// Returns an empty text if there is no provider or no line record; both callers then put U+FEFF in
// its place. The provider in the settings goes before the one of the active helper.
TE::UTF16String TQ_GlyphLayout::CalculatedTextAt(uint32_t character, int64_t index, TE::IDrawingStyle* style,
                                                 LineRecord* lineRecord, int32_t expansionTotal) {
    TE::CalculatedTextResult result;
    TE::ICalculatedTextUtils* utils = fGlobals ? fGlobals->fCalculatedTextUtils : nullptr;
    if (!utils) {
        TE::IComposeHelperBase* helper = fGlobals ? fGlobals->ActiveHelper() : nullptr;
        utils = helper ? helper->GetCalculatedTextUtils() : nullptr;
    }
    if (!utils || !lineRecord) return {};
    // The text's own character: the source character before the earlier expansions moved it.
    const uint64_t position = static_cast<uint64_t>(fStartIndex) + static_cast<uint64_t>(index) -
                              static_cast<uint64_t>(std::max(expansionTotal, 0));
    // With a start index of 100, an index of 12 and 4 characters added earlier, the position is
    // 108.
    return utils->NewCalculatedText(result, character, lineRecord->fParcelKey, position, style, false, false).text;
}

// Writes the expansion over the character at index and brings the break index, both run counts and
// the caller's totals up to date. The expansion must not be empty. Returns the number of
// characters added.
int32_t TQ_GlyphLayout::InsertExpansion(int64_t index, int32_t runIndex, TE::UTF16String& source,
                                        std::vector<TextRun>& runs, const TE::UTF16String& expansion, uint8_t flag,
                                        int32_t* count, int32_t* expansionTotal, uint32_t* first) {
    const int64_t length = expansion.CodePointCount();
    fBreakIndex.InsertExpansion(static_cast<int32_t>(index), static_cast<uint32_t>(length), flag);
    const uint32_t head = expansion[0];
    source.SetCodePoint(index, head);
    if (length > 1) {
        TE::UTF16String rest = expansion;
        rest.EraseAt(rest.Begin(), 1);
        source.Insert(index + 1, rest);
        const int32_t added = static_cast<int32_t>(length - 1);
        if (runIndex >= 0 && static_cast<size_t>(runIndex) < runs.size()) {
            // An expansion to three letters adds 2 to each count. This has to come before the
            // split below, which measures the runs by these counts.
            runs[runIndex].fCharCount += added;
            CharacterCount(runs[runIndex]) += added;
        }
        if (count) *count += added;
        if (expansionTotal) *expansionTotal += added;
    }
    TE::IDrawingStyle* style = runIndex >= 0 && static_cast<size_t>(runIndex) < runs.size() ? runs[runIndex].fStyle : nullptr;
    // In vertical text the letters of an expansion may need another orientation than the character
    // they replace. Tate-chu-yoko runs and runs set upright as a whole are left in one piece.
    if (fVertical && style && !(runs[runIndex].fFlags & TextRun::kTateChuYoko)) {
        TE::IVerticalRelatedStyle* verticalFacet = style->GetVerticalRelatedStyle();
        if (!(verticalFacet && verticalFacet->IsUprightRun()))
            SplitRunsByOrientation(runIndex, expansion, runs, count, index, fGlobals && fGlobals->fTextOption5,
                                   fGlobals && fGlobals->UseFullWidthForms(style));
    }
    if (first) *first = head;
    return static_cast<int32_t>(length - 1);
}

// Cuts the run so that each stretch of the expansion stands in a run with the right orientation
// flags. Stretches that already match stay where they are.
void TQ_GlyphLayout::SplitRunsByOrientation(int32_t runIndex, const TE::UTF16String& expansion,
                                            std::vector<TextRun>& runs, int32_t* count, int64_t firstIndex,
                                            bool textOption5, bool fullWidthForms) {
    if (runIndex < 0 || static_cast<size_t>(runIndex) >= runs.size() || expansion.IsEmpty()) return;
    int64_t runStart = 0;
    for (int32_t r = 0; r < runIndex; ++r) runStart += CharacterCount(runs[static_cast<size_t>(r)]);
    // Cuts run r before its source character `offset`: the characters dropped so far belong to
    // the first part, the second part has seen nothing yet.
    auto cut = [&runs](size_t r, int32_t offset) {
        TextRun& run = runs[r];
        const int32_t total = CharacterCount(run);
        // With 8 source characters, one of them dropped, a cut at 3 gives a first part of 3 source
        // and 2 shaping characters and a second part of 5 and 5.
        const int32_t dropped = total - run.fCharCount;
        TextRun rest = run;
        CharacterCount(run) = offset;
        run.fCharCount = offset - dropped;
        CharacterCount(rest) = total - offset;
        rest.fCharCount = total - offset;
        // The insertion comes last because it can move the runs in memory, after which the
        // reference run is no longer valid.
        runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(r) + 1, rest);
    };
    size_t r = static_cast<size_t>(runIndex);
    int64_t start = runStart;
    int64_t k = 0;
    const int64_t length = expansion.CodePointCount();
    while (k < length && r < runs.size()) {
        TE::IDrawingStyle* style = runs[r].fStyle;
        const int32_t script = style ? style->GetFontScript() : 0;
        // Orientation is judged by the font script of the run that holds the stretch, so the style
        // is read anew on each turn.
        const bool upright = TQ_CharUtils::IsFullWidth(expansion[k], script, false, !fullWidthForms);
        int64_t end = k + 1;
        while (end < length && TQ_CharUtils::IsFullWidth(expansion[end], script, false, !fullWidthForms) == upright) ++end;
        const int64_t at = firstIndex + k;  // source index of the piece
        const bool runUpright = (runs[r].fFlags & TextRun::kUpright) != 0;
        const bool runRotated = (runs[r].fFlags & (TextRun::kUpright | TextRun::kUprightRoman)) == 0;
        // Take a rotated run of 10 whose expansion at index 4 is a Latin letter, an ideograph and
        // a Latin letter. The first letter matches. The ideograph is cut out at 5 with length 1
        // and made upright. The last letter matches the rest, which leaves runs of 5, 1 and 4.
        if (upright ? !runUpright : !runRotated) {
            if (at > start) {
                cut(r, static_cast<int32_t>(at - start));
                start = at;
                ++r;
            }
            const int32_t piece = static_cast<int32_t>(end - k);
            // What follows the stretch becomes a run of its own with the old flags; otherwise it
            // would take on the new orientation too.
            if (CharacterCount(runs[r]) > piece) cut(r, piece);
            TextRun& own = runs[r];
            if (upright) {
                own.fFlags = (own.fFlags | TextRun::kUpright) & ~TextRun::kUprightRoman;
            } else {
                own.fFlags &= ~(TextRun::kUpright | TextRun::kUprightRoman);
                if (own.fStyle && textOption5 && own.fStyle->GetHorizontalScale() != own.fStyle->GetVerticalScale())
                    own.CloneStyleSwapped();
            }
            start += CharacterCount(own);
            ++r;
        }
        k = end;
    }
    if (count) {
        // The run at runIndex may now be shorter, so the count is measured again from firstIndex
        // to its new end. In the example of 5, 1 and 4 it becomes 5 - 4 = 1.
        TextRun& run = runs[static_cast<size_t>(runIndex)];
        *count = static_cast<int32_t>(std::max<int64_t>(runStart + CharacterCount(run) - firstIndex, 0));
    }
}
