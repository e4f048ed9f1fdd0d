// What the host offers for the composition utilities and the conversion of documents: the
// module's utilities on the utilities boss, a frame's story, a story's frames, the owned items of
// a story, and the root object's story list and update.

#include "ICompositionUtils.h"
#include "IResponder.h"
#include "IDataBase.h"
#include "InterfacePtr.h"
#include "VXClassIDs.h"
#include "VXImplementationIDs.h"
#include "CVXUnknown.h"
#include "core/HostImplementation.h"
#include "layout/Document.h"
#include "layout/DocumentClasses.h"
#include "layout/Lifecycle.h"

#include <atomic>

namespace host {
namespace {

// Tells which story a text frame belongs to. Nothing on the frame's side is consulted: the answer
// comes from searching the frame lists of the document's chains for the frame's own uid.
class FrameText final : public CVXUnknown<IFrameText> {
public:
    using CVXUnknown::CVXUnknown;
    // Stories are tried in the document's order and the first chain that holds the frame decides.
    // A frame threaded into no chain, or a boss outside a document, gives kInvalidUID.
    uint32_t GetStoryUID() const override {
        VXUID uid = kInvalidUID;
        Document* document = DocumentOfObject(GetBoss(), &uid);
        if (!document) return kInvalidUID;
        for (const auto& story : document->GetStories()) {
            const TextChain* chain = document->GetChain(*story);
            // The conditional yields a temporary list, which the range-for keeps alive for the
            // whole loop; a story without a chain simply contributes no frames.
            for (const Frame* frame : chain ? chain->frames : std::vector<Frame*>{})
                if (frame->GetUID() == uid) return story->GetUID();
        }
        return kInvalidUID;
    }
};

class StoryFrames final : public CVXUnknown<IStoryFrames> {
public:
    using CVXUnknown::CVXUnknown;
    // Goes from position to line to parcel to frame. The answer therefore depends on composition:
    // a position that no composed line covers gives kInvalidUID even when the story has frames.
    uint32_t GetFrameAt(int32_t position) const override {
        const TextChain* chain = Chain();
        const WaxLine* line = chain ? chain->LineAt(position) : nullptr;
        if (!line) return kInvalidUID;
        // A line names its parcel by key, not by pointer, so the parcel has to be looked up again
        // in the chain's flow order.
        for (Parcel* parcel : chain->Parcels())
            if (parcel->key == line->parcelKey && parcel->frame) return parcel->frame->GetUID();
        return kInvalidUID;
    }
    int32_t GetFrameCount() const override {
        const TextChain* chain = Chain();
        return chain ? static_cast<int32_t>(chain->frames.size()) : 0;
    }

private:
    TextChain* Chain() const { return ChainOfObject(GetBoss()); }
};

// One counter for the whole process, shared by the root objects of all documents; atomic so that
// updates from several threads are not lost.
std::atomic<int> gDocumentUpdates{0};

class StoryList final : public CVXUnknown<IStoryList> {
public:
    using CVXUnknown::CVXUnknown;
    int32_t GetStoryCount() const override {
        Document* document = DocumentOfObject(GetBoss(), nullptr);
        return document ? static_cast<int32_t>(document->GetStories().size()) : 0;
    }
    VXUID GetNthStoryUID(int32_t n) const override {
        Document* document = DocumentOfObject(GetBoss(), nullptr);
        // The range is checked before the cast below, where a negative n would turn into a huge
        // index.
        if (!document || n < 0 || n >= GetStoryCount()) return kInvalidUID;
        return document->GetStories()[static_cast<size_t>(n)]->GetUID();
    }
};

// The stand-in's root object keeps nothing that older versions wrote otherwise; it counts.
class DocumentUpdate final : public CVXUnknown<IDocumentUpdate> {
public:
    using CVXUnknown::CVXUnknown;
    void Update(int32_t) override { ++gDocumentUpdates; }
};

HostImplementation<StoryList> kStoryListImpl{kHostStoryListImpl, "HostStoryList"};
HostImplementation<DocumentUpdate> kDocumentUpdateImpl{kHostDocumentUpdateImpl, "HostDocumentUpdate"};
InterfaceAddition kStoryList{kDocumentBoss, IID_ISTORYLIST, kHostStoryListImpl};
InterfaceAddition kDocumentUpdates{kDocumentBoss, IID_IDOCUMENTUPDATE, kHostDocumentUpdateImpl};

HostImplementation<FrameText> kFrameTextImpl{kHostFrameTextImpl, "HostFrameText"};
HostImplementation<StoryFrames> kStoryFramesImpl{kHostStoryFramesImpl, "HostStoryFrames"};
InterfaceAddition kFrameText{kTextFrameBoss, IID_IFRAMETEXT, kHostFrameTextImpl};
InterfaceAddition kStoryFrames{kStoryBoss, IID_ISTORYFRAMES, kHostStoryFramesImpl};
// The module's composition utilities.
InterfaceAddition kCompositionUtils{kUtilsBoss, IID_ICOMPOSITIONUTILS, kCompositionUtilsImpl};

}  // namespace

int DocumentUpdateCount() { return gDocumentUpdates.load(); }

}  // namespace host
