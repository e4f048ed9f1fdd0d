#pragma once
// Small helpers the glyph layout's passes share about runs and styles.

#include "TEInterfaces.h"
#include "node/TextRun.h"

#include <cstdint>

namespace tq_layout {

// While a layout works, a run's first count tracks its entries in the shaping text and then its
// glyphs, its second count its characters in the caller's text.
inline int32_t& GlyphCount(TextRun& run) { return run.fCharCount; }
inline int32_t& CharacterCount(TextRun& run) { return run.fOutputCount; }

// Only the Japanese composer sets runs vertically; flags 0x08 and 0x40 give the orientation.
inline bool IsVerticalRun(const TextRun& run, bool japanese) {
    return japanese && (run.fFlags & (TextRun::kUpright | TextRun::kUprightRoman)) != 0;
}

inline bool IsAutoKerning(TE::IDrawingStyle* style) {
    TE::ICompositionStyle* composition = style ? style->GetCompositionStyle() : nullptr;
    return composition && composition->IsAutoKerning();
}

inline TE::ILanguage* LanguageOf(TE::IDrawingStyle* style) {
    TE::IHyphenationStyle* hyphenation = style ? style->GetHyphenationStyle() : nullptr;
    return hyphenation ? hyphenation->GetLanguage() : nullptr;
}

// ICU general categories Mn, Me and Mc.
bool IsCombiningMark(uint32_t c);
// ICU white space other than U+3000, and the characters set as spaces (U+0007, U+0008, U+200B).
bool IsSpaceLike(uint32_t c);

}  // namespace tq_layout
