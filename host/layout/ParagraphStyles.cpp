/*
 * Answers questions about paragraph styles, tab stops and composed lines through interfaces added
 * to the document and story bosses. A style is known by its index in the document's list; a story
 * stores that index as a run attribute, and StyleIndexOf reads it back. To find the tab stops at a
 * position, the code looks for a local attribute first, then takes the style index there and
 * climbs the based-on chain. The document and story are looked up from the boss on each call, and
 * a failed lookup gives a neutral answer such as null, 0 or -1.
 */
#include "layout/ParagraphStyles.h"

#include "CVXUnknown.h"
#include "IBulletNumbering.h"
#include "InterfacePtr.h"
#include "VXClassIDs.h"
#include "VXObjectModel.h"
#include "attributes/HostObject.h"
#include "core/HostImplementation.h"
#include "layout/Document.h"
#include "layout/DocumentClasses.h"

#include <atomic>

namespace host {
namespace {

// Raised by SetUpdateMode for mode 1 and read through WaxUpdateModeCount; nothing here lowers it.
std::atomic<int> gUpdateModes{0};

class TabStopAttribute final : public CVXUnknown<ITabStopAttribute> {
public:
    using CVXUnknown::CVXUnknown;
    // The reference points into the attribute, so it lasts as long as the attribute does and shows
    // a later SetTabStops.
    const TabStopTable& GetTabStops() const override { return fStops; }
    void SetTabStops(const TabStopTable& stops) override { fStops = stops; }

private:
    TabStopTable fStops;
};

// The index of a paragraph style, as a run attribute of a story.
inline constexpr VXInterfaceID kStyleIndexIID = 0x7F0140;
// The destructor is protected, so an index cannot be deleted through this interface; its lifetime
// goes by reference counts.
class IStyleIndex : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = kStyleIndexIID;
    virtual int32_t Get() const = 0;

protected:
    ~IStyleIndex() = default;
};
class StyleIndex final : public HostObject<IStyleIndex> {
public:
    explicit StyleIndex(int32_t index) : fIndex(index) {}
    int32_t Get() const override { return fIndex; }

private:
    int32_t fIndex;
};

// Holds its own copy of the style, so a view handed out earlier stays valid when AddParagraphStyle
// makes the document's vector reallocate.
class StyleView final : public HostObject<IParagraphStyle> {
public:
    explicit StyleView(const ParagraphStyle& style) : fStyle(style) {}
    int32_t GetBasedOn() const override { return fStyle.basedOn; }
    bool16 IsRootStyle() const override { return fStyle.root ? 1 : 0; }
    // Answers the style's own stops, null if it sets none; climbing to the base style is left to
    // QueryAttributeInForce.
    IVXUnknown* QueryOwnTabStops() override {
        return fStyle.tabStops.get() ? fStyle.tabStops.get()->QueryInterface(IID_ITABSTOPATTRIBUTE) : nullptr;
    }

private:
    ParagraphStyle fStyle;
};

class ParagraphStyleTable final : public CVXUnknown<IParagraphStyleTable> {
public:
    using CVXUnknown::CVXUnknown;
    int32_t GetStyleCount() const override {
        Document* document = DocumentOfObject(GetBoss(), nullptr);
        return document ? static_cast<int32_t>(document->GetParagraphStyles().size()) : 0;
    }
    IVXUnknown* QueryNthStyle(int32_t n, VXInterfaceID iid) override {
        Document* document = DocumentOfObject(GetBoss(), nullptr);
        if (!document || n < 0 || n >= GetStyleCount()) return nullptr;
        auto* view = new StyleView(document->GetParagraphStyles()[static_cast<size_t>(n)]);  // one reference
        IVXUnknown* answer = view->QueryInterface(iid);
        // Drops the creating reference. If the query succeeded, the caller's reference keeps the
        // view alive; if not, the view is destroyed here.
        view->Release();
        return answer;
    }
};

// The stand-in's story boss answers for its paragraph strand.
class StoryParagraphs final : public CVXUnknown<IStoryParagraphs> {
public:
    using CVXUnknown::CVXUnknown;

