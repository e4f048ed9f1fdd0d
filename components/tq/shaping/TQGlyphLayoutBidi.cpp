// The complex-script pass of the glyph layout: every character gets a bidirectional embedding
// level (the paragraph's, or resolved by the layout itself), then the whole text goes through the
// paragraph's shaping engine in one pass.
#include "shaping/TQGlyphLayout.h"

#include "NQBidi.h"
#include "TEDrawingStyle.h"
#include "TELanguage.h"
#include "TEParagraphFacets.h"
#include "composer/TQGlobals.h"
#include "node/TextRun.h"

#include <algorithm>
#include <vector>

namespace {

// Direction settings of the right-to-left facet: 1 forces left to right, 2 right to left.
constexpr uint32_t kDirectionLeftToRight = 1;
constexpr uint32_t kDirectionRightToLeft = 2;
// Digit settings: 3 and 4 are Arabic digits everywhere, 1 only in the languages that write them.
constexpr uint32_t kDigitsByLanguage = 1;
constexpr uint32_t kDigitsArabic = 3;
constexpr uint32_t kDigitsArabicAlternative = 4;
constexpr uint16_t kLanguageArabic = 1;
constexpr uint16_t kLanguageFarsi = 16;

// Control characters that end a paragraph or a line for the resolver.
bool IsSeparator(uint32_t c) {
    return c == 0x0007 || c == 0x0008 || c == 0x0009 || c == 0x000D || c == 0x0016 || c == 0x0017;
}

uint16_t LanguageCodeOf(TE::ILanguage* language) {
    if (!language) return 0;
    if (auto languageCode = TQ_Globals::GetServices().languageCode) return languageCode(language);
    return language->GetLanguageCode();
}

}  // namespace

bool TQ_GlyphLayout::ResolveBidiLevels(uint8_t paragraphRightToLeft, TE::IDrawingStyle* style, uint8_t* levels) {
    const TQ_Globals::Services& services = TQ_Globals::GetServices();
    if (!fGlobals || !levels || !services.resolveDirections) return false;
    const int64_t total = fText.CodePointCount();
    if (total > TQ_HostBuffer<int16_t>::kMaxCount) return false;
    const int32_t n = static_cast<int32_t>(total);
    TQ_Globals& g = *fGlobals;
    if (g.fBidiClasses.Resize(n) != 0 || g.fBidiLanguages.Resize(n) != 0 || g.fBidiScratch.Resize(n) != 0 ||
        g.fBidiResolverOut.Resize(n) != 0) {
        return false;
    }

    uint32_t direction = 0;
    uint32_t digits = kDigitsByLanguage;
    if (TE::IDrawingStyleYV* yv = style ? style->GetDrawingStyleYV() : nullptr) {
        direction = yv->GetCharacterDirection();
        digits = yv->GetDigitType();
    }
    TE::IHyphenationStyle* hyphenation = style ? style->GetHyphenationStyle() : nullptr;
    TE::ILanguage* language = hyphenation ? hyphenation->GetLanguage() : nullptr;
    const uint16_t languageId = language ? static_cast<uint16_t>(language->GetID()) : 0;
    const uint16_t languageCode = LanguageCodeOf(language);
    const bool arabicDigits = digits == kDigitsArabic || digits == kDigitsArabicAlternative ||
                              (digits == kDigitsByLanguage && (languageCode == kLanguageArabic || languageCode == kLanguageFarsi));

    for (int32_t i = 0; i < n; ++i) {
        const uint32_t c = fText[i];
        int16_t cls = kNQBidi_L;
        if (direction == kDirectionLeftToRight) {
            cls = kNQBidi_L;
        } else if (direction == kDirectionRightToLeft) {
            cls = kNQBidi_R;
        } else {
            uint16_t property = 0;
            cls = services.characterClass && services.characterClass(c, language, &property)
                      ? static_cast<int16_t>(property)
                      : static_cast<int16_t>(kNQBidi_L);
            if (cls == kNQBidi_EN && arabicDigits) cls = kNQBidi_AN;
        }
        if (IsSeparator(c)) cls = kNQBidi_B;
        g.fBidiClasses[i] = cls;
        g.fBidiLanguages[i] = languageId;
    }
    return services.resolveDirections(paragraphRightToLeft, g.fBidiClasses.Data(), levels, g.fBidiResolverOut.Data(), n,
                                      g.fBidiLanguages.Data());
}

void TQ_GlyphLayout::ShapeBidi(TQ_Globals* globals, TE::UTF16String& text, std::vector<TextRun>& runs,
                               uint32_t startIndex, LineRecord* lineRecord, uint32_t* lineFlags, ComposeContext* context) {
    fGlyphs.clear();
    const uint8_t paragraphLevel = globals && globals->fRightToLeft ? 1 : 0;
    const int64_t total = fText.CodePointCount();
    // Every character the paragraph's levels do not reach (trailing spaces among them) takes the
    // paragraph's level; so does every character of a resolution that failed.
    std::vector<uint8_t> levels(static_cast<size_t>(std::max<int64_t>(total, 0)), paragraphLevel);

    if (fYVData && fYVData->ownLevels) {
        if (!ResolveBidiLevels(paragraphLevel, runs.empty() ? nullptr : runs.front().fStyle, levels.data())) {
            std::fill(levels.begin(), levels.end(), paragraphLevel);
        }
    } else if (globals) {
        int64_t n = total;
        while (n > 0 && fText[n - 1] == 0x0020) --n;
        const int64_t rangeStart = globals->fBidiStart;
        const int64_t rangeCount = std::max<int64_t>(globals->fBidiLevels.Count() - 1, 0);
        if (rangeStart >= 0 && rangeStart <= startIndex && rangeStart + rangeCount >= startIndex + n) {
            const uint8_t* paragraph = globals->fBidiLevels.Data() + (startIndex - rangeStart);
            std::copy(paragraph, paragraph + n, levels.begin());
        }
    }

    std::vector<TextRun> outRuns;
    RunShapingEngine(runs, lineRecord, outRuns, levels.data(), lineFlags, context);
    if (fText.CodePointCount() > 0) fText.PopBack();  // the sentinel is never part of the result
    PrepareSpecialChars(text, runs, lineRecord);
    runs = std::move(outRuns);
}
