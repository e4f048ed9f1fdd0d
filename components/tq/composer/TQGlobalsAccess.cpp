// The operations of the settings that the rest of the module calls during a request.

#include "composer/TQGlobals.h"

#include "TEFeatureTag.h"
#include "TEInterfaces.h"
#include "node/TextRun.h"

namespace {
// Answers questions about the current request from whichever host helper is set, the recompose
// helper ahead of the rebuild helper, and falls back to neutral values when neither is there.
// Lookups that go through the host's styles or services are kept in members of the settings after
// the first successful answer, so they rely on those members being cleared between paragraphs. The
// last two methods work in sequence on one run list for a bullet or number: CollectRun fills it,
// then SplitRunsByClass gives the runs their character counts and cuts them by full-width class.
constexpr uint32_t kNoGlyph = 0xFFFFFFFF;
}  // namespace

// `out` must not be null: it is written on every path and handed back. The rebuild helper serves
// one line at a time, so the parcel key matters only to the recompose helper.
TE::Rect* TQ_Globals::GetLineInfo(TE::Rect* out, uint32_t parcelKey) const {
    if (fRecomposeHelper) {
        fRecomposeHelper->GetLineInfo(*out, parcelKey);
    } else if (fRebuildHelper) {
        fRebuildHelper->GetLineInfo(*out);
    } else {
        *out = TE::Rect();
    }
    return out;
}

double TQ_Globals::GetParcelMeasure(uint32_t parcelKey) const {
    if (fRecomposeHelper) return fRecomposeHelper->GetParcelMeasure(parcelKey);
    return fRebuildHelper ? fRebuildHelper->GetParcelMeasure() : 0.0;
}

uint32_t TQ_Globals::GetLineParcelId(uint32_t lineIndex, uint32_t) const {
    if (fRecomposeHelper) return fRecomposeHelper->GetParcelId(lineIndex);
    return fRebuildHelper ? fRebuildHelper->GetParcelId() : 0;
}

uint32_t TQ_Globals::GetParcelFlag(uint32_t value) const {
    if (fRecomposeHelper) return fRecomposeHelper->GetParcelFlag(value) ? 1 : 0;
    return fRebuildHelper && fRebuildHelper->GetParcelFlag() ? 1 : 0;
}

bool TQ_Globals::GetCachedParagraphFlag() {
    // The early false for the rebuild road is not stored, so the flag stays unasked. Once stored,
    // the answer holds until the field is set back to kParagraphFlagUnasked, even if fParcelKey
    // changes in between.
    if (fCachedParagraphFlag == kParagraphFlagUnasked) {
        // Only the recompose request has the flag; the rebuild road answers false.
        if (!fRecomposeHelper) return false;
        fCachedParagraphFlag = fRecomposeHelper->GetParagraphFlag(fParcelKey) ? 1 : 0;
    }
    return fCachedParagraphFlag != 0;
}

TE::IHyphenationService* TQ_Globals::GetCachedByString(TE::ILanguage* language) {
    TE::IComposeHelperBase* helper = ActiveHelper();
    if (!helper) return nullptr;
    // Without a language, or in hyphenation mode 1, the helper's general service answers and the
    // cached entry stays untouched.
    if (!language || fHyphenationMode == 1) return helper->GetHyphenationService();
    TE::UTF16String name = language->GetName();
    // The cache holds one language. Asking for A, A, B, A costs three host lookups, and a null
    // service never counts as a hit, so it is asked for again.
    if (fHyphenationService && name == fHyphenationLanguageName) return fHyphenationService;
    fHyphenationLanguageName = name;
    fHyphenationService = helper->GetHyphenationServiceForLanguage(language);
    return fHyphenationService;
}

TE::IMojikumiTable* TQ_Globals::GetMojikumiTable() {
    // A null table is not remembered as an answer: the style is asked again at the next call until
    // it gives one.
    if (!fMojikumiTable && fParagraphStyle) {
        if (TE::IMojikumiStyle* mojikumi = fParagraphStyle->GetMojikumiStyle()) fMojikumiTable = mojikumi->GetMojikumiTable();
    }
    return fMojikumiTable;
}

TE::IKinsokuTable* TQ_Globals::GetKinsokuTable() {
    if (!fKinsokuTable && fParagraphStyle) {
        if (TE::IMojikumiStyle* mojikumi = fParagraphStyle->GetMojikumiStyle()) fKinsokuTable = mojikumi->GetKinsokuTable();
    }
    return fKinsokuTable;
}

double TQ_Globals::GetEdgeAmount(TE::IDrawingStyle* object, uint32_t glyph, bool side) {
    // The switches are tested before the helper is asked, so a glyph without edge alignment costs
    // no table lookup. The start switch silences only side true, the end switch only side false.
    if (glyph == kNoGlyph || fEdgeAlignmentOff || (side && fEdgeOffStart) || (!side && fEdgeOffEnd)) return 0.0;
    TE::IComposeHelperBase* helper = ActiveHelper();
    TE::IEdgeAlignment* table = helper ? helper->GetEdgeAlignment(fEdgeTableId) : nullptr;
    if (!table) return 0.0;
    return side ? table->GetSide1Amount(object, fEdgeBaseSize, glyph) : table->GetSide0Amount(object, fEdgeBaseSize, glyph);
}

