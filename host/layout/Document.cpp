#include "layout/Document.h"

#include <algorithm>

namespace host {

std::vector<Parcel*> TextChain::Parcels() const {
    std::vector<Parcel*> parcels;
    for (Frame* frame : frames)
        for (Parcel& parcel : frame->GetParcels()) parcels.push_back(&parcel);
    return parcels;
}

Parcel* TextChain::NextParcel(uint32_t key) const {
    std::vector<Parcel*> parcels = Parcels();
    for (size_t i = 0; i + 1 < parcels.size(); ++i)
        if (parcels[i]->key == key) return parcels[i + 1];
    return nullptr;
}

WaxLine* TextChain::LineAt(int32_t pos) const {
    for (const auto& line : lines)
        if (pos >= line->textStart && pos < line->TextEnd()) return line.get();
    return nullptr;
}

Document::Document(std::string name) : fDatabase(std::move(name)) {}

Story& Document::NewStory() {
    UID uid = fDatabase.NewUID(kClassStory);
    fStories.push_back(std::make_unique<Story>(fDatabase, uid));
    auto chain = std::make_unique<TextChain>();
    chain->story = fStories.back().get();
    fChains.push_back(std::move(chain));
    return *fStories.back();
}

Page& Document::NewPage(PageSide side) {
    auto page = std::make_unique<Page>();
    page->uid = fDatabase.NewUID(kClassPage);
    page->side = side;
    fPages.push_back(std::move(page));
    return *fPages.back();
}

Frame& Document::NewFrame(Page& page, const Rect& bounds, int columns, double gutter) {
    UID uid = fDatabase.NewUID(kClassTextFrame);
    fFrames.push_back(std::make_unique<Frame>(uid, &page, bounds, columns, gutter, fNextParcelKey));
    fNextParcelKey += static_cast<uint32_t>(fFrames.back()->GetParcels().size());
    return *fFrames.back();
}

void Document::AddToChain(Story& story, Frame& frame) {
    if (TextChain* chain = GetChain(story)) chain->frames.push_back(&frame);
}

TextChain* Document::GetChain(const Story& story) {
    for (auto& chain : fChains)
        if (chain->story == &story) return chain.get();
    return nullptr;
}

Story* Document::FindStory(UID uid) const {
    for (const auto& story : fStories)
        if (story->GetUID() == uid) return story.get();
    return nullptr;
}

Frame* Document::FindFrame(UID uid) const {
    for (const auto& frame : fFrames)
        if (frame->GetUID() == uid) return frame.get();
    return nullptr;
}

Page* Document::FindPage(UID uid) const {
    for (const auto& page : fPages)
        if (page->uid == uid) return page.get();
    return nullptr;
}

Parcel* Document::FindParcel(uint32_t key) const {
    if (key == 0) return nullptr;
    for (const auto& frame : fFrames)
        for (Parcel& parcel : frame->GetParcels())
            if (parcel.key == key) return &parcel;
    return nullptr;
}

Page* Document::PageOfFrame(UID frameUID) const {
    Frame* frame = FindFrame(frameUID);
    return frame ? frame->GetPage() : nullptr;
}

}  // namespace host
