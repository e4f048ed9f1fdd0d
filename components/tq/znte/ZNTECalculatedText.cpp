/*
 * Makes the strings shown for footnote references, page numbers and text variables, and works out
 * the width they take in a line. NewText hands a string to the caller, who frees it with
 * DeleteText, while Build makes one through the same makers, measures it with a glyph layout and
 * deletes it. The makers look up footnotes and variables in the owned items of the helper that the
 * context's settings carry. A context with a composer is on the recompose road; without one,
 * footnote references get no width and no table is marked.
 */
#include "znte/ZNTECalculatedText.h"

#include "ICalculatedText.h"
#include "ICompositionUtils.h"
#include "IDataBase.h"
#include "ITextAttributes.h"
#include "InterfacePtr.h"
#include "TEInterfaces.h"
#include "UtilsBoss.h"
#include "composer/TQComposer.h"
#include "composer/TQGlobals.h"
#include "composer/TQTable.h"
#include "node/TextRun.h"
#include "shaping/TQGlyphLayout.h"
#include "znte/ZNTEConvert.h"
#include "znte/ZNTEDrawingStyle.h"

#include <vector>

namespace {

template <class I>
I* QueryUtils(VXInterfaceID iid) {
    return static_cast<I*>(UtilsBoss::QueryUtils(iid));
}

// The style's database, where the owned items' objects live.
IDataBase* DataBaseOf(IDrawingStyleAttributes* style) { return style ? style->GetDataBase() : nullptr; }

int32_t PageNumberKind(IDrawingStyleAttributes* style, uint32_t position, uint32_t data) {
    if (!style) return 0;
    InterfacePtr<IPageNumberAttributes> kind(
        static_cast<IPageNumberAttributes*>(style->QueryInterface(IID_IPAGENUMBERATTRIBUTES)));
    return kind ? kind->GetPageNumberKind(static_cast<int32_t>(position), data) : 0;
}

// The display form of a text in the style, as a new string.
WideString* Display(const WideString& text, IDrawingStyleAttributes* style) {
    // Without the host's display service the text is copied unchanged, so the caller gets a string
    // to delete either way.
    InterfacePtr<ITextDisplayUtils> display(QueryUtils<ITextDisplayUtils>(IID_ITEXTDISPLAYUTILS));
    return new WideString(display ? display->GetDisplayText(text, style) : text);
}

WideString* Translated(const char* key, IDrawingStyleAttributes* style) {
    // A missing display service gives an empty string rather than null, so callers can tell "no
    // text" from "unknown code".
    InterfacePtr<ITextDisplayUtils> display(QueryUtils<ITextDisplayUtils>(IID_ITEXTDISPLAYUTILS));
    return Display(display ? display->GetTranslatedString(key) : WideString(), style);
}

// The request's owned items: the recompose helper's, else the rebuild helper's.
bool OwnedItems(TQ_Globals* settings, const OwnedItemRecord** begin, const OwnedItemRecord** end) {
    *begin = *end = nullptr;
    // Callers ignore the result and use the pointers: both stay null when there are no settings or
    // helper, and FindItem then finds nothing.
    if (!settings) return false;
    if (settings->fRecomposeHelper) {
        *begin = settings->fRecomposeHelper->GetOwnedItemsBegin();
        *end = settings->fRecomposeHelper->GetOwnedItemsEnd();
    } else if (settings->fRebuildHelper) {
        *begin = settings->fRebuildHelper->GetOwnedItemsBegin();
        *end = settings->fRebuildHelper->GetOwnedItemsEnd();
    }
    return *begin && *end && *begin < *end;
}

// The first match in list order wins. A caller with a single kind passes it twice, and a null
// begin ends the search at once.
const OwnedItemRecord* FindItem(const OwnedItemRecord* begin, const OwnedItemRecord* end, uint32_t position,
                                uint32_t kindA, uint32_t kindB) {
    for (const OwnedItemRecord* item = begin; item && item != end; ++item)
        if (item->position == static_cast<int32_t>(position) && (item->kind == kindA || item->kind == kindB)) return item;
    return nullptr;
}

// The frame of a parcel key, through the request in use.
UIDRef FrameOfParcel(const CalculatedTextContext& context, IDrawingStyleAttributes* style, uint32_t parcelKey) {
    // Only the recompose helper resolves the key; the rebuild helper answers with its one parcel
    // whatever the key is. With neither, the UID stays invalid and QueryFrameStory gives null for
    // the frame.
    VXUID uid = kInvalidUID;
    if (TQ_Globals* settings = context.settings) {
        if (settings->fRecomposeHelper) uid = settings->fRecomposeHelper->GetParcelId(parcelKey);
        else if (settings->fRebuildHelper) uid = settings->fRebuildHelper->GetParcelId();
    }
    return UIDRef(DataBaseOf(style), uid);
}

// Takes over the text, which must not be used after the call; a null text measures 0.
double MeasureAndDelete(const CalculatedTextContext& context, WideString* text, uint32_t position,
                        IDrawingStyleAttributes* style) {
    const double width = text ? CalculatedText::MeasureText(context, context.settings, *text, position, style) : 0.0;
    CalculatedText::DeleteText(text);
    return width;
}

}  // namespace

