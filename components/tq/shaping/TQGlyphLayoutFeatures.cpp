// Which OpenType features apply to which characters: the substitution features chosen before a
// segment is shaped, the positioning features with tracking and kerning chosen while each run is
// positioned, and the Arabic joining forms.
#include "shaping/TQGlyphLayout.h"

#include "TEInterfaces.h"
#include "composer/TQGlobals.h"
#include "shaping/TQGlyphLayoutRuns.h"

#include <unicode/uchar.h>

using namespace tq_layout;

namespace {

using T = FeatureRangeList;
// Tags are packed into integers at compile time, so a tag read from a style can be compared with
// == and each constant can be handed to FeatureContext::Supports by address.
constexpr uint32_t kSmcp = T::Tag("smcp"), kC2sc = T::Tag("c2sc"), kCase = T::Tag("case"), kCpsp = T::Tag("cpsp");
constexpr uint32_t kLiga = T::Tag("liga"), kVkna = T::Tag("vkna"), kHkna = T::Tag("hkna"), kItal = T::Tag("ital");
constexpr uint32_t kVert = T::Tag("vert"), kRvrn = T::Tag("rvrn"), kPalt = T::Tag("palt"), kVpal = T::Tag("vpal");
constexpr uint32_t kKern = T::Tag("kern"), kVkrn = T::Tag("vkrn"), kDlig = T::Tag("dlig"), kClig = T::Tag("clig");
constexpr uint32_t kHlig = T::Tag("hlig"), kApf = T::Tag("_APF");
constexpr uint32_t kIsol = T::Tag("isol"), kInit = T::Tag("init"), kMedi = T::Tag("medi"), kFina = T::Tag("fina");
// This is a value, not a tag. Both add helpers pass it by default, while features listed by a
// composition style or a language bring their own value instead.
constexpr uint32_t kOn = FeatureRangeList::kEngineSelected;

// The font, script and language a run's features are asked for.
struct FeatureContext {
    TE::IFont* font = nullptr;
    const uint32_t* script = nullptr;
    const uint32_t* language = nullptr;

    // A null style, or a style without a language, leaves the pointers null rather than failing.
    // With a null font Supports answers false for every tag, so the features guarded by it are
    // simply not added.
    explicit FeatureContext(TE::IDrawingStyle* style) {
        font = style ? style->GetFont() : nullptr;
        TE::ILanguage* lang = LanguageOf(style);
        script = lang ? lang->GetOpenTypeScript() : nullptr;
        language = lang ? lang->GetOpenTypeLanguage() : nullptr;
    }
    bool Supports(uint32_t tag) const { return font && font->SupportsFeature(&tag, script, language); }
};

// Characters that joining looks through.
bool IsTransparentForJoining(uint32_t c) {
    // Variation selectors (0xFE00 to 0xFE0F and 0xE0100 to 0xE01EF) belong to the character before
    // them, so they must neither take a joining form nor break a join. In 0x0628 0xFE00 0x0628 the
    // two letters therefore still connect.
    return c == 0x200B || c == 0x200C || c == 0x200D || c == 0x2063 || c == 0x0003 || c == 0x0007 || c == 0x00AD ||
           c == 0xFEFF || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

// How a character joins its neighbours, by its Unicode joining type: a dual-joining (or
// join-causing) character joins on both sides, a right-joining one only to the character before
// it in logical order; letters of scripts that do not join join neither side.
struct Joining {
    bool before = false;  // joins the character before it
    bool after = false;   // joins the character after it
};

// The answer describes what the character is able to do; a join needs both neighbours to agree,
// which ApplyArabicJoining checks. Beh (0x0628) gives {true, true} and alef (0x0627) gives {true,
// false}, so alef connects to a preceding beh but not to a following one.
Joining JoiningOf(uint32_t c) {
    switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_JOINING_TYPE)) {
        case U_JT_DUAL_JOINING:
        case U_JT_JOIN_CAUSING:
            return {true, true};
        case U_JT_RIGHT_JOINING:
            return {true, false};
        case U_JT_LEFT_JOINING:
            return {false, true};
        default:
            return {};
    }
}

}  // namespace

