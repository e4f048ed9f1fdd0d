/*
 * Creates a document's objects and keeps their data. Each object is first made as a boss in the
 * database, which gives it a uid; its record is then stored in one of the document's lists, and
 * the Find methods search those lists by uid. A process-wide map from database to document closes
 * the circle: code that holds only a boss gets its database and uid, reaches the document through
 * Document::Of and then the record. Each story is paired with a chain, which joins its frames and
 * composed lines and answers questions about flow order.
 */
#include "layout/Document.h"

#include "ILegacyDropCap.h"

#include "ICalculatedText.h"
#include "InterfacePtr.h"
#include "layout/DocumentClasses.h"
#include "layout/Lifecycle.h"
#include "text/ComposeScanner.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace host {

namespace {

// Guards the map alone, not the documents in it. A pointer got from the map is good only while its
// document lives.
std::mutex gDocumentsLock;
// A function-local static is built on first use, so a document made during static initialisation
// already finds the map ready. Callers hold gDocumentsLock.
std::map<const IDataBase*, Document*>& Documents() {
    static std::map<const IDataBase*, Document*> documents;
    return documents;
}

}  // namespace

// The pointers lead into the frames' own parcel vectors, so the list must be rebuilt once those
// change. A vertical frame with parcels 1, 2, 3 contributes 3, 2, 1.
std::vector<Parcel*> TextChain::Parcels() const {
    std::vector<Parcel*> parcels;
    for (Frame* frame : frames) {
        std::vector<Parcel>& own = frame->GetParcels();
        // Vertical lines follow one another leftwards, and so do the columns they fill.
        if (frame->vertical) {
            for (auto it = own.rbegin(); it != own.rend(); ++it) parcels.push_back(&*it);
        } else {
            for (Parcel& parcel : own) parcels.push_back(&parcel);
        }
    }
    return parcels;
}

Parcel* TextChain::NextParcel(uint32_t key) const {
    std::vector<Parcel*> parcels = Parcels();
    // Written as i + 1 < size because size - 1 would wrap around for an empty list. The last
    // parcel and an unknown key both give null.
    for (size_t i = 0; i + 1 < parcels.size(); ++i)
        if (parcels[i]->key == key) return parcels[i + 1];
    return nullptr;
}

WaxLine* TextChain::LineAt(int32_t pos) const {
    // The range is half open: a line from 10 to 15 holds positions 10 to 14, and 15 belongs to the
    // line after it.
    for (const WaxLineRef& line : lines)
        if (pos >= line->textStart && pos < line->TextEnd()) return line.get();
    return nullptr;
}

WaxLine* TextChain::LineBefore(int32_t pos) const {
    WaxLine* before = nullptr;
    for (const WaxLineRef& line : lines)
        if (line->TextEnd() <= pos) before = line.get();
    return before;
}

Document::Document(std::string name) : fName(std::move(name)) {
    {
        // Registered before the first object is made, so that an implementation can find the
        // document from then on. The block ends the lock before NewUID, because Document::Of takes
        // the same mutex and it is not recursive.
        std::lock_guard lock(gDocumentsLock);
        Documents()[&fDataBase] = this;
    }
    fFootnoteOptions = NewUID(kFootnoteOptionsBoss);
    fDataBase.SetFootnoteOptionsUID(fFootnoteOptions);
}

Document::~Document() {
    // Responders hear of the closing while the database and its objects still live.
    SignalDocumentClosed(UIDRef(&fDataBase, DataBase::kRootUID));
    // Taken only after the signal, so responders can still look the document up. Members are
    // destroyed after this body, so the map entry is gone before the database is.
    std::lock_guard lock(gDocumentsLock);
    Documents().erase(&fDataBase);
}

Document* Document::Of(const IDataBase* database) {
    std::lock_guard lock(gDocumentsLock);
    auto it = Documents().find(database);
    return it == Documents().end() ? nullptr : it->second;
}

// The reference is held just long enough to read the uid; from then on the document refers to the
// object by uid.
VXUID Document::NewUID(VXClassID classID) {
    InterfacePtr<IVXUnknown> object(fDataBase.NewObject(classID, IID_IBOSS));
    return GetUIDRef(object.get()).GetUID();
}

Story& Document::NewStory() {
    // The strand and the chain are in place before the signal, so a responder can already find the
    // story and its chain by uid.
    Story& story = AddStory(NewUID(kStoryBoss));
    // The responders add their strands (the composition module its table strand).
    SignalNewStory(UIDRef(&fDataBase, story.GetUID()));
    return story;
}

