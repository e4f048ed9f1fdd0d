#include "text/Strands.h"

#include "CVXUnknown.h"
#include "IComposeScanner.h"
#include "InterfacePtr.h"
#include "VXImplementationIDs.h"
#include "core/HostImplementation.h"
#include "layout/Document.h"
#include "layout/DocumentClasses.h"
#include "layout/Lifecycle.h"

#include <mutex>

namespace {

std::mutex gDirtyLock;
std::vector<host::DirtyMark> gDirty;

}  // namespace

void PreDirty(IVXUnknown* object, VXImplementationID implementation) {
    std::lock_guard lock(gDirtyLock);
    gDirty.push_back({GetUIDRef(object), implementation});
}

void Strand::PreDirty(VXImplementationID implementation) { ::PreDirty(GetBoss(), implementation); }

// The base strand keeps no data of its own in the document.
void Strand::ReadWrite(IVXUnknown*, IVXStream*, VXImplementationID) {}

namespace host {

std::vector<DirtyMark> TakeDirtyMarks() {
    std::lock_guard lock(gDirtyLock);
    return std::exchange(gDirty, {});
}

namespace {

// The story boss's text model: the story the document keeps for the boss's uid.
class StoryTextModel final : public CVXUnknown<ITextModel> {
public:
    using CVXUnknown::CVXUnknown;

    int32_t GetLength() const override {
        Story* story = Find();
        return story ? story->GetLength() : 0;
    }
    IVXUnknown* QueryStrand(VXClassID strandClass, VXInterfaceID iid) override {
        Story* story = Find();
        return story ? story->QueryStrand(strandClass, iid) : nullptr;
    }
    uint32_t* GetKey(uint32_t* out) const override {
        if (out) *out = GetUIDRef(GetBoss()).GetUID();
        return out;
    }
    void InsertOwnedItem(const OwnedItemInfo& item) override {
        if (Story* story = Find()) story->AddOwnedItem(item);
    }

private:
    Story* Find() const { return StoryOfObject(GetBoss()); }
};

HostImplementation<StoryTextModel> kStoryTextModel{kHostStoryTextModelImpl, "HostStoryTextModel"};
InterfaceAddition kStoryText{kStoryBoss, IID_ITEXTMODEL, kHostStoryTextModelImpl};

// The module's table strand is one persistent object answering both of its strand interfaces,
// so that both notify with the uid its tables' keys hold; its paste piece is a transient object.
InterfaceAddition kTableStrand{kTQTableStrandClass, IID_ISTRAND, kTQTableStrandImpl};
InterfaceAddition kTableAttrStrand{kTQTableStrandClass, IID_IATTRIBUTESTRAND, kTQTableAttrStrandImpl};
InterfaceAddition kTablePastePiece{kTQTablePastePieceClass, IID_ISTRANDPASTEPIECE, kTQTablePastePieceImpl};

}  // namespace
}  // namespace host
