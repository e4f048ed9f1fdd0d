#pragma once
// Brings a document saved with older data of the module up to date when the host opens it:
// stories of versions below 4.0 lose their legacy drop caps and get the table strand, documents
// from 4.0 up to 4.3 have their root object updated, and below 6.1 right-indent tabs get a tab
// stop of their own.

#include "IResponder.h"
#include "TabStop.h"

#include <cstdint>
#include <vector>

class IStoryParagraphs;
class IStoryWaxData;

class TQPhase2Conversion final : public CResponder {
public:
    static constexpr uint32_t kDataID = 0x2001;
    static constexpr DataVersion kCurrentVersion{6, 1};
    static constexpr int32_t kProgressSteps = 685;

    explicit TQPhase2Conversion(IVXUnknown* boss);
    void Respond(ISignalManager* signalManager) override;

    // A paragraph style as the tab conversion sees it: the style it is based on (an index into
    // the same list, -1 for none), whether it is the root style, and its own last tab stop's
    // leader length (-1 without stops).
    struct StyleInfo {
        int32_t basedOn = -1;
        bool root = false;
        int32_t lastLeaderLength = -1;
    };
    // Which styles' right-indent tabs get a stop: a style whose own last stop has a leader, or
    // that is based (directly or through others) on such a style; never the root style.
    static std::vector<bool> StylesToExtend(const std::vector<StyleInfo>& styles);
    // The stop a right-indent tab gets in a line of extent w after the paragraph's stops: a copy
    // of the last stop (a default stop without any) without leader, at w + 12 or 12 past the last
    // stop, whichever lies further.
    static TabStop RightIndentStop(const std::vector<TabStop>& stops, double lineExtent);

private:
    // The story whose tabs are being converted: its wax lines and its paragraphs (borrowed).
    struct TabContext {
        IStoryWaxData* wax;
        IStoryParagraphs* paragraphs;
    };

    void ConvertStories();
    void ConvertStory();
    void ConvertRightIndentTabs();
    void ConvertStoryTabs(const std::vector<bool>& extended, int32_t length);
    // Gives the right-indent tab at q a stop of its own; answers how far the walk moves on.
    int32_t ConvertTab(int32_t q);

    // Scratch lists of a line being split: lefts, widths and character counts.
    std::vector<double> fLefts;
    std::vector<double> fWidths;
    std::vector<uint32_t> fCounts;
    IDataBase* fDataBase = nullptr;
    IVXUnknown* fTextModel = nullptr;  // the story being converted (borrowed)
    TabContext* fTabContext = nullptr;
};