Story* Document::LoadStory(VXUID uid) {
    InterfacePtr<IVXUnknown> boss(fDataBase.NewObjectAt(uid, kStoryBoss, IID_IBOSS));
    return boss ? &AddStory(uid) : nullptr;
}

// Stories and chains are held through unique_ptr, so the Story pointer in the chain and the
// references handed out stay valid when the vectors grow.
Story& Document::AddStory(VXUID uid) {
    fStories.push_back(std::make_unique<Story>(&fDataBase, uid));
    Story& story = *fStories.back();
    // Every story keeps its paragraphs in a strand of its own.
    auto* paragraphs = new ParagraphStrand(story);
    story.AddStrand(kParagraphStrandClass, paragraphs);
    // Gives up the reference the strand was created with, leaving the strand to the story.
    paragraphs->Release();
    auto chain = std::make_unique<TextChain>();
    chain->story = &story;
    fChains.push_back(std::move(chain));
    return story;
}

Page& Document::NewPage(PageSide side, bool master) {
    auto page = std::make_unique<Page>();
    page->uid = NewUID(master ? kMasterPageBoss : kPageBoss);
    page->side = side;
    page->isMaster = master;
    // Counted before the new page is added, and masters are left out: after two ordinary pages and
    // one master, the next ordinary page is number 3.
    if (!master)
        page->number = 1 + static_cast<int32_t>(std::count_if(fPages.begin(), fPages.end(),
                                                              [](const auto& p) { return !p->isMaster; }));
    fPages.push_back(std::move(page));
    return *fPages.back();
}

Frame& Document::NewFrame(Page& page, const Rect& bounds, int columns, double gutter) {
    VXUID uid = NewUID(kTextFrameBoss);
    fFrames.push_back(std::make_unique<Frame>(uid, &page, bounds, columns, gutter, fNextParcelKey));
    // Keeps parcel keys unique across the document: a first frame of three parcels takes up 1 to 3
    // and the next frame starts at 4. Counting from 1 leaves 0 free to mean no parcel.
    fNextParcelKey += static_cast<uint32_t>(fFrames.back()->GetParcels().size());
    return *fFrames.back();
}

void Document::AddToChain(Story& story, Frame& frame) {
    if (TextChain* chain = GetChain(story)) chain->frames.push_back(&frame);
}

InlineGraphic& Document::NewInlineGraphic(Story& story, int32_t pos, double width, double height) {
    InlineGraphic graphic;
    graphic.uid = NewUID(kInlineGraphicBoss);
    graphic.width = width;
    graphic.height = height;
    // The anchor character of an inline object.
    story.Insert(pos, u"\uFFFC");
    // Recorded after the insertion, so that pos is the place of the anchor character itself.
    story.AddOwnedItem(OwnedItemInfo{pos, graphic.uid, OwnedItemInfo::kInlineGraphicKind});
    fInlineGraphics.push_back(graphic);
    // Refers into a vector of values, so it holds only until the next inline graphic is added.
    return fInlineGraphics.back();
}

CalculatedObject& Document::NewFootnote(Story& story, int32_t pos, std::u16string number, std::u16string second) {
    // textStory stays kInvalidUID here; FindFootnoteOfStory can find the footnote only once that
    // field has been set.
    CalculatedObject object{NewUID(kFootnoteBoss), std::move(number), std::move(second)};
    story.Insert(pos, u"\u0004");
    story.AddOwnedItem(OwnedItemInfo{pos, object.uid, kOwnedFootnoteKind});
    fCalculatedObjects.push_back(std::move(object));
    return fCalculatedObjects.back();
}

CalculatedObject& Document::NewTextVariable(Story& story, int32_t pos, std::u16string text, std::u16string second) {
    CalculatedObject object{NewUID(kTextVariableBoss), std::move(text), std::move(second)};
    story.Insert(pos, u"\u0018");
    story.AddOwnedItem(OwnedItemInfo{pos, object.uid, kOwnedTextVariableKind});
    fCalculatedObjects.push_back(std::move(object));
    return fCalculatedObjects.back();
}

LegacyDropCap& Document::NewLegacyDropCap(Story& story, int32_t pos, uint32_t parcelKey, const Rect& bounds) {
    LegacyDropCap dropCap{NewUID(kLegacyDropCapClass), parcelKey, bounds};
    // The class id doubles as the owned item's kind, which is how the anchor is told from those of
    // other objects.
    story.AddOwnedItem(OwnedItemInfo{pos, dropCap.uid, kLegacyDropCapClass});
    fLegacyDropCaps.push_back(dropCap);
    return fLegacyDropCaps.back();
}