// Works in two stages: it first settles whether ligatures are allowed and how they may meet the
// preceding range, then adds the features that depend on this. Every feature is put on the whole
// inclusive range, so start 10 and count 3 cover 10 to 12. previousStyle may be null, in which
// case no boundary is examined.
void TQ_GlyphLayout::SelectSubstitutionFeatures(TQ_Globals* globals, bool japanese, int32_t start, int32_t count,
                                                TE::IDrawingStyle* style, TE::IDrawingStyle* previousStyle,
                                                FeatureRangeList* features, bool vertical, bool tateChuYoko) {
    if (!style || !features || count <= 0) return;
    const int32_t end = start + count - 1;
    const FeatureContext fc(style);
    auto add = [&](uint32_t tag, int32_t mode = FeatureRangeList::kContinueInclusive, uint32_t value = kOn) {
        features->Add(tag, start, end, mode, value);
    };

    bool ligatures = true;
    const int32_t capitalization = style->GetCapitalization();
    if (capitalization == 2) {
        if (fc.Supports(kCase)) add(kCase);
    } else if (capitalization == 1 || capitalization == 3) {
        const bool c2sc = fc.Supports(kC2sc);
        if (capitalization == 3 && c2sc) add(kC2sc);
        const bool smcp = fc.Supports(kSmcp);
        if (smcp) add(kSmcp);
        // With neither small-capital feature in the font, the ligature features are held back for
        // this range. One of the two is enough to keep them.
        if (!smcp && !c2sc) ligatures = false;
    }

    int32_t ligatureMode = FeatureRangeList::kContinueInclusive;
    TE::IJustificationStyle* justification = style->GetJustificationStyle();
    // The rebuild pass turns ligatures off except in tate-chu-yoko, which goes on to the ordinary
    // test below. A style without a justification style gets no ligatures either.
    if (globals && globals->fInRebuildPass && !tateChuYoko) {
        ligatures = false;
    } else if (ligatures) {
        ligatures = justification && justification->AllowsLigatures(vertical);
        if (ligatures && previousStyle) {
            // No ligature forms across a boundary that carries manual kerning or a fixed aki.
            TE::ICompositionStyle* previousComposition = previousStyle->GetCompositionStyle();
            if (!style->Equals(previousStyle) && previousComposition && !previousComposition->IsAutoKerning() &&
                previousComposition->GetKerning() != 0.0)
                ligatureMode = FeatureRangeList::kKeepApart;
            TE::IMojikumiStyle* previousMojikumi = previousStyle->GetMojikumiStyle();
            // This test does not ask whether the two styles differ, unlike the kerning test above.
            // An aki of exactly 0.0 counts as fixed; only a negative value leaves the mode alone.
            if (previousMojikumi && previousMojikumi->GetAkiAfter() >= 0.0) ligatureMode = FeatureRangeList::kKeepApart;
        }
    }

    TE::ICompositionStyle* composition = style->GetCompositionStyle();
    TE::IMojikumiStyle* mojikumi = style->GetMojikumiStyle();
    TE::IVerticalRelatedStyle* verticalFacet = style->GetVerticalRelatedStyle();
    const bool upright = vertical && verticalFacet && verticalFacet->IsUprightRun();
    // A missing composition style blocks the feature, but a missing mojikumi style does not. A
    // nonzero glyph transform or an upright run in vertical text also blocks it, though these two
    // conditions do not affect the ligature features listed by the style further down.
    if (ligatures && composition && composition->UsesLigatures() &&
        (!mojikumi || mojikumi->GetGlyphTransformValue() == 0.0) && !upright)
        add(kLiga, ligatureMode);

    if (mojikumi) {
        // The direction picks one kana feature and there is no fallback: vertical text in a font
        // without vkna does not get hkna.
        if (mojikumi->UsesKanaForms()) {
            if (vertical) {
                if (fc.Supports(kVkna)) add(kVkna);
            } else if (fc.Supports(kHkna)) {
                add(kHkna);
            }
        }
        if (mojikumi->UsesItalicForms() && fc.Supports(kItal)) add(kItal);
    }
    if (vertical && fc.Supports(kVert)) add(kVert);
    if (fc.font && fc.font->IsVariableFont() != 0 && fc.Supports(kRvrn)) add(kRvrn);

    if (composition) {
        const int32_t n = composition->GetFeatureCount();
        for (int32_t k = 0; k < n; ++k) {
            uint32_t value = 0;
            const uint32_t* tag = composition->GetFeature(k, &value);
            if (!tag) continue;
            // Listed features keep the value stored with them and are not checked against the font
            // here. For Japanese, dlig ignores the ligature decision and always uses the inclusive
            // mode; otherwise it follows that decision, as clig and hlig do in both cases.
            if (*tag == kDlig) {
                if (japanese) add(*tag, FeatureRangeList::kContinueInclusive, value);
                else if (ligatures) add(*tag, ligatureMode, value);
            } else if (*tag == kClig || *tag == kHlig) {
                if (ligatures) add(*tag, ligatureMode, value);
            } else {
                add(*tag, FeatureRangeList::kContinueInclusive, value);
            }
        }
    }
    if (TE::ILanguage* language = LanguageOf(style)) {
        std::vector<TE::FeatureValue> own;
        language->GetOpenTypeFeatures(own);
        // These use ligatureMode as well, so a boundary that keeps ligatures apart also keeps the
        // language's own features apart.
        for (const TE::FeatureValue& feature : own) add(feature.tag, ligatureMode, feature.value);
    }
}