    // `runLength` gets what is left of the run from `pos`, not its whole length: a run at 10 of
    // length 30 asked at 25 gives 15. Without a story the answer is -1 and `runLength` is not
    // written.
    int32_t GetStyleRun(int32_t pos, int32_t* runLength) const override {
        Story* story = Find();
        if (!story) return -1;
        const RunSpan run = story->GetClassRun(kParagraphStyleRunClass, pos);
        if (runLength) *runLength = run.start + run.length - pos;
        return StyleIndexOf(run.attributes);
    }
    // `runLength` is written even when the run has no attribute, so a caller can step over the
    // gap.
    IVXUnknown* QueryLocalAttribute(int32_t pos, VXClassID attributeClass, VXInterfaceID iid,
                                    int32_t* runLength) const override {
        Story* story = Find();
        if (!story) return nullptr;
        const RunSpan run = story->GetClassRun(attributeClass, pos);
        if (runLength) *runLength = run.start + run.length - pos;
        return run.attributes ? run.attributes->QueryInterface(iid) : nullptr;
    }
    IVXUnknown* QueryAttributeInForce(int32_t pos, VXClassID attributeClass, VXInterfaceID iid) const override {
        // A local attribute wins over the style. One that does not answer `iid` counts as absent,
        // and the search goes on to the styles.
        if (IVXUnknown* local = QueryLocalAttribute(pos, attributeClass, iid, nullptr)) return local;
        Document* document = DocumentOfObject(GetBoss(), nullptr);
        // Styles carry tab stops alone here, so other attribute classes end with the local answer.
        if (!document || attributeClass != kTabStopAttributeClass) return nullptr;
        const auto& styles = document->GetParagraphStyles();
        int32_t at = GetStyleRun(pos, nullptr);
        // Based-on chains are walked at most once round.
        for (size_t steps = 0; at >= 0 && static_cast<size_t>(at) < styles.size() && steps <= styles.size(); ++steps) {
            const ParagraphStyle& style = styles[static_cast<size_t>(at)];
            if (style.tabStops.get()) return style.tabStops.get()->QueryInterface(iid);
            at = style.basedOn;
        }
        return nullptr;
    }
    // Sets the tab stops on the whole paragraph around `pos` and returns the distance from `pos`
    // to its end: a paragraph at 10 of length 20 with `pos` 15 gives 15. The result is 0 when the
    // list has no tab-stop attribute. If it has several, they are set in list order over the same
    // range.
    int32_t ApplyParagraphAttributes(int32_t pos, const AttributeBossList& attributes) override {
        Story* story = Find();
        if (!story) return 0;
        const ParagraphSpan paragraph = story->GetParagraph(pos);
        int32_t applied = 0;
        for (int32_t i = 0; i < attributes.Count(); ++i) {
            if (attributes.ClassAt(i) != kTabStopAttributeClass) continue;
            InterfacePtr<IVXUnknown> attribute(attributes.QueryAttribute(i, IID_ITABSTOPATTRIBUTE));
            story->SetClassAttribute(kTabStopAttributeClass, paragraph.start, paragraph.length, attribute.get());
            applied = paragraph.start + paragraph.length - pos;
        }
        return applied;
    }
    // Gives 0 outside the text or without a story, so a caller can look one past either end.
    char16_t GetCharacter(int32_t pos) const override {
        Story* story = Find();
        return story && pos >= 0 && pos < story->GetLength() ? story->GetText()[static_cast<size_t>(pos)] : 0;
    }

private:
    Story* Find() const { return StoryOfObject(GetBoss()); }
};

class StoryWaxData final : public CVXUnknown<IStoryWaxData> {
public:
    using CVXUnknown::CVXUnknown;
    // Counts the switches into mode 1 and changes nothing in the story.
    void SetUpdateMode(int32_t mode) override {
        if (mode == 1) ++gUpdateModes;
    }
    IWaxLine* QueryLineAt(int32_t pos) override {
        TextChain* chain = Chain();
        WaxLine* line = chain ? chain->LineAt(pos) : nullptr;
        // The chain's line is borrowed; this reference is the caller's.
        if (line) line->AddRef();
        return line;
    }
    // A line is overset when its parcel key matches none of the chain's parcels. A null line or a
    // missing chain answers 0, as if the line were placed.
    bool16 IsOverset(const IWaxLine* line) const override {
        TextChain* chain = Chain();
        if (!chain || !line) return 0;
        const uint32_t key = line->GetParcelKey().Get();
        for (Parcel* parcel : chain->Parcels())
            if (parcel->key == key) return 0;
        return 1;
    }

private:
    TextChain* Chain() const { return ChainOfObject(GetBoss()); }
};

HostImplementation<TabStopAttribute> kTabStopAttributeImpl{kHostTabStopAttributeImpl, "HostTabStopAttribute"};
HostImplementation<ParagraphStyleTable> kStyleTableImpl{kHostParagraphStyleTableImpl, "HostParagraphStyleTable"};
HostImplementation<StoryParagraphs> kStoryParagraphsImpl{kHostStoryParagraphsImpl, "HostStoryParagraphs"};
HostImplementation<StoryWaxData> kStoryWaxDataImpl{kHostStoryWaxDataImpl, "HostStoryWaxData"};
ClassDefinition kTabStopAttributeClassDef{kTabStopAttributeBoss, "kTabStopAttrBoss",
                                          {{IID_ITABSTOPATTRIBUTE, kHostTabStopAttributeImpl}}};
// The style table goes on the document boss and the next two on the story boss, so GetBoss in
// those classes leads to the right owner.
InterfaceAddition kStyleTable{kDocumentBoss, IID_IPARAGRAPHSTYLETABLE, kHostParagraphStyleTableImpl};
InterfaceAddition kStoryParagraphsAddition{kStoryBoss, IID_ISTORYPARAGRAPHS, kHostStoryParagraphsImpl};
InterfaceAddition kStoryWaxDataAddition{kStoryBoss, IID_ISTORYWAXDATA, kHostStoryWaxDataImpl};

}  // namespace