// The composer is itself a TQ_Globals, so both fields point at one object and must be set
// together. Build and FootnoteNumberText test composer to tell the recompose road from the rebuild
// road.
void CalculatedTextContext::SetForRecompose(TQ_Composer* recomposer) {
    composer = recomposer;
    settings = recomposer;
}

namespace CalculatedText {

void DeleteText(WideString* text) { delete text; }

namespace {

WideString* BuildText(const CalculatedTextContext& context, uint32_t code, uint32_t position, const uint32_t* data,
                      IDrawingStyleAttributes* style, bool a, bool b) {
    // Here data holds the frame's UID itself, whereas Build reads its data as a parcel key and
    // resolves it through FrameOfParcel. The two values are not interchangeable.
    const UIDRef frame(DataBaseOf(style), data ? *data : kInvalidUID);
    switch (code) {
        case kFootnoteReference:
            return FootnoteNumberText(context, position, style, a, frame, b);
        case kPageNumber:
            if (style && PageNumberKind(style, position, data ? *data : 0) == kPageNumberTextVariable) {
                const OwnedItemRecord *begin = nullptr, *end = nullptr;
                OwnedItems(context.settings, &begin, &end);
                return TextVariableText(style, begin, end, position, false);
            }
            return PageNumberText(context, false, frame, style);
        case kSecondPageText:
            return PageNumberText(context, true, frame, style);
        default:
            return nullptr;
    }
}

}  // namespace

// Answers null for a code other than the three that BuildText knows; flags, when asked for, is
// then set to 0.
WideString* NewText(const CalculatedTextContext& context, uint32_t code, uint32_t position, const uint32_t* data,
                    IDrawingStyleAttributes* style, bool a, bool b, uint32_t* flags) {
    WideString* text = BuildText(context, code, position, data, style, a, b);
    if (flags) {
        // Whether the text may join a run of half-width characters is the host's to say.
        InterfacePtr<ITextDisplayUtils> display(QueryUtils<ITextDisplayUtils>(IID_ITEXTDISPLAYUTILS));
        *flags = text && display ? display->GetTextFlags(*text, style) : 0;
    }
    return text;
}

double Build(const CalculatedTextContext& context, uint32_t code, const uint32_t* data, uint32_t position,
             IDrawingStyleAttributes* style, double size) {
    const uint32_t value = data ? *data : 0;
    switch (code) {
        case kFootnoteReference: {
            // Passing true for a lets the footnote handler's setting choose the form and mark the
            // table; false for b keeps the ruby test, which is where the placeholder comes from.
            WideString* text =
                FootnoteNumberText(context, position, style, true, FrameOfParcel(context, style, value), false);
            // On the rebuild road the reference takes no width; nor does a placeholder.
            const bool placeholder = text && text->CharCount() == 1 && text->UnitAt(0) == 0xFEFF;
            // The text is built before this test, so it has to be deleted here too.
            if (!context.composer || !text || placeholder) {
                DeleteText(text);
                return 0.0;
            }
            return MeasureAndDelete(context, text, position, style);
        }
        case kPageNumber:
            // Tested before the zero check below, so a text variable is measured from its real
            // text even without a parcel key.
            if (style && PageNumberKind(style, position, value) == kPageNumberTextVariable) {
                const OwnedItemRecord *begin = nullptr, *end = nullptr;
                OwnedItems(context.settings, &begin, &end);
                return MeasureAndDelete(context, TextVariableText(style, begin, end, position, false), position, style);
            }
            // With no parcel key there is no frame to take a page from, so the width is an
            // estimate: size 12 gives 24 here and 48 for the second page text.
            if (value == 0) return size * 2.0;
            return MeasureAndDelete(context, PageNumberText(context, false, FrameOfParcel(context, style, value), style),
                                    position, style);
        case kSecondPageText:
            if (value == 0) return size * 4.0;
            return MeasureAndDelete(context, PageNumberText(context, true, FrameOfParcel(context, style, value), style),
                                    position, style);
        default:
            return 0.0;
    }
}

// Goes from the frame to its story's UID and opens that story in the same database. The caller
// owns the reference returned.
ITextModel* QueryFrameStory(const UIDRef& frame) {
    IDataBase* database = frame.GetDataBase();
    if (!database || frame.GetUID() == kInvalidUID) return nullptr;
    InterfacePtr<IFrameText> text(static_cast<IFrameText*>(database->Instantiate(frame.GetUID(), IID_IFRAMETEXT)));
    const VXUID story = text ? text->GetStoryUID() : kInvalidUID;
    return story == kInvalidUID ? nullptr : static_cast<ITextModel*>(database->Instantiate(story, IID_ITEXTMODEL));
}

ICalculatedTextObject* QueryFootnoteOfStory(ITextModel* story, IDataBase* database) {
    if (!story || !database) return nullptr;
    InterfacePtr<IFootnoteUtils> footnotes(QueryUtils<IFootnoteUtils>(IID_IFOOTNOTEUTILS));
    // The id is opened in the database passed in, so that must be the one the story lives in.
    const VXUID id = footnotes ? footnotes->GetFootnoteOfStory(story) : kInvalidUID;
    return id == kInvalidUID ? nullptr
                             : static_cast<ICalculatedTextObject*>(database->Instantiate(id, IID_ICALCULATEDTEXTOBJECT));
}

WideString* FootnoteNumberText(const CalculatedTextContext& context, uint32_t position, IDrawingStyleAttributes* style,
                               bool a, const UIDRef& frame, bool b) {
    bool secondForm = false;
    TQ_Globals* settings = context.settings;
    if (a && settings && settings->fFootnoteHandler) {
        // Settings 2 and 3 pick the second form, which reaches GetText as a last argument of 1; 4
        // only marks the table, and other values change nothing.
        const uint32_t setting = settings->fFootnoteHandler->GetSetting1();
        if (setting == 2 || setting == 3) secondForm = true;
        // Recorded in the table being composed; the rebuild road composes none.
        if (setting == 4 && context.composer && context.composer->CurrentTable())
            context.composer->CurrentTable()->fFootnoteSetting4 = 1;
    }
    const OwnedItemRecord *begin = nullptr, *end = nullptr;
    OwnedItems(settings, &begin, &end);
    ICalculatedTextObject* footnote = nullptr;
    // The item must sit exactly at the position. If none does, or the style has no database,
    // footnote stays null and the frame is tried below.
    if (const OwnedItemRecord* item = FindItem(begin, end, position, kOwnedFootnoteKind, kOwnedFootnoteKindB)) {
        if (IDataBase* database = DataBaseOf(style))
            footnote = static_cast<ICalculatedTextObject*>(database->Instantiate(item->id, IID_ICALCULATEDTEXTOBJECT));
    }
    bool placeholder = false;
    // Runs before the frame fallback, so only a reference found in the list can become a
    // placeholder; a footnote reached through its frame keeps its number.
    if (footnote && !b && style) {
        // Ruby over a footnote reference leaves the number out.
        InterfacePtr<IRubyAttributes> ruby(static_cast<IRubyAttributes*>(style->QueryInterface(IID_IRUBYATTRIBUTES)));
        placeholder = ruby && ruby->GetHasRuby();
    }
    if (!footnote && frame.GetDataBase()) {
        // Not a reference the request lists: the frame may show a footnote's own text, whose
        // number is its footnote's.
        InterfacePtr<ITextModel> story(QueryFrameStory(frame));
        // The callers in this code build the frame from the style's database, so the story and the
        // footnote id belong to the same one.
        footnote = QueryFootnoteOfStory(story.get(), DataBaseOf(style));
    }
    WideString* text = FootnoteObjectText(style, footnote, footnote ? 1 : 0, secondForm, placeholder);
    // Both ways of finding the footnote leave a reference to give back, and it can go only after
    // the text has been read.
    if (footnote) footnote->Release();
    return text;
}

WideString* FootnoteObjectText(IDrawingStyleAttributes* style, ICalculatedTextObject* footnote, int32_t formValue,
                               bool secondForm, bool placeholder) {
    // Tested before placeholder, so a missing footnote gives the translated notice even when a
    // placeholder is asked for.
    if (!footnote) return Translated("NoFootnoteString", style);
    // A lone U+FEFF is what Build recognises as taking no width; changing the character here means
    // changing that test too.
    if (placeholder) return Display(WideString(std::u16string_view(u"\uFEFF")), style);
    return new WideString(footnote->GetText(style, formValue, secondForm ? 1 : 0));
}

WideString* TextVariableText(IDrawingStyleAttributes* style, const OwnedItemRecord* begin, const OwnedItemRecord* end,
                             uint32_t position, bool secondForm) {
    const OwnedItemRecord* item = FindItem(begin, end, position, kOwnedTextVariableKind, kOwnedTextVariableKind);
    IDataBase* database = DataBaseOf(style);
    InterfacePtr<ICalculatedTextObject> variable(
        item && database ? static_cast<ICalculatedTextObject*>(database->Instantiate(item->id, IID_ICALCULATEDTEXTOBJECT))
                         : nullptr);
    // Covers a missing item, a missing database and an object without the interface alike: the
    // reader sees a translated label instead of a gap.
    if (!variable) return Translated("Text Variable", style);
    return new WideString(variable->GetText(style, 0, secondForm ? 1 : 0));
}

WideString* PageNumberText(const CalculatedTextContext&, bool second, const UIDRef& frame,
                           IDrawingStyleAttributes* style) {
    WideString text;
    InterfacePtr<IPageUtils> pages(QueryUtils<IPageUtils>(IID_IPAGEUTILS));
    // The kind is asked for position 0 and data 0, not for the character being set. Without the
    // page service the text stays empty, and an empty string is returned.
    if (pages) pages->GetPageText(frame.GetDataBase(), frame.GetUID(), style ? PageNumberKind(style, 0, 0) : 0,
                                  second ? 1 : 0, &text);
    return Display(text, style);
}

double MeasureText(const CalculatedTextContext&, TQ_Globals* settings, const WideString& text, uint32_t position,
                   IDrawingStyleAttributes* style) {
    if (!style) return 0.0;
    // The style is borrowed from the caller, hence true where the adapter factory passes false to
    // hand over a reference. Declared before runs and layout, the adapter is destroyed after them.
    ZNTE_DrawingStyle drawingStyle(style, true);
    TE::UTF16String units;
    ZNTEConvert_String(text, units);
    std::vector<TextRun> runs(1, TextRun(&drawingStyle));
    // One run must cover the whole text, counted in code points: a single character stored as a
    // surrogate pair counts 1, not 2.
    runs[0].fCharCount = static_cast<int32_t>(units.CodePointCount());
    TQ_Globals plain;  // a text measured outside any paragraph
    TQ_Globals* used = settings ? settings : &plain;
    TQ_GlyphLayout layout;
    layout.Layout(used, units, runs, position, nullptr, 0, 0, 0, nullptr, nullptr);
    // Done before the positions are read, so that whatever it moves is counted in the width.
    if (used->fComposerKind == 1 && !units.IsEmpty()) layout.ApplyDefaultAki(units, runs, 22, 22);
    if (layout.fGlyphs.empty()) return 0.0;
    // The width is the distance from the first glyph's X to the last one's: 3 and 27 give 24, and
    // a lone glyph gives 0.
    return layout.fGlyphs.back().GetX() - layout.fGlyphs.front().GetX();
}

}  // namespace CalculatedText