// Runs after shaping, on glyph positions. It adds the run's positioning features, then moves the
// glyphs along the line for kerning against the previous run and for tracking, and finally updates
// penPair. Here the feature range counts glyphs from glyphIndex, while textStart is used for the
// text positions given to the kerning calls. features may be null; the glyphs are still moved.
void TQ_GlyphLayout::SelectRunFeaturesAndTrack(TQ_GlyphLayout* layout, ShapedGlyph* glyphs, int32_t count,
                                               int32_t glyphIndex, int32_t textStart, bool isLast,
                                               TE::IDrawingStyle* style, bool vertical, bool* fontKerningOut,
                                               uint32_t previousLastGlyph, TE::IDrawingStyle* previousStyle,
                                               bool previousVertical, bool previousFontKerning,
                                               FeatureRangeList* features, double* penPair) {
    if (!glyphs || count <= 0 || !style || !penPair) return;
    const int along = vertical ? 1 : 0;
    auto position = [vertical](const ShapedGlyph& g) { return vertical ? g.GetY() : g.GetX(); };
    // The distance from the last glyph to the pen has to be taken before anything moves, because
    // the pen is rebuilt from it at the end. With the last glyph at 20 and the pen at 30 it is 10.
    double lastAdvance = penPair[along] - position(glyphs[count - 1]);

    const int32_t start = glyphIndex, end = glyphIndex + count - 1;
    const FeatureContext fc(style);
    auto add = [&](uint32_t tag, int32_t mode = FeatureRangeList::kContinueInclusive, uint32_t value = kOn) {
        if (features) features->Add(tag, start, end, mode, value);
    };
    const int32_t capitalization = style->GetCapitalization();
    if (capitalization == 1) {
        if (fc.Supports(kSmcp)) add(kSmcp);
    } else if (capitalization == 3) {
        if (fc.Supports(kC2sc)) add(kC2sc);
        if (fc.Supports(kSmcp)) add(kSmcp);
    } else if (capitalization == 2) {
        add(kCase);
        if (fc.Supports(kCpsp)) add(kCpsp);
    }

    TE::ICompositionStyle* composition = style->GetCompositionStyle();
    TE::IMojikumiStyle* mojikumi = style->GetMojikumiStyle();
    const bool autoKerning = composition && composition->IsAutoKerning();
    bool fontKerning = false;
    // In this branch kerning is left to the font's features, and fontKerning then keeps KernRun
    // from being applied to the same run. Proportional metrics are added with it; the other branch
    // adds them without kerning.
    if (autoKerning && composition->IsKerningMethod15972()) {
        if (capitalization == 2) add(kCpsp);
        add(vertical ? kVpal : kPalt);
        // Stored one past the run, so that the pair across the boundary to the next run kerns.
        add(vertical ? kVkrn : kKern, FeatureRangeList::kContinueOnePast);
        fontKerning = true;
    } else if (mojikumi && mojikumi->UsesProportionalMetrics()) {
        add(vertical ? kVpal : kPalt);
    }
    if (composition) {
        for (int32_t k = composition->GetFeatureCount() - 1; k >= 0; --k) {
            uint32_t value = 0;
            const uint32_t* tag = composition->GetFeature(k, &value);
            if (tag) add(*tag, FeatureRangeList::kContinueInclusive, value);
        }
    }
    // Reports for this run what previousFontKerning states about the run before, so a caller can
    // carry it to the next run.
    if (fontKerningOut) *fontKerningOut = fontKerning;

    const double em = style->GetEmSize(vertical);
    TQ_Globals* globals = layout ? layout->fGlobals : nullptr;
    TE::IComposeHelperBase* helper = globals ? globals->ActiveHelper() : nullptr;
    const uint32_t startIndex = layout ? layout->fStartIndex : 0;

    double kern = 0.0;
    // The pair across the boundary is kerned here unless the font features already cover it, which
    // requires a font-kerned previous run and a style equal for shaping. Both runs must share a
    // direction, since the offset applies to a single axis. A non-null helper also proves that
    // globals is non-null, which the call below relies on.
    if (previousStyle && previousLastGlyph != kNoGlyph && IsAutoKerning(previousStyle) &&
        !(previousFontKerning && previousStyle->EqualsForShaping(style, vertical)) && previousVertical == vertical &&
        helper) {
        TE::ICompositionStyle* previousComposition = previousStyle->GetCompositionStyle();
        TE::IPairKerning* pairs = helper->GetPairKerning(previousComposition->GetKerningMethod());
        double dx = 0.0, dy = 0.0;
        TE::KernPosition at;
        // This is the position of the character before the run, where the pair starts: start index
        // 100 and textStart 5 give 104. At textStart 0 it stays at 100 instead of going below the
        // layout's start.
        at.position = static_cast<uint64_t>(startIndex) + static_cast<uint64_t>(textStart > 0 ? textStart - 1 : 0);
        if (pairs && pairs->GetPairKerning(vertical, previousStyle, previousLastGlyph, style, glyphs[0].glyph, &dx, &dy,
                                           &at, globals->fParagraphStyle, 0, 0))
            kern = vertical ? dy : dx;
    }

    TE::IJustificationStyle* justification = style->GetJustificationStyle();
    double tracking = justification ? justification->GetTracking(vertical) : 0.0;
    if (!fontKerning && composition) {
        if (autoKerning) {
            TE::IPairKerning* pairs = helper ? helper->GetPairKerning(composition->GetKerningMethod()) : nullptr;
            TE::KernPosition at;
            at.position = static_cast<uint64_t>(startIndex) + static_cast<uint64_t>(std::max(textStart, 0));
            if (pairs) pairs->KernRun(vertical, style, glyphs, static_cast<uint32_t>(count), &at, 0, 0);
        } else {
            // Manual kerning is a fraction of the em, whereas the justification tracking is added
            // as it is. A kerning of 0.05 at an em of 20 adds 1.0 after each glyph.
            tracking += composition->GetKerning() * em;
        }
    }
    // The last glyph of a line's last run takes no tracking after it.
    if (!isLast) lastAdvance += tracking;

    // Kerning shifts the whole run once, while tracking grows with the glyph index. Glyphs at 0,
    // 10 and 20 with kern -1 and tracking 2 move to -1, 11 and 23; with a last advance of 10 the
    // pen ends at 35, or at 33 when isLast is set.
    if (tracking != 0.0 || kern != 0.0) {
        for (int32_t k = 0; k < count; ++k) {
            const double moved = position(glyphs[k]) + kern + k * tracking;
            if (vertical) glyphs[k].SetY(moved);
            else glyphs[k].SetX(moved);
        }
    }
    // Done even when nothing was shifted above, because KernRun is given the glyphs too and the
    // pen must follow wherever the last one now stands.
    penPair[along] = position(glyphs[count - 1]) + lastAdvance;
}

