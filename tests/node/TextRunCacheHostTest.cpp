// The run cache over a story of the stand-in host, read through the host bridge's compose
// scanner: what a leaf receives is the host's text and its attribute runs.

#include "support/HostDocumentFixture.h"

#include "TEDrawingStyle.h"
#include "attributes/AttributeSet.h"
#include "TEUTF16String.h"
#include "composer/TQGlobals.h"
#include "node/TextRunCache.h"
#include "support/TEFakes.h"
#include "text/ComposeScanner.h"
#include "znte/ZNTEComposeScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A request whose scanner is the bridge's scanner over the host story.
class HostStoryRequest final : public tqfake::RecomposeHelper {
public:
    // The scanner is borrowed: the fixture owns it and must keep it alive while the request is in
    // use.
    explicit HostStoryRequest(TE::IComposeScanner* scanner) : fScanner(scanner) {}
    TE::IComposeScanner* GetComposeScanner() override { return fScanner; }
    TE::IComposeScanner* fScanner;
};

struct RunCacheOverAHostStory : tqtest::HostDocumentFixture {
    // Builds a chain in which each link points to the one before: story, host scanner, bridge
    // scanner, request, settings. A cache given the settings reaches the story's text through it.
    void SetUp() override {
        HostDocumentFixture::SetUp();
        host::attributes::TextAttributes values;
        plain = host::attributes::AttributeSet::Create(values);
        values.pointSize = 14.0;
        // Differs from plain in point size alone, which is enough for the two styles to compare as
        // unequal.
        bold = host::attributes::AttributeSet::Create(values);
        // This local hides the fixture's own body member, which is why TearDown writes this->body.
        IVXUnknown* body = static_cast<IDrawingStyleAttributes*>(plain);
        story.SetText(u"First paragraph here.\rSecond one.\r", body, body);
        // Start 6 and length 9 cover units 6 to 14, so plain text resumes at 15.
        story.SetCharacterAttributes(6, 9, static_cast<IDrawingStyleAttributes*>(bold));  // "paragraph"
        hostScanner = new host::ComposeScanner(story);
        scanner = std::make_unique<ZNTE_ComposeScanner>(hostScanner, true);
        request = std::make_unique<HostStoryRequest>(scanner.get());
        settings.fRecomposeHelper = request.get();
    }
    void TearDown() override {
        // The settings let go of the request first; then the bridge scanner is destroyed before
        // the host scanner it was built on is released.
        settings.fRecomposeHelper = nullptr;
        scanner.reset();
        hostScanner->Release();
        // Puts the story back on the fixture's own style before the test's two attribute sets are
        // released.
        story.SetText(u"", &this->body, &this->body);
        plain->Release();
        bold->Release();
        HostDocumentFixture::TearDown();
    }

    host::attributes::AttributeSet* plain = nullptr;
    host::attributes::AttributeSet* bold = nullptr;
    host::ComposeScanner* hostScanner = nullptr;
    std::unique_ptr<ZNTE_ComposeScanner> scanner;
    std::unique_ptr<HostStoryRequest> request;
    TQ_Globals settings;
};

}  // namespace

TEST_F(RunCacheOverAHostStory, ALeafReadsTheHostsTextAndAttributeRuns) {
    const std::u16string expected = u"First paragraph here.\rSecond one.\r";
    TextRunCache cache(&settings);
    cache.Init(&settings, 0, 0, static_cast<uint32_t>(expected.size()));
    TE::UTF16String text;
    std::vector<TextRun> runs;
    // Each call appends to text and runs, and its count moves the position on; a count of 0 ends
    // the loop. The comparison below needs the whole text, however many calls it took.
    uint32_t position = 0;
    while (int32_t n = cache.FetchText(position, &text, &runs, 1000)) position += static_cast<uint32_t>(n);
    EXPECT_EQ(std::u16string(text.Data(), static_cast<size_t>(text.UnitCount())), expected);

    // The runs cover the text, and their styles change exactly at the emphasis.
    int32_t covered = 0;
    std::vector<int32_t> changes;
    // When run i is compared, covered is still the offset where it starts, so that is what gets
    // recorded. Runs of 6, 9 and 19 units would give changes at 6 and 15 and a total of 34.
    // Neighbouring runs of equal style add no change, so the split into runs may be finer than the
    // styles.
    for (size_t i = 0; i < runs.size(); ++i) {
        if (i > 0 && !runs[i].fStyle->Equals(runs[i - 1].fStyle)) changes.push_back(covered);
        covered += runs[i].fCharCount;
    }
    EXPECT_EQ(covered, static_cast<int32_t>(expected.size()));
    EXPECT_EQ(changes, (std::vector<int32_t>{6, 15}));

    uint32_t offset = 0;
    // Position 10 lies inside the emphasis; 6 is its first unit and 5 the space just before it, so
    // the checks pin the style edge to the unit.
    TextRun* inside = cache.RunAt(10, &offset);
    ASSERT_NE(inside->fStyle, nullptr);
    EXPECT_TRUE(inside->fStyle->Equals(cache.RunAt(6, nullptr)->fStyle));
    EXPECT_FALSE(inside->fStyle->Equals(cache.RunAt(5, nullptr)->fStyle));
    EXPECT_EQ(cache.CharAt(21, false), 0x000Du);
    // Unit 20 is the full stop and 21 the paragraph's return, so with these arguments the search
    // stops at the return instead of skipping it.
    EXPECT_EQ(cache.NextVisibleChar(20, false, true, nullptr, false), 0x000Du);
    // Position 34 is one past the last unit, where the cache answers 0 without raising an
    // assertion.
    EXPECT_EQ(cache.CharAt(static_cast<uint32_t>(expected.size()), false), 0u);
    EXPECT_TRUE(TakeAssertions().empty());
}