const LegacyDropCap* Document::FindLegacyDropCap(VXUID uid) const {
    for (const LegacyDropCap& dropCap : fLegacyDropCaps)
        if (dropCap.uid == uid) return &dropCap;
    return nullptr;
}

bool Document::DeleteLegacyDropCap(VXUID uid) {
    const auto at = std::find_if(fLegacyDropCaps.begin(), fLegacyDropCaps.end(),
                                 [uid](const LegacyDropCap& d) { return d.uid == uid; });
    if (at == fLegacyDropCaps.end()) return false;
    // From here on FindLegacyDropCap gives null for the uid, so the object's geometry answers 0
    // and a second deletion answers false.
    fLegacyDropCaps.erase(at);
    return true;
}

bool Document::LoadLegacyDropCap(const LegacyDropCap& dropCap) {
    // Restores the boss and the record but adds no owned item to a story; a taken uid leaves the
    // list as it was.
    InterfacePtr<IVXUnknown> boss(fDataBase.NewObjectAt(dropCap.uid, kLegacyDropCapClass, IID_IBOSS));
    if (!boss) return false;
    fLegacyDropCaps.push_back(dropCap);
    return true;
}

const CalculatedObject* Document::FindCalculatedObject(VXUID uid) const {
    for (const CalculatedObject& object : fCalculatedObjects)
        if (object.uid == uid) return &object;
    return nullptr;
}

VXUID Document::FindFootnoteOfStory(VXUID story) const {
    // Text variables, and footnotes without a text, carry kInvalidUID as their textStory. Without
    // the first test, asking for kInvalidUID would match one of them.
    for (const CalculatedObject& object : fCalculatedObjects)
        if (story != kInvalidUID && object.textStory == story) return object.uid;
    return kInvalidUID;
}

TextChain* Document::GetChain(const Story& story) {
    // Matches by address, so a story of another document finds no chain here.
    for (auto& chain : fChains)
        if (chain->story == &story) return chain.get();
    return nullptr;
}

Story* Document::FindStory(VXUID uid) const {
    for (const auto& story : fStories)
        if (story->GetUID() == uid) return story.get();
    return nullptr;
}

Frame* Document::FindFrame(VXUID uid) const {
    for (const auto& frame : fFrames)
        if (frame->GetUID() == uid) return frame.get();
    return nullptr;
}

Page* Document::FindPage(VXUID uid) const {
    for (const auto& page : fPages)
        if (page->uid == uid) return page.get();
    return nullptr;
}

Parcel* Document::FindParcel(uint32_t key) const {
    // 0 is the key of no parcel. The search covers frames outside any chain too.
    if (key == 0) return nullptr;
    for (const auto& frame : fFrames)
        for (Parcel& parcel : frame->GetParcels())
            if (parcel.key == key) return &parcel;
    return nullptr;
}

const InlineGraphic* Document::FindInlineGraphic(VXUID uid) const {
    for (const InlineGraphic& graphic : fInlineGraphics)
        if (graphic.uid == uid) return &graphic;
    return nullptr;
}

uint32_t Document::AddCharacterStyle(CharacterStyle style) {
    fCharacterStyles.push_back(std::move(style));
    // The size after the push is the id: the first style gets 1 and sits at index 0.
    return static_cast<uint32_t>(fCharacterStyles.size());
}

const CharacterStyle* Document::FindCharacterStyle(uint32_t id) const {
    return id >= 1 && id <= fCharacterStyles.size() ? &fCharacterStyles[id - 1] : nullptr;
}

Document* DocumentOfObject(IVXUnknown* object, VXUID* uid) {
    const UIDRef ref = GetUIDRef(object);
    // Written even when no document is found, so a caller must judge by the returned pointer and
    // not by the uid.
    if (uid) *uid = ref.GetUID();
    return Document::Of(ref.GetDataBase());
}

Story* StoryOfObject(IVXUnknown* object) {
    VXUID uid = kInvalidUID;
    Document* document = DocumentOfObject(object, &uid);
    return document ? document->FindStory(uid) : nullptr;
}

TextChain* ChainOfObject(IVXUnknown* object) {
    VXUID uid = kInvalidUID;
    Document* document = DocumentOfObject(object, &uid);
    Story* story = document ? document->FindStory(uid) : nullptr;
    return story ? document->GetChain(*story) : nullptr;
}

}  // namespace host