// Only the outer segments can keep a flush side; which one does depends on the paragraph's
// direction. With three segments, left to right and fJustifySplitLines on, alignment 0 gives 3, 3,
// 0, alignment 1 gives 2, 3, 0 and alignment 2 gives 2, 3, 3. Right to left mirrors these, so
// alignment 1 gives 0, 3, 2.
uint32_t TQ_Globals::AlignmentForItem(uint32_t n, int32_t i, uint32_t a) const {
    if (n <= 1) return a;
    const bool first = i == 0;
    const bool last = i == static_cast<int32_t>(n) - 1;
    const bool rtl = fRightToLeft != 0;
    if (fJustifySplitLines) {
        switch (a) {
            case 0: return (rtl ? first : last) ? 0 : 3;
            case 1:
                if (first) return rtl ? 0 : 2;
                if (last) return rtl ? 2 : 0;
                return 3;
            case 2: return (rtl ? last : first) ? 2 : 3;
            default: return a;
        }
    }
    // Without justified split lines only alignment 1 is spread over the segments: three of them
    // get 2, 1, 0 from left to right.
    if (a != 1) return a;
    if (first) return rtl ? 0 : 2;
    if (last) return rtl ? 2 : 0;
    return 1;
}

bool TQ_Globals::UseFullWidthForms(TE::IDrawingStyle* style) const {
    const bool v = fFullWidthForms != 0;
    // A missing style, font or composition style leaves the paragraph's switch as the answer,
    // because the font's feature can only turn the engine's substitution off.
    if (!v || !style) return v;
    TE::IFont* font = style->GetFont();
    TE::ICompositionStyle* composition = style->GetCompositionStyle();
    if (!font || !composition) return v;
    static constexpr uint32_t kFwid = TE::FeatureTag("fwid");
    static constexpr uint32_t kDflt = TE::FeatureTag("dflt");
    if (!composition->HasFeature(kFwid)) return v;
    // The font's own full-width feature does the work: asked for any script, default language system.
    return !font->SupportsFeature(&kFwid, nullptr, &kDflt);
}

void TQ_Globals::CollectRun(std::vector<TextRun>& runs) {
    if (!fParagraphStyle) return;
    TE::IBNDrawingStyle* bn = fParagraphStyle->GetBNDrawingStyle();
    TE::IComposeHelperBase* helper = ActiveHelper();
    if (bn && bn->GetBNType() != 0 && helper) {
        bn->BuildBNDrawingStyles(helper->GetComposeScanner(), fParagraphStart, runs);
    } else {
        // A paragraph without a bullet, with bullet type 0 or without a helper still gets one run,
        // so later steps have a style to work with. The list stays as it was only when there is no
        // paragraph style.
        runs.emplace_back(fParagraphStyle);
    }
}

void TQ_Globals::SplitRunsByClass(std::vector<TextRun>& runs, const TE::UTF16String& text, bool split,
                                  bool swapScales, bool useFullWidthForms) {
    const int64_t c = text.CodePointCount();
    // With two or more runs the first takes one character and the second the rest: five characters
    // become 1 and 4. A text of fewer than two characters drops all runs but the first.
    if (runs.size() >= 2) {
        runs[0].fCharCount = 1;
        if (c >= 2) {
            runs[1].fCharCount = static_cast<int32_t>(c - 1);
        } else {
            runs.resize(1);
        }
    } else if (runs.size() == 1) {
        runs[0].fCharCount = static_cast<int32_t>(c);
    }
    if (!split || runs.empty()) return;

    TE::IDrawingStyle* first = runs[0].fStyle;
    // The first run's style decides for the whole list whether swapping has an effect; equal
    // scales would make it pointless.
    const bool scalesDiffer = first && first->GetHorizontalScale() != first->GetVerticalScale();
    const bool swap = scalesDiffer && swapScales;
    auto fullWidth = GetServices().isFullWidth;
    auto classOf = [&](int64_t p, TE::IDrawingStyle* style) {
        return fullWidth && fullWidth(text[p], style ? style->GetFontScript() : 0, false, !useFullWidthForms);
    };

    int64_t p = 0;
    // Runs appended during the walk are walked too; a run reads no character beyond the text.
    for (std::size_t r = 0; r < runs.size() && p < c; ++r) {
        const bool cls = classOf(p, runs[r].fStyle);
        // The class of a run's first character sets kUpright for the whole run, and any
        // kUprightRoman left from before is cleared.
        runs[r].fFlags = (cls ? runs[r].fFlags | TextRun::kUpright : runs[r].fFlags & ~TextRun::kUpright) &
                         ~TextRun::kUprightRoman;
        if (r == 0 && !cls && swap) runs[r].CloneStyleSwapped();
        const int32_t count = runs[r].fCharCount;
        for (int32_t k = 1; k < count && p + k < c; ++k) {
            const bool other = classOf(p + k, runs[r].fStyle);
            if (other == cls) continue;
            // The run is cut at the first character of the other class. A run of 6 whose class
            // changes at k = 2 keeps 2 characters and passes 4 to the rest, which the outer loop
            // then examines for further changes.
            TextRun rest(runs[r].fStyle);
            rest.fCharCount = count - k;
            rest.fFlags = other ? TextRun::kUpright : 0;
            // The rest starts from this run's style as it now stands and has the opposite class,
            // so the swap turns the scales over at the class change. A full-width rest cut from a
            // swapped first run is thus swapped back.
            if (swap) rest.CloneStyleSwapped();
            runs[r].fCharCount = k;
            // In a two-run list the first run has one character and cannot be cut, so appending
            // keeps the pieces in text order. The call may move the vector's storage, which is why
            // runs are reached by index here.
            runs.push_back(rest);
            break;
        }
        p += std::max(runs[r].fCharCount, 0);
    }
}
