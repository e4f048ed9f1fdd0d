#include "text/Strands.h"

#include "CVXUnknown.h"
#include "IComposeScanner.h"
#include "ILegacyDropCap.h"
#include "InterfacePtr.h"
#include "VXImplementationIDs.h"
#include "core/HostImplementation.h"
#include "layout/Document.h"
#include "layout/DocumentClasses.h"
#include "layout/Lifecycle.h"
#include "text/ComposeScanner.h"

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
        // The owned items are a strand of the story's own.
        if (strandClass == kOwnedItemStrandClass) return GetBoss()->QueryInterface(iid);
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

// The story boss's compose scanner: the host's scanner over the story, made when first asked for.
class StoryComposeScanner final : public CVXUnknown<::IComposeScanner> {
public:
    using CVXUnknown::CVXUnknown;
    ~StoryComposeScanner() override {
        if (fScanner) fScanner->Release();
    }
    IVXUnknown* GetDrawingStyle(int32_t pos, int32_t a, int32_t b) override {
        ComposeScanner* s = Scanner();
        return s ? s->GetDrawingStyle(pos, a, b) : nullptr;
    }
    IVXUnknown* GetRunDrawingStyle(int32_t pos, int32_t a) override {
        ComposeScanner* s = Scanner();
        return s ? s->GetRunDrawingStyle(pos, a) : nullptr;
    }
    TextChunk GetTextChunk(int32_t pos, bool wantStyle, int32_t* count) override {
        ComposeScanner* s = Scanner();
        if (s) return s->GetTextChunk(pos, wantStyle, count);
        if (count) *count = 0;
        return {};
    }
    void BeginParagraph() override {}
    void EndParagraph() override {}
    void PrepareAccess() override {}
    void GetStyleRuns(std::vector<LineStyleRunData>& out, int32_t paragraphStart, uint64_t value) override {
        out.clear();
        if (ComposeScanner* s = Scanner()) s->GetStyleRuns(out, paragraphStart, value);
    }
    IVXUnknown* GetAttributeRun(int32_t pos, int32_t end, VXClassID attributeClass, int32_t* runLength,
                                int32_t flags) override {
        ComposeScanner* s = Scanner();
        if (s) return s->GetAttributeRun(pos, end, attributeClass, runLength, flags);
        if (runLength) *runLength = 0;
        return nullptr;
    }

private:
    ComposeScanner* Scanner() {
        if (!fScanner)
            if (Story* story = StoryOfObject(GetBoss())) fScanner = new ComposeScanner(*story);
        return fScanner;
    }
    ComposeScanner* fScanner = nullptr;
};

HostImplementation<StoryComposeScanner> kStoryComposeScanner{kHostStoryComposeScannerImpl, "HostStoryComposeScanner"};
InterfaceAddition kStoryScanner{kStoryBoss, IID_ICOMPOSESCANNER, kHostStoryComposeScannerImpl};
HostImplementation<StoryTextModel> kStoryTextModel{kHostStoryTextModelImpl, "HostStoryTextModel"};
InterfaceAddition kStoryText{kStoryBoss, IID_ITEXTMODEL, kHostStoryTextModelImpl};

// The module's table strand is one persistent object answering both of its strand interfaces,
// so that both notify with the uid its tables' keys hold; its paste piece is a transient object.
InterfaceAddition kTableStrand{kTQTableStrandClass, IID_ISTRAND, kTQTableStrandImpl};
InterfaceAddition kTableAttrStrand{kTQTableStrandClass, IID_IATTRIBUTESTRAND, kTQTableAttrStrandImpl};
InterfaceAddition kTablePastePiece{kTQTablePastePieceClass, IID_ISTRANDPASTEPIECE, kTQTablePastePieceImpl};

}  // namespace
}  // namespace host