// Replaces each _APF range by ranges of isol, init, medi and fina, one form for each joining
// character. Range positions count from textStart, so position 2 with textStart 40 reads
// fText[42]. Three behs become init, medi, fina; beh, alef, beh become init, fina, isol, because
// alef does not join forward.
void TQ_GlyphLayout::ApplyArabicJoining(FeatureRangeList* features, int32_t textStart) {
    if (!features) return;
    int32_t entry = features->Find(kApf, 0);
    if (entry < 0) return;
    const int64_t textCount = fText.CodePointCount();
    auto at = [&](int64_t k) -> uint32_t {
        const int64_t i = textStart + k;
        return i >= 0 && i < textCount ? static_cast<uint32_t>(fText[i]) : 0;
    };
    auto inText = [&](int64_t k) { return textStart + k >= 0 && textStart + k < textCount; };

    while (entry >= 0) {
        // Both ends are copied now because the first form found overwrites this entry, and the
        // loop still needs the original end.
        const int64_t s = features->StartAt(entry), e = features->EndAt(entry);
        bool first = true;
        int32_t lastIndex = -1;  // the form entry written last
        uint32_t lastForm = 0;
        int64_t lastEnd = -2;

        // Does the character before the range join towards it?
        bool joinsBefore = false;
        // The nearest character that is not looked through decides. The search may leave the range
        // but stops at position 0, so text before textStart has no influence.
        for (int64_t k = s - 1; k >= 0 && inText(k); --k) {
            if (IsTransparentForJoining(at(k))) continue;
            joinsBefore = JoiningOf(at(k)).after;
            break;
        }
        int64_t k = s;
        while (k <= e && inText(k) && IsTransparentForJoining(at(k))) ++k;
        while (k <= e && inText(k)) {
            const Joining self = JoiningOf(at(k));
            // The look-ahead may pass the end of the range, so a letter at its edge still takes
            // the form that suits the following text.
            int64_t next = k + 1;
            while (inText(next) && IsTransparentForJoining(at(next))) ++next;
            const bool nextJoins = inText(next) && JoiningOf(at(next)).before;
            const bool before = joinsBefore && self.before;
            const bool after = self.after && nextJoins;
            // A character that joins neither side gets no entry, but it still clears joinsBefore
            // below, so the next letter starts afresh.
            if (self.before || self.after) {
                const uint32_t form = before && after ? kMedi : after ? kInit : before ? kFina : kIsol;
                const int32_t pos = static_cast<int32_t>(k);
                if (first) {
                    features->SetAt(entry, &form, pos, pos, kOn);
                    // The entry is looked up again by tag and start, so later extensions and
                    // insertions do not depend on it having kept its index.
                    for (int32_t i = 0; i < features->Count(); ++i)
                        if (features->TagAt(i) == form && features->StartAt(i) == pos) lastIndex = i;
                    first = false;
                } else if (form == lastForm && lastEnd == pos - 1 && lastIndex >= 0) {
                    // Directly adjacent characters of the same form share one entry: four behs
                    // give init at 0, medi at 1 to 2 and fina at 3. A skipped character in between
                    // makes lastEnd differ from pos - 1 and starts a new entry.
                    features->SetRange(lastIndex, features->StartAt(lastIndex), pos);
                } else {
                    int32_t hint = lastIndex >= 0 ? lastIndex : 0;
                    features->InsertSorted(&hint, &form, pos, pos, kOn);
                    lastIndex = hint;
                }
                lastForm = form;
                lastEnd = pos;
            }
            joinsBefore = self.after;
            k = next;
        }
        if (first) {
            // A range without a joining character keeps no entry of its own.
            entry = features->Find(kApf, entry + 1);
        } else {
            // The search resumes behind the last form written, past the entries this range has
            // just produced.
            entry = features->Find(kApf, lastIndex + 1);
        }
    }
}
