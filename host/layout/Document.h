#pragma once
// A document: its database, stories, pages and text frames, and for every story the chain of
// frames it flows through with the wax lines composed into them.

#include "layout/Layout.h"
#include "layout/WaxLine.h"
#include "text/Database.h"
#include "text/Story.h"

#include <memory>
#include <string>
#include <vector>

namespace host {

// Classes of the document's persistent objects (the ids their UIDs are made with).
inline constexpr VXClassID kClassStory = 0x0E01;
inline constexpr VXClassID kClassPage = 0x0E02;
inline constexpr VXClassID kClassTextFrame = 0x0E03;

// A story and the frames it flows through, in order, with the lines set into them (in text
// order, which is also parcel order).
struct TextChain {
    Story* story = nullptr;
    std::vector<Frame*> frames;
    std::vector<std::unique_ptr<WaxLine>> lines;

    // The parcels of the chain in flow order.
    std::vector<Parcel*> Parcels() const;
    // The parcel after key in flow order, or null.
    Parcel* NextParcel(uint32_t key) const;
    // The line holding pos, or null.
    WaxLine* LineAt(int32_t pos) const;
    // Whether the text of the chain's story did not fit into its frames.
    bool overset = false;
};

class Document {
public:
    explicit Document(std::string name = {});
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    Database& GetDatabase() { return fDatabase; }
    const std::string& GetName() const { return fDatabase.Name(); }

    Story& NewStory();
    Page& NewPage(PageSide side);
    Frame& NewFrame(Page& page, const Rect& bounds, int columns = 1, double gutter = 12.0);
    // Threads the frame onto the end of the story's chain.
    void AddToChain(Story& story, Frame& frame);

    TextChain* GetChain(const Story& story);
    Story* FindStory(UID uid) const;
    Frame* FindFrame(UID uid) const;
    Page* FindPage(UID uid) const;
    Parcel* FindParcel(uint32_t key) const;
    // The page that holds the frame or the parcel's frame; null for an unknown id.
    Page* PageOfFrame(UID frameUID) const;
    const std::vector<std::unique_ptr<Story>>& GetStories() const { return fStories; }

private:
    Database fDatabase;
    std::vector<std::unique_ptr<Story>> fStories;
    std::vector<std::unique_ptr<Page>> fPages;
    std::vector<std::unique_ptr<Frame>> fFrames;
    std::vector<std::unique_ptr<TextChain>> fChains;
    uint32_t fNextParcelKey = 1;
};

}  // namespace host
