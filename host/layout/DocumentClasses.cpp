// The implementations of the document's persistent objects. Each finds its data in the document
// that owns its boss's database.

#include "layout/DocumentClasses.h"

#include "bullets/BulletNumberText.h"

#include "CVXUnknown.h"
#include "CmdUtils.h"
#include "ICalculatedText.h"
#include "ILegacyDropCap.h"
#include "IComposeAttributes.h"
#include "IComposeScanner.h"
#include "IDocumentObjects.h"
#include "InterfacePtr.h"
#include "VXClassIDs.h"
#include "core/HostImplementation.h"
#include "core/ObjectModel.h"
#include "layout/Document.h"
#include "layout/Lifecycle.h"

#include <atomic>

namespace host {
namespace {

// The document and uid of the boss behind an implementation.
struct Owner {
    // Null when the boss belongs to no document's database; the methods below test it before they
    // use the uid.
    Document* document = nullptr;
    VXUID uid = kInvalidUID;
};

// Looked up afresh on each call, so an implementation holds no pointer that could outlive the
// document or its record.
Owner OwnerOf(IVXUnknown* boss) {
    UIDRef ref = GetUIDRef(boss);
    return Owner{Document::Of(ref.GetDataBase()), ref.GetUID()};
}

// Sits on the document's root boss and is asked about a page by uid, so the uid of its own boss
// plays no part.
class SpreadRoot final : public CVXUnknown<ISpreadRoot> {
public:
    using CVXUnknown::CVXUnknown;
    // The composers read 0 as a page whose spine is at its right edge (a left-hand page, or one
    // without a side) and any other side as a right-hand page: "towards the spine" turns into
    // right or left by that.
    uint32_t GetPageSide(VXUID pageUID) const override {
        Owner owner = OwnerOf(GetBoss());
        const Page* page = owner.document ? owner.document->FindPage(pageUID) : nullptr;
        // An unknown page, like a page without a side, falls to 0 and is read as a left-hand page.
        return page && page->side == PageSide::kRight ? 2u : 0u;
    }
};

// Reads the document's footnote settings at each call, so a change to them shows at once. Without
// a document both answers are 0.
class FootnoteOptions final : public CVXUnknown<IFootnoteOptions> {
public:
    using CVXUnknown::CVXUnknown;
    int32_t GetNumberingStyle() const override {
        Owner owner = OwnerOf(GetBoss());
        return owner.document ? owner.document->footnotes.numberingStyle : 0;
    }
    int32_t GetReferencePosition() const override {
        Owner owner = OwnerOf(GetBoss());
        return owner.document ? owner.document->footnotes.referencePosition : 0;
    }
};

// Shared by ordinary and master pages. The parent is the database's root object, which puts a page
// directly below the root in the hierarchy.
class PageHierarchy final : public CVXUnknown<IHierarchy> {
public:
    using CVXUnknown::CVXUnknown;
    VXUID GetParentUID() const override {
        IDataBase* database = GetDataBase(GetBoss());
        return database ? database->GetRootUID() : kInvalidUID;
    }
};

// Has no methods of its own: the presence of the interface is the information. The master page
// class carries it and the ordinary page class does not.
class MasterPage final : public CVXUnknown<IMasterPage> {
public:
    using CVXUnknown::CVXUnknown;
};

class FrameHierarchy final : public CVXUnknown<IHierarchy> {
public:
    using CVXUnknown::CVXUnknown;
    VXUID GetParentUID() const override {
        Owner owner = OwnerOf(GetBoss());
        const Frame* frame = owner.document ? owner.document->FindFrame(owner.uid) : nullptr;
        // A frame's parent is the page it was made on; an unknown frame or one without a page
        // gives kInvalidUID, which ends a walk up the hierarchy.
        return frame && frame->GetPage() ? frame->GetPage()->uid : kInvalidUID;
    }
};

class FrameTransform final : public CVXUnknown<IGeometryTransform> {
public:
    using CVXUnknown::CVXUnknown;
    // Applies the frame's vertical scale and leaves the horizontal one at 1. When the frame is not
    // found the matrix is not touched, so the caller must pass one that is already initialised.
    void GetTransform(VXMatrix& matrix) const override {
        Owner owner = OwnerOf(GetBoss());
        const Frame* frame = owner.document ? owner.document->FindFrame(owner.uid) : nullptr;
        if (frame) matrix.Scale(1.0, frame->yScale);
    }
};

// Answers from the document's inline graphic record of the same uid. Without a record, the methods
// answer 0.
class InlineObject final : public CVXUnknown<IInlineObject> {
public:
    using CVXUnknown::CVXUnknown;
    bool16 IsInlineGraphic() const override {
        const InlineGraphic* g = Find();
        // True for kind 1 alone. A graphic of kind 2 has a record and a geometry as well but
        // answers 0 here, so callers tell it apart by GetKind.
        return g && g->kind == 1 ? 1 : 0;
    }
    int32_t GetKind() const override {
        const InlineGraphic* g = Find();
        return g ? g->kind : 0;
    }
    // The size is the stored one whatever is passed as the first argument. Each output may be null
    // when it is not wanted, and none is written when the answer is 0.
    bool16 GetGeometry(VXReal, VXReal* width, VXReal* height, VXReal* xOffset) override {
        const InlineGraphic* g = Find();
        if (!g) return 0;
        if (width) *width = g->width;
        if (height) *height = g->height;
        if (xOffset) *xOffset = g->xOffset;
        return 1;
    }

private:
    const InlineGraphic* Find() const {
        Owner owner = OwnerOf(GetBoss());
        return owner.document ? owner.document->FindInlineGraphic(owner.uid) : nullptr;
    }
};

// The page that owns a page item: the first page up its hierarchy.
class PageOwnerUtils final : public CVXUnknown<IPageOwnerUtils> {
public:
    using CVXUnknown::CVXUnknown;
    // For a frame the first round finds no page under its uid and moves to its parent, and the
    // second round finds that parent to be a page. An item that is itself a page is its own
    // answer.
    VXUID GetOwnerPageUID(IHierarchy* item) override {
        IDataBase* database = GetDataBase(item);
        Document* document = Document::Of(database);
        if (!document || !item) return kInvalidUID;
        VXUID uid = GetUIDRef(item).GetUID();
        // Walk up the hierarchy (bounded: a page item is never deeper than its spread).
        for (int depth = 0; depth < 16 && uid != kInvalidUID; ++depth) {
            if (document->FindPage(uid)) return uid;
            InterfacePtr<IHierarchy> up(
                static_cast<IHierarchy*>(database->Instantiate(uid, IID_IHIERARCHY)));
            // An object without a hierarchy interface ends the walk, and the item then counts as
            // having no page.
            if (!up) break;
            uid = up->GetParentUID();
        }
        return kInvalidUID;
    }
};

// A footnote reference or a text variable: its text in the form asked for.
class CalculatedTextObject final : public CVXUnknown<ICalculatedTextObject> {
public:
    using CVXUnknown::CVXUnknown;
    WideString GetText(IVXUnknown*, int32_t, bool16 secondForm) const override {
        Owner owner = OwnerOf(GetBoss());
        const CalculatedObject* object = owner.document ? owner.document->FindCalculatedObject(owner.uid) : nullptr;
        if (!object) return {};
        // An empty second form means that none was given, so the first form stands in for it.
        return WideString(secondForm && !object->second.empty() ? object->second : object->first);
    }
};

// Takes the largest value that still fits, again and again. The table must stay in descending
// order with the subtractive pairs in it: 1994 gives m, cm, xc, iv, so mcmxciv. Zero and negative
// numbers give an empty text.
std::u16string RomanNumeral(int32_t n, bool upper) {
    static const struct {
        int value;
        const char* digits;
    } kDigits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                   {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},   {4, "iv"},  {1, "i"}};
    std::u16string out;
    for (const auto& d : kDigits)
        for (; n >= d.value; n -= d.value)
            for (const char* c = d.digits; *c; ++c) out.push_back(static_cast<char16_t>(upper ? *c - 'a' + 'A' : *c));
    return out;
}

// The page utilities: the texts of a frame's page (its number in the kind asked for, Arabic
// digits or Roman numerals for kinds 1 and 2, or its section marker) and a story's owned items.
class PageUtils final : public CVXUnknown<IPageUtils> {
public:
    using CVXUnknown::CVXUnknown;
    void GetOwnedItems(ITextModel* model, int32_t position, int32_t count, std::vector<OwnedItemInfo>& out) override {
        // Cleared before the story is looked up, so a caller never sees items left from an earlier
        // call, even when the model is no story.
        out.clear();
        Story* story = StoryOfObject(model);
        if (!story) return;
        // The range is half open: position 4 with count 3 takes the items at 4, 5 and 6. A count
        // of 0 gives nothing.
        for (const OwnedItemInfo& item : story->GetOwnedItems())
            if (item.fPosition >= position && item.fPosition < position + count) out.push_back(item);
    }
    bool16 GetPageText(IDataBase* database, VXUID frame, int32_t kind, bool16 second, WideString* out) override {
        Document* document = Document::Of(database);
        const Frame* f = document ? document->FindFrame(frame) : nullptr;
        const Page* page = f ? f->GetPage() : nullptr;
        // Without a page there is no text to give; the answer is 0 and out keeps its old value.
        if (!page || !out) return 0;
        // The second form is the section marker whatever kind is asked for. Roman numerals are
        // capped at 3999, as larger numbers would need more than three m's in a row; a page number
        // of 0 or below has no Roman form and drops to the Arabic branch.
        if (second) {
            *out = WideString(page->section);
        } else if ((kind == kPageNumberUpperRoman || kind == kPageNumberLowerRoman) && page->number > 0) {
            *out = WideString(RomanNumeral(std::min(page->number, 3999), kind == kPageNumberUpperRoman));
        } else {
            // The digits and a minus sign are ASCII, so widening them one by one yields correct
            // UTF-16.
            const std::string digits = std::to_string(page->number);
            *out = WideString(std::u16string(digits.begin(), digits.end()));
        }
        return 1;
    }
};

// Calculated texts show as they are; the translated strings are the host's English ones.
class TextDisplayUtils final : public CVXUnknown<ITextDisplayUtils> {
public:
    using CVXUnknown::CVXUnknown;
    WideString GetDisplayText(const WideString& text, IVXUnknown*) override { return text; }
    WideString GetTranslatedString(const char* key) override {
        const std::string k = key ? key : "";
        if (k == "NoFootnoteString") return WideString(std::u16string_view(u"#"));
        if (k == "Text Variable") return WideString(std::u16string_view(u"<Text Variable>"));
        // A key without a translation comes back as its own text, and a null key as an empty one.
        // The widening by character suits ASCII keys.
        return WideString(std::u16string(k.begin(), k.end()));
    }
    // By what the text shows: Arabic digits join a run as digits; Roman numerals, letters and
    // other printable ASCII join as characters that are not digits; a space or any wider
    // character (a text variable's words, a CJK section marker) keeps the whole text out. The
    // zero-width placeholder of a footnote under ruby counts for nothing.
    uint32_t GetTextFlags(const WideString& text, IVXUnknown*) override {
        // Starts as joinable digits and is only ever made stricter. "12" ends with 0, "xiv" with
        // kCalculatedTextNotADigit, and "A 1" leaves at the space with kCalculatedTextCannotJoin.
        // An empty text gives 0.
        uint32_t flags = 0;
        for (size_t i = 0; i < text.UnitCount(); ++i) {
            const char16_t u = text.UnitAt(i);
            if (u == 0xFEFF || (u >= u'0' && u <= u'9')) continue;
            if (u > 0x20 && u < 0x7F) flags |= kCalculatedTextNotADigit;
            else return kCalculatedTextCannotJoin;
        }
        return flags;
    }
};

// The footnotes' utilities: the footnote whose own text a story holds.
class FootnoteUtils final : public CVXUnknown<IFootnoteUtils> {
public:
    using CVXUnknown::CVXUnknown;
    VXUID GetFootnoteOfStory(ITextModel* model) override {
        VXUID story = kInvalidUID;
        Document* document = model ? DocumentOfObject(model, &story) : nullptr;
        // The uid is first checked to be a story of this document, so a model on another kind of
        // object gives kInvalidUID.
        return document && document->FindStory(story) ? document->FindFootnoteOfStory(story) : kInvalidUID;
    }
};

// Keeps the bullet and number texts of a story's paragraphs current: the numbers follow their
// lists and levels as paragraphs come and go. The updates are counted too.
class BulletNumberUtils final : public CVXUnknown<IBulletNumberUtils> {
public:
    using CVXUnknown::CVXUnknown;
    void UpdateNumbering(IVXUnknown* composeScanner, int32_t pos, int32_t) override {
        // Counted before the scanner is asked for, so the counter records calls, including those
        // that find no scanner and change nothing.
        ++numberingUpdates;
        InterfacePtr<::IComposeScanner> scanner(composeScanner, IID_ICOMPOSESCANNER);
        // The host:: prefix is needed: inside the class the plain name means this method, which
        // would hide the free function that does the work.
        if (scanner) host::UpdateNumbering(*scanner, pos);
    }
    void UpdateBulletText(IVXUnknown* composeScanner, int32_t pos, int32_t) override {
        ++bulletUpdates;
        InterfacePtr<::IComposeScanner> scanner(composeScanner, IID_ICOMPOSESCANNER);
        if (scanner) host::UpdateBulletText(*scanner, pos);
    }
    // Hands back the generated text at pos and counts as no update. The last two arguments are not
    // used; without a scanner the text is empty.
    WideString GetBulletNumberText(IVXUnknown* composeScanner, int32_t pos, int32_t, int32_t) override {
        InterfacePtr<::IComposeScanner> scanner(composeScanner, IID_ICOMPOSESCANNER);
        return scanner ? host::GeneratedText(*scanner, pos) : WideString();
    }
    // Static, so one pair of counters serves all instances and documents, and atomic because calls
    // may come from several threads. The free functions at the end of the file read them.
    static inline std::atomic<int> numberingUpdates{0};
    static inline std::atomic<int> bulletUpdates{0};
};

// A story's owned items as a strand.
class OwnedItemStrand final : public CVXUnknown<IOwnedItemStrand> {
public:
    using CVXUnknown::CVXUnknown;
    // Gives the item at pos and the distance to the next item, or to the story's end, so that a
    // caller can step from item to item. With items at 3 and 8 in a story of length 20, pos 3
    // gives the item and 5, pos 5 gives no item and 3, and pos 9 gives no item and 11.
    bool16 GetItemAt(int32_t pos, VXUID* uid, VXClassID* kind, int32_t* runLength) const override {
        Story* story = StoryOfObject(GetBoss());
        const OwnedItemInfo* item = nullptr;
        int32_t next = story ? story->GetLength() : 0;
        if (story)
            for (const OwnedItemInfo& o : story->GetOwnedItems()) {
                // When several items share a position, the first in the list is the one reported.
                if (o.fPosition == pos && !item) item = &o;
                // Stopping at the first later item relies on the list being ordered by position;
                // otherwise the run could reach past a nearer item.
                if (o.fPosition > pos) {
                    next = o.fPosition;
                    break;
                }
            }
        if (uid) *uid = item ? item->fUID : kInvalidUID;
        if (kind) *kind = item ? item->fKind : 0;
        // The outputs are filled in even when there is no item. A pos beyond the end would give a
        // negative run, which is held at 0.
        if (runLength) *runLength = std::max(0, next - pos);
        return item ? 1 : 0;
    }
    void RemoveItemAt(int32_t pos) override {
        // Concerns the story's anchor only; the object behind it is deleted separately, through
        // the command that its IOwnedItemDelete supplies.
        if (Story* story = StoryOfObject(GetBoss())) story->RemoveOwnedItem(pos);
    }
};

// Reads the drop cap's record in the document, so once the record has been deleted the object has
// no bounds any more.
class LegacyDropCapGeometry final : public CVXUnknown<ILegacyDropCapGeometry> {
public:
    using CVXUnknown::CVXUnknown;
    bool16 GetBounds(uint32_t parcelKey, VXReal* left, VXReal* top, VXReal* right, VXReal* bottom) const override {
        Owner owner = OwnerOf(GetBoss());
        const LegacyDropCap* d = owner.document ? owner.document->FindLegacyDropCap(owner.uid) : nullptr;
        // Bounds are given for the one parcel the drop cap stands in. Key 0 is refused separately,
        // because a record that was never placed has parcelKey 0 and would otherwise match it.
        if (!d || d->parcelKey != parcelKey || parcelKey == 0) return 0;
        if (left) *left = d->bounds.left;
        if (top) *top = d->bounds.top;
        if (right) *right = d->bounds.right;
        if (bottom) *bottom = d->bounds.bottom;
        return 1;
    }
};

class LegacyDropCapDelete final : public CVXUnknown<IOwnedItemDelete> {
public:
    using CVXUnknown::CVXUnknown;
    // Only prepares the deletion: it makes the command and names this boss as its item. Nothing is
    // deleted until the command's Do runs.
    ICommand* QueryDeleteCommand() override {
        ICommand* command = CmdUtils::CreateCommand(kLegacyDropCapDeleteCmdBoss);
        InterfacePtr<ICommandItemList> items(command, IID_ICOMMANDITEMLIST);
        if (items) items->SetItem(GetBoss());
        return command;
    }
};

class CommandOption final : public CVXUnknown<IBoolData> {
public:
    using CVXUnknown::CVXUnknown;
    void Set(bool16 value) override { fValue = value; }
    bool16 Get() const override { return fValue; }

private:
    // Holds the option's default of 1 until Set is called.
    bool16 fValue = 1;
};

// Deletes an old drop cap's object. Its option 1 (the default) would also take its characters
// with it; the stand-in keeps the text either way.
class LegacyDropCapDeleteCommand final : public CVXUnknown<ICommand> {
public:
    using CVXUnknown::CVXUnknown;
    // Returns 0 for success and 1 for failure. The item list is an interface of the command's own
    // boss, and the drop cap to delete must have been set there first. Running it again for the
    // same drop cap fails, since the record is gone.
    int32_t Do() override {
        InterfacePtr<ICommandItemList> items(this, IID_ICOMMANDITEMLIST);
        if (!items || !items->GetItem()) return 1;
        Owner owner = OwnerOf(items->GetItem());
        return owner.document && owner.document->DeleteLegacyDropCap(owner.uid) ? 0 : 1;
    }
};

// From here on the classes above are tied to their implementation ids, and the ids to bosses. An
// InterfaceAddition extends a boss by one interface, while a ClassDefinition names a boss together
// with its list of interfaces. Objects at namespace scope are initialised in the order they are
// written within a file.
HostImplementation<SpreadRoot> kSpreadRootImpl{kHostSpreadRootImpl, "HostSpreadRoot"};
HostImplementation<FootnoteOptions> kFootnoteOptionsImpl{kHostFootnoteOptionsImpl,
                                                         "HostFootnoteOptions"};
HostImplementation<PageHierarchy> kPageHierarchyImpl{kHostPageHierarchyImpl, "HostPageHierarchy"};
HostImplementation<MasterPage> kMasterPageImpl{kHostMasterPageImpl, "HostMasterPage"};
HostImplementation<FrameHierarchy> kFrameHierarchyImpl{kHostFrameHierarchyImpl,
                                                       "HostFrameHierarchy"};
HostImplementation<FrameTransform> kFrameTransformImpl{kHostFrameTransformImpl,
                                                       "HostFrameTransform"};
HostImplementation<InlineObject> kInlineObjectImpl{kHostInlineObjectImpl, "HostInlineObject"};
HostImplementation<PageOwnerUtils> kPageOwnerUtilsImpl{kHostPageOwnerUtilsImpl,
                                                       "HostPageOwnerUtils"};
HostImplementation<BulletNumberUtils> kBulletNumberUtilsImpl{kHostBulletNumberUtilsImpl,
                                                             "HostBulletNumberUtils"};

HostImplementation<CalculatedTextObject> kCalculatedTextObjectImpl{kHostCalculatedTextObjectImpl,
                                                                   "HostCalculatedTextObject"};
HostImplementation<PageUtils> kPageUtilsImpl{kHostPageUtilsImpl, "HostPageUtils"};
HostImplementation<TextDisplayUtils> kTextDisplayUtilsImpl{kHostTextDisplayUtilsImpl, "HostTextDisplayUtils"};
// The utilities sit on the shared utilities boss, which belongs to no one document. That is why
// their methods take a database, a model or an item and find the document from it.
InterfaceAddition kPageUtils{kUtilsBoss, IID_IPAGEUTILS, kHostPageUtilsImpl};
InterfaceAddition kTextDisplay{kUtilsBoss, IID_ITEXTDISPLAYUTILS, kHostTextDisplayUtilsImpl};
HostImplementation<FootnoteUtils> kFootnoteUtilsImpl{kHostFootnoteUtilsImpl, "HostFootnoteUtils"};
InterfaceAddition kFootnoteUtils{kUtilsBoss, IID_IFOOTNOTEUTILS, kHostFootnoteUtilsImpl};
// Footnotes and text variables share one implementation, because the document keeps both in the
// same list and the uid alone picks the record.
ClassDefinition kFootnoteClass{kFootnoteBoss, "kFootnoteBoss",
                               {{IID_ICALCULATEDTEXTOBJECT, kHostCalculatedTextObjectImpl}}};
ClassDefinition kTextVariableClass{kTextVariableBoss, "kTextVariableBoss",
                                   {{IID_ICALCULATEDTEXTOBJECT, kHostCalculatedTextObjectImpl}}};

InterfaceAddition kRootSpread{kDocumentBoss, IID_ISPREADROOT, kHostSpreadRootImpl};
InterfaceAddition kPageOwner{kUtilsBoss, IID_IPAGEOWNERUTILS, kHostPageOwnerUtilsImpl};
InterfaceAddition kBulletNumbers{kUtilsBoss, IID_IBULLETNUMBERUTILS, kHostBulletNumberUtilsImpl};

HostImplementation<OwnedItemStrand> kOwnedItemStrandImpl{kHostOwnedItemStrandImpl, "HostOwnedItemStrand"};
HostImplementation<LegacyDropCapGeometry> kLegacyDropCapGeometryImpl{kHostLegacyDropCapGeometryImpl,
                                                                     "HostLegacyDropCapGeometry"};
HostImplementation<LegacyDropCapDelete> kLegacyDropCapDeleteImpl{kHostLegacyDropCapDeleteImpl,
                                                                 "HostLegacyDropCapDelete"};
HostImplementation<LegacyDropCapDeleteCommand> kLegacyDropCapDeleteCmdImpl{kHostLegacyDropCapDeleteCmdImpl,
                                                                           "HostLegacyDropCapDeleteCommand"};
HostImplementation<CommandOption> kCommandOptionImpl{kHostCommandOptionImpl, "HostCommandOption"};
// Must be on the story's boss: the strand finds its story through the uid of the boss it sits on.
InterfaceAddition kOwnedItems{kStoryBoss, IID_IOWNEDITEMSTRAND, kHostOwnedItemStrandImpl};
// The two interfaces work together: one gives the drop cap's place, the other the command that
// deletes it.
ClassDefinition kLegacyDropCapClassDef{kLegacyDropCapClass, "kQ8DropCapBoss",
                                       {{IID_ILEGACYDROPCAPGEOMETRY, kHostLegacyDropCapGeometryImpl},
                                        {IID_IOWNEDITEMDELETE, kHostLegacyDropCapDeleteImpl}}};
// The command needs its item list on the same boss, since Do asks for it through itself; without
// it Do returns 1.
ClassDefinition kLegacyDropCapDeleteCmdClass{kLegacyDropCapDeleteCmdBoss, "kDeleteQ8DropCapCmdBoss",
                                             {{IID_ICOMMAND, kHostLegacyDropCapDeleteCmdImpl},
                                              {IID_ICOMMANDITEMLIST, kHostCommandItemListImpl},
                                              {IID_IBOOLDATA, kHostCommandOptionImpl}}};

// Defined without interfaces of its own; they are joined on by additions such as the owned item
// strand above.
ClassDefinition kStoryClass{kStoryBoss, "kStoryBoss", {}};
// The module's table strand: a persistent object of its own in the story's document, so that it has
// a uid; the module binds its implementations to the class.
ClassDefinition kTableStrandClass{kTQTableStrandClass, "kTQTableStrandBoss", {}};
ClassDefinition kPageClass{kPageBoss, "kPageBoss", {{IID_IHIERARCHY, kHostPageHierarchyImpl}}};
// Differs from an ordinary page by the extra IMasterPage, which is what marks it as a master.
ClassDefinition kMasterPageClass{kMasterPageBoss, "kMasterPageBoss",
                                 {{IID_IHIERARCHY, kHostPageHierarchyImpl},
                                  {IID_IMASTERPAGE, kHostMasterPageImpl}}};
// The hierarchy leads from the frame to its page, which PageOwnerUtils relies on when it looks for
// a frame's page.
ClassDefinition kTextFrameClass{kTextFrameBoss, "kTextFrameBoss",
                                {{IID_IHIERARCHY, kHostFrameHierarchyImpl},
                                 {IID_IGEOMETRYTRANSFORM, kHostFrameTransformImpl}}};
ClassDefinition kInlineGraphicClass{kInlineGraphicBoss, "kInlineGraphicBoss",
                                    {{IID_IINLINEOBJECT, kHostInlineObjectImpl}}};
ClassDefinition kFootnoteOptionsClass{kFootnoteOptionsBoss, "kFootnoteOptionsBoss",
                                      {{IID_IFOOTNOTEOPTIONS, kHostFootnoteOptionsImpl}}};

}  // namespace

}  // namespace host

// Each thread has its own copy, starting at 0. It is defined outside the host namespace, so its
// name is a global one.
thread_local int32_t tl_DeletingQ8Dropcap = 0;

namespace host {

// The class is local to this file, so other files can read its counters only through these two
// functions. The counts run over all documents and are not reset here.
int NumberingUpdateCount() { return BulletNumberUtils::numberingUpdates; }
int BulletTextUpdateCount() { return BulletNumberUtils::bulletUpdates; }

}  // namespace host
