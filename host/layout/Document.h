#pragma once
// A document: its database, stories, pages and text frames, and for every story the chain of
// frames it flows through with the wax lines composed into them.
//
// The document's objects are persistent bosses of its database; the document keeps their data,
// and the bosses' implementations find it through Document::Of (database).

#include "core/DataBase.h"
#include "layout/Layout.h"
#include "layout/TextOptions.h"
#include "layout/WaxLine.h"
#include "text/Story.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

// A story and the frames it flows through, in order, with the lines set into them (in text
// order, which is also parcel order).
struct TextChain {
    Story* story = nullptr;
    std::vector<Frame*> frames;
    std::vector<WaxLineRef> lines;
    // Whether the text of the chain's story did not fit into its frames.
    bool overset = false;

    // The parcels of the chain in flow order.
    std::vector<Parcel*> Parcels() const;
    // The parcel after key in flow order, or null.
    Parcel* NextParcel(uint32_t key) const;
    // The line holding pos, or null.
    WaxLine* LineAt(int32_t pos) const;
    // The last line that ends at or before pos, or null.
    WaxLine* LineBefore(int32_t pos) const;
};

// The document's footnote options.
struct FootnoteSettings {
    int32_t numberingStyle = 0;
    int32_t referencePosition = 0;
};

namespace attributes {
struct TextAttributes;
}

// A character style of the document: what it sets on the attribute object it is applied to, and
// whether that object keeps its font's value list (a variable font's design-axis values).
struct CharacterStyle {
    std::function<void(attributes::TextAttributes&)> apply;
    bool keepsFontValues = true;
};

// A footnote reference or a text variable anchored in a story: its text in the two forms.
struct CalculatedObject {
    VXUID uid = kInvalidUID;
    std::u16string first;
    std::u16string second;
    // The story holding a footnote's own text (none for a text variable, or a footnote without).
    VXUID textStory = kInvalidUID;
};

// A paragraph style: the style it is based on (an index into the document's paragraph styles,
// -1 for none), whether it is the root style, and its own tab-stop attribute (class 6953; null
// when the style sets no tab stops of its own).
struct ParagraphStyle {
    int32_t basedOn = -1;
    bool root = false;
    ObjectRef tabStops;
};

// An inline graphic anchored in a story.
// An inline graphic: kind 1 a graphic set on the baseline; kind 2 a graphic aligned like the
// characters beside it (the Japanese composer aligns its run as it aligns their runs). Its image
// (a PNG file, empty: drawn as a box of its size) is drawn from x offset along the line.
struct InlineGraphic {
    VXUID uid = kInvalidUID;
    int32_t kind = 1;
    double width = 0.0;
    double height = 0.0;
    double xOffset = 0.0;
    std::string image;
};

// A drop cap of the old kind, as documents of older versions hold it: anchored at the paragraph's
// first character, its frame in the parcel of the line it starts in (relative to that line's top
// at the parcel's left).
struct LegacyDropCap {
    VXUID uid = kInvalidUID;
    uint32_t parcelKey = 0;
    Rect bounds;
};

class Document {
public:
    explicit Document(std::string name = {});
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The document whose database this is; null for another database.
    static Document* Of(const IDataBase* database);

    IDataBase* GetDataBase() { return &fDataBase; }
    const std::string& GetName() const { return fName; }

