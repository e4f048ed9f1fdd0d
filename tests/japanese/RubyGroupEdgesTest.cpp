// The break candidate of a ruby group that opens with a bracket, in a real story through the
// root: the bracket's half em before it may go at a line start, and the group reports that room
// once as its leading edge whatever its ruby; a longer ruby fits over the base less that room.
#include "support/HostDocumentFixture.h"

#include "TEDrawingStyle.h"
#include "attributes/AttributeSet.h"
#include "composer/BreakNode.h"
#include "composer/RunMetrics.h"
#include "composer/TQComposer.h"
#include "node/ContextRoot.h"
#include "support/TEFakes.h"
#include "text/ComposeScanner.h"
#include "znte/ZNTEComposeScanner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kTolerance = 0.000488;

struct RubyGroupEdges : tqtest::HostDocumentFixture {
    static host::attributes::TextAttributes Mincho() {
        host::attributes::TextAttributes values;
        values.fontFamily = "IPAMincho";
        values.fontStyle = "Regular";
        values.pointSize = 10.0;
        return values;
    }
    void TearDown() override {
        story.SetText(u"", &this->body, &this->body);
        for (auto* a : made) a->Release();
        HostDocumentFixture::TearDown();
    }
    IVXUnknown* Make(const host::attributes::TextAttributes& v) {
        made.push_back(host::attributes::AttributeSet::Create(v, doc.GetDataBase()));
        return static_cast<IDrawingStyleAttributes*>(made.back());
    }
    // The paragraph's candidates through the root, with their positions.
    std::vector<std::pair<uint32_t, BreakNode>> Candidates(const std::u16string& text) {
        TQ_Composer composer;
        composer.fComposerKind = 1;
        composer.fHyphenMinWord = 1000;
        auto* hostScanner = new host::ComposeScanner(story);
        auto scanner = std::make_unique<ZNTE_ComposeScanner>(hostScanner, true);
        tqfake::ScannerRequest request(scanner.get());
        composer.fRecomposeHelper = &request;
        composer.fParagraphStyle = scanner->GetDrawingStyle(0, 0, 0);
        std::vector<std::pair<uint32_t, BreakNode>> out;
        {
            Context_Root root(&composer);
            root.BeginParagraph(0, 0, static_cast<uint32_t>(text.size()), true, nullptr, false);
            uint32_t position = 0;
            for (int guard = 0; guard < 100; ++guard) {
                BreakNode node;
                RunMetrics metrics;
                double maximum = 0.0;
                if (!root.NextBreak(&node, &metrics, &maximum, 1000, nullptr)) break;
                position += static_cast<uint32_t>(node.fOffset);
                out.emplace_back(position, node);
                if (node.fBreakType >= BreakType::kLineEnd) break;
            }
            root.Reset();
        }
        composer.fRecomposeHelper = nullptr;
        scanner.reset();
        hostScanner->Release();
        return out;
    }
    std::vector<host::attributes::AttributeSet*> made;
};

// 本「漢字」本 with ruby over 「漢字 (the bracket's 5 of aki, then 20 of kanji): no ruby, a ruby of
// one kana (5) and one of eight kana (40), no overhang, the base spaced to a longer ruby.
TEST_F(RubyGroupEdges, ABracketOpeningTheGroupGivesItsLeadingRoomOnce) {
    const std::u16string text = u"\u672C\u300C\u6F22\u5B57\u300D\u672C\r";
    struct Case {
        std::u16string ruby;
        double width;  // of the group: its base, or the ruby over the base less the bracket's room
    };
    const Case cases[] = {{u"", 30.0}, {u"\u304B", 30.0}, {std::u16string(8, u'\u304B'), 45.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ruby.size());
        IVXUnknown* body = Make(Mincho());
        story.SetText(text, body, body);
        host::attributes::TextAttributes ruby = Mincho();
        ruby.hasRuby = true;
        ruby.rubyText = c.ruby;
        ruby.rubyAutoScale = false;
        ruby.rubyOverhang = 0;
        ruby.rubyBaseSpacing = 1;
        story.SetCharacterAttributes(1, 3, Make(ruby));
        const auto candidates = Candidates(text);
        ASSERT_GE(candidates.size(), 2u);
        EXPECT_EQ(candidates[0].first, 1u);
        ASSERT_EQ(candidates[1].first, 4u) << "the group is one candidate";
        const BreakNode& group = candidates[1].second;
        EXPECT_NEAR(group.fStartAdjust, -5.0, kTolerance) << "the bracket's half em, once";
        EXPECT_NEAR(group.fWidth, c.width, kTolerance);
        EXPECT_TRUE(TakeAssertions().empty());
    }
}

}  // namespace
