#pragma once
// The host's compose scanner over one story, its text model, and the story's paragraph strand.
//
// The scanner answers the attribute object in force at a position as the position's drawing
// style (the character run's, or the paragraph's where the character run has none), hands out
// text chunks (the rest of a character run), and the attribute runs of one class. Its boss also
// answers the story's text model, and answers for the story's database and uid (IPersistent), as a
// scanner of a persistent story does.

#include "IComposeScanner.h"
#include "attributes/HostObject.h"
#include "WideString.h"
#include "text/Story.h"

#include <map>
#include <vector>

namespace host {

// The strand that keeps the story's paragraphs: the line-style runs applied to each paragraph.
class ParagraphStrand final : public HostObject<IParagraphStrand> {
public:
    explicit ParagraphStrand(const Story& story) : fStory(story) {}

    void ApplyLineStyleRuns(const std::vector<LineStyleRunData>& runs,
                            int32_t paragraphStart) override;
    bool16 TestPosition(int32_t pos, int32_t mode) override;

    // The runs last applied to the paragraph that starts at paragraphStart (empty when none).
    const std::vector<LineStyleRunData>& LineStyleRunsAt(int32_t paragraphStart) const;
    // The line styles in force at the position (empty when none) and the end of their stretch
    // (the paragraph's end at most; the story's end when no stretch holds the position).
    const std::vector<uint32_t>& LineStylesAt(int32_t pos, int32_t* stretchEnd) const;
    // The generated (bullet or number) text kept for the paragraph that starts there.
    void SetGeneratedText(int32_t paragraphStart, const WideString& text) { fGenerated[paragraphStart] = text; }
    const WideString* GeneratedTextAt(int32_t paragraphStart) const {
        auto it = fGenerated.find(paragraphStart);
        return it == fGenerated.end() ? nullptr : &it->second;
    }

private:
    ~ParagraphStrand() override = default;
    const Story& fStory;
    // The runs applied to a paragraph and the end of each run's stretch from the paragraph's
    // start, so that a lookup by position is a binary search.
    struct AppliedRuns {
        std::vector<LineStyleRunData> runs;
        std::vector<int64_t> ends;
    };
    std::map<int32_t, AppliedRuns> fApplied;
    std::map<int32_t, WideString> fGenerated;
};

class ComposeScanner final : public HostObject<::IComposeScanner, ITextModel, IPersistent> {
public:
    // A new scanner holds one reference, its creator's.
    explicit ComposeScanner(Story& story);

    IVXUnknown* GetDrawingStyle(int32_t pos, int32_t a, int32_t b) override;
    IVXUnknown* GetRunDrawingStyle(int32_t pos, int32_t a) override;
    TextChunk GetTextChunk(int32_t pos, bool wantStyle, int32_t* count) override;
    void BeginParagraph() override { ++fParagraphsBegun; }
    void EndParagraph() override { ++fParagraphsEnded; }
    void PrepareAccess() override { ++fPreparations; }
    void GetStyleRuns(std::vector<LineStyleRunData>& out, int32_t paragraphStart,
                      uint64_t value) override;
    IVXUnknown* GetAttributeRun(int32_t pos, int32_t end, VXClassID attributeClass,
                                int32_t* runLength, int32_t flags) override;

    // The story's text model.
    int32_t GetLength() const override { return fStory.GetLength(); }
    IVXUnknown* QueryStrand(VXClassID strandClass, VXInterfaceID iid) override {
        return fStory.QueryStrand(strandClass, iid);
    }
    uint32_t* GetKey(uint32_t* out) const override {
        if (out) *out = fStory.GetUID();
        return out;
    }
    void InsertOwnedItem(const OwnedItemInfo& item) override { fStory.AddOwnedItem(item); }

    // The story's reference.
    IDataBase* GetDataBase() const override { return fStory.GetDataBase(); }
    VXUID GetUID() const override { return fStory.GetUID(); }

    // A compose from a paragraph's start sets its nested line styles afresh: the scanner then
    // gives back none of the runs applied before (they would be prefixed a second time).
    void SetComposingFromParagraphStart(bool value) { fFromParagraphStart = value; }

    Story& GetStory() const { return fStory; }
    int ParagraphsBegun() const { return fParagraphsBegun; }
    int ParagraphsEnded() const { return fParagraphsEnded; }
    int Preparations() const { return fPreparations; }

private:
    ~ComposeScanner() override = default;
    IVXUnknown* Find(VXInterfaceID iid) override {
        if (iid == IID_IPERSISTENT) return static_cast<IPersistent*>(this);
        return HostObject::Find(iid);
    }

    // The drawing style of a run: one attribute object over its paragraph's and its own
    // attributes with the line styles applied, made once per paragraph run, character run and
    // style list (styles are compared by identity).
    IVXUnknown* StyleOf(IVXUnknown* paragraph, IVXUnknown* character, const std::vector<uint32_t>& lineStyles);
    // The paragraph strand's line styles at the position and the end of their stretch.
    const std::vector<uint32_t>& LineStylesAt(int32_t pos, int32_t* stretchEnd) const;

    Story& fStory;
    bool fFromParagraphStart = false;
    struct RunStyle {
        IVXUnknown* paragraph;
        IVXUnknown* character;
        std::vector<uint32_t> lineStyles;
        ObjectRef style;
    };
    std::vector<RunStyle> fRunStyles;
    int fParagraphsBegun = 0;
    int fParagraphsEnded = 0;
    int fPreparations = 0;
};

}  // namespace host