    Story& NewStory();
    // A story read from a file, under its saved uid: it is no new story, so no responder hears of
    // it. Null when the uid is taken.
    Story* LoadStory(VXUID uid);
    Page& NewPage(PageSide side, bool master = false);
    Frame& NewFrame(Page& page, const Rect& bounds, int columns = 1, double gutter = 12.0);
    // Threads the frame onto the end of the story's chain.
    void AddToChain(Story& story, Frame& frame);
    // Anchors a new inline graphic in the story before pos.
    InlineGraphic& NewInlineGraphic(Story& story, int32_t pos, double width, double height);
    // Anchors a footnote reference (U+0004) whose number reads `number` (`second` in the second
    // form) in the story before pos.
    CalculatedObject& NewFootnote(Story& story, int32_t pos, std::u16string number, std::u16string second = {});
    // Anchors a text variable (a page-number character U+0018 whose style takes page-number kind
    // 3) with its text in the story before pos.
    CalculatedObject& NewTextVariable(Story& story, int32_t pos, std::u16string text, std::u16string second = {});
    const CalculatedObject* FindCalculatedObject(VXUID uid) const;
    // The footnote whose own text the story holds; kInvalidUID when it is no footnote's.
    VXUID FindFootnoteOfStory(VXUID story) const;
    // An old drop cap at pos (no character is inserted: its characters are the paragraph's).
    LegacyDropCap& NewLegacyDropCap(Story& story, int32_t pos, uint32_t parcelKey, const Rect& bounds);
    const LegacyDropCap* FindLegacyDropCap(VXUID uid) const;
    const std::vector<LegacyDropCap>& GetLegacyDropCaps() const { return fLegacyDropCaps; }
    // Deletes the old drop cap's object (its anchor stays in the story's owned items until the
    // story lets go of it); false when there is none.
    bool DeleteLegacyDropCap(VXUID uid);
    // Puts back an old drop cap read from a file, under its uid.
    bool LoadLegacyDropCap(const LegacyDropCap& dropCap);

    TextChain* GetChain(const Story& story);
    Story* FindStory(VXUID uid) const;
    Frame* FindFrame(VXUID uid) const;
    Page* FindPage(VXUID uid) const;
    Parcel* FindParcel(uint32_t key) const;
    const InlineGraphic* FindInlineGraphic(VXUID uid) const;
    // Adds a character style and answers its id (ids count from 1; 0 names no style).
    uint32_t AddCharacterStyle(CharacterStyle style);
    // The style of the id, or null.
    const CharacterStyle* FindCharacterStyle(uint32_t id) const;
    const std::vector<std::unique_ptr<Story>>& GetStories() const { return fStories; }
    // Paragraph styles, by index.
    int32_t AddParagraphStyle(ParagraphStyle style);
    const std::vector<ParagraphStyle>& GetParagraphStyles() const { return fParagraphStyles; }
    // Gives the paragraphs that [pos, pos + count) touches the style.
    void SetParagraphStyle(Story& story, int32_t pos, int32_t count, int32_t style);

    FootnoteSettings footnotes;
    TextOptionSettings textOptions;
    DocumentTextOptions& GetTextOptionObjects() { return fTextOptionObjects; }
    VXUID GetFootnoteOptionsUID() const { return fFootnoteOptions; }

private:
    VXUID NewUID(VXClassID classID);
    // The story of a boss already made under uid, with its paragraph strand and its chain.
    Story& AddStory(VXUID uid);

    std::string fName;
    DataBase fDataBase;
    std::vector<std::unique_ptr<Story>> fStories;
    std::vector<std::unique_ptr<Page>> fPages;
    std::vector<std::unique_ptr<Frame>> fFrames;
    std::vector<std::unique_ptr<TextChain>> fChains;
    std::vector<InlineGraphic> fInlineGraphics;
    std::vector<CalculatedObject> fCalculatedObjects;
    std::vector<LegacyDropCap> fLegacyDropCaps;
    std::vector<CharacterStyle> fCharacterStyles;  // id k at k - 1
    std::vector<ParagraphStyle> fParagraphStyles;
    VXUID fFootnoteOptions = kInvalidUID;
    DocumentTextOptions fTextOptionObjects{textOptions};
    uint32_t fNextParcelKey = 1;
};

// The document of a persistent object's database (null for another object), and in uid the
// object's uid.
Document* DocumentOfObject(IVXUnknown* object, VXUID* uid = nullptr);
// The story whose boss the object is, and its chain; null for any other object.
Story* StoryOfObject(IVXUnknown* object);
TextChain* ChainOfObject(IVXUnknown* object);

}  // namespace host
