#pragma once
// The texts and widths of calculated characters: U+0004 (the footnote reference number), U+0018
// (the page number, or a text variable for a page-number style of kind 3) and U+0019 (the page's
// second text), made from the host's footnotes, text variables and page utilities.
//
// Every text is a new host string owned by the caller (CalculatedText::DeleteText frees it).

#include "UIDRef.h"

#include <cstdint>

class IDrawingStyleAttributes;
class ICalculatedTextObject;
class IDataBase;
class ITextModel;
class TQ_Composer;
class TQ_Globals;
class WideString;
struct OwnedItemRecord;

// Whom calculated text is computed for: the composer of the current recompose (null on the
// rebuild road) and the settings in use.
struct CalculatedTextContext {
    TQ_Composer* composer = nullptr;
    TQ_Globals* settings = nullptr;

    void SetForRecompose(TQ_Composer* recomposer);
    void SetForRebuild(TQ_Globals* rebuildSettings) {
        composer = nullptr;
        settings = rebuildSettings;
    }
};

namespace CalculatedText {

inline constexpr uint32_t kFootnoteReference = 4;
inline constexpr uint32_t kPageNumber = 24;
inline constexpr uint32_t kSecondPageText = 25;

// The width of the character's text in the style (`data` holds the parcel key, 0 for none).
double Build(const CalculatedTextContext& context, uint32_t code, const uint32_t* data, uint32_t position,
             IDrawingStyleAttributes* style, double size);
// The character's text (`data` holds the frame's uid); null for a code that computes nothing.
// `flags`, when given, receives the host's kCalculatedText* flags of the text (0 without one).
WideString* NewText(const CalculatedTextContext& context, uint32_t code, uint32_t position, const uint32_t* data,
                    IDrawingStyleAttributes* style, bool a, bool b, uint32_t* flags = nullptr);
WideString* FootnoteNumberText(const CalculatedTextContext& context, uint32_t position, IDrawingStyleAttributes* style,
                               bool a, const UIDRef& frame, bool b);
WideString* FootnoteObjectText(IDrawingStyleAttributes* style, ICalculatedTextObject* footnote, int32_t formValue,
                               bool secondForm, bool placeholder);
WideString* TextVariableText(IDrawingStyleAttributes* style, const OwnedItemRecord* begin, const OwnedItemRecord* end,
                             uint32_t position, bool secondForm);
WideString* PageNumberText(const CalculatedTextContext& context, bool second, const UIDRef& frame,
                           IDrawingStyleAttributes* style);
// The width of the text laid out in the style with the settings (a temporary glyph layout).
double MeasureText(const CalculatedTextContext& context, TQ_Globals* settings, const WideString& text,
                   uint32_t position, IDrawingStyleAttributes* style);
void DeleteText(WideString* text);
// The story a frame shows, with a reference; null when the frame shows none.
ITextModel* QueryFrameStory(const UIDRef& frame);
// The footnote whose own text the story holds (the host's footnote utilities), with a reference
// and in the database; null when the story is no footnote's.
ICalculatedTextObject* QueryFootnoteOfStory(ITextModel* story, IDataBase* database);

}  // namespace CalculatedText