// Null when the object model cannot create the attribute; otherwise the caller owns the result.
IVXUnknown* NewTabStopAttribute(const TabStopTable& stops) {
    auto* attribute = static_cast<ITabStopAttribute*>(
        CreateObject(kTabStopAttributeClass, IID_ITABSTOPATTRIBUTE, GetObjectModelInstance()));
    if (attribute) attribute->SetTabStops(stops);
    return attribute;
}

// A run without an attribute, or with one of another type, gives -1, which also ends the walk in
// QueryAttributeInForce.
int32_t StyleIndexOf(IVXUnknown* runAttribute) {
    InterfacePtr<IStyleIndex> index(runAttribute, kStyleIndexIID);
    return index ? index->Get() : -1;
}

IVXUnknown* NewStyleIndex(int32_t index) {
    return (new StyleIndex(index))->AsUnknown();  // one reference
}

int WaxUpdateModeCount() { return gUpdateModes.load(); }

// Styles are appended, so indexes already stored in runs and in `basedOn` keep their meaning.
int32_t Document::AddParagraphStyle(ParagraphStyle style) {
    fParagraphStyles.push_back(std::move(style));
    return static_cast<int32_t>(fParagraphStyles.size()) - 1;
}

void Document::SetParagraphStyle(Story& story, int32_t pos, int32_t count, int32_t style) {
    const ParagraphSpan first = story.GetParagraph(pos);
    // Widens the range to whole paragraphs, with a count below 1 taken as 1. For paragraphs at 0
    // of length 10 and at 10 of length 20, `pos` 5 and count 10 reach character 14, so the style
    // covers 0 to 30.
    const ParagraphSpan last = story.GetParagraph(pos + std::max(count, 1) - 1);
    InterfacePtr<IVXUnknown> index(NewStyleIndex(style));
    story.SetClassAttribute(kParagraphStyleRunClass, first.start, last.start + last.length - first.start, index.get());
}

}  // namespace host
