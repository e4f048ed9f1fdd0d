// The one candidate of a group through the root's break search over a story of the stand-in
// host: a tate-chu-yoko group's metrics under a narrowed style and the kinsoku flags its
// neighbours give it.
#include "support/HostDocumentFixture.h"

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

struct Candidate {
    uint32_t end;
    BreakNode node;
    RunMetrics metrics;
};

struct GroupBreak : tqtest::HostDocumentFixture {
    std::vector<host::attributes::AttributeSet*> owned;
    host::ComposeScanner* hostScanner = nullptr;
    std::unique_ptr<ZNTE_ComposeScanner> scanner;
    std::unique_ptr<tqfake::ScannerRequest> request;
    TQ_Composer composer;
    std::unique_ptr<Context_Root> root;

    void SetUp() override {
        HostDocumentFixture::SetUp();
        composer.fComposerKind = 1;
        composer.fHyphenMinWord = 1000;
    }
    // Ends the last paragraph: its root and the settings' lookups go before the scanner.
    void Release() {
        if (root) root->Reset();
        composer.Reset();
        composer.fRecomposeHelper = nullptr;
        root.reset();
        scanner.reset();
        if (hostScanner) hostScanner->Release();
        hostScanner = nullptr;
    }
    void TearDown() override {
        Release();
        story.SetText(u"", &body, &body);
        for (auto* a : owned) a->Release();
        HostDocumentFixture::TearDown();
    }
    IVXUnknown* Make(double horizontalScale, bool group, const std::u16string* ruby = nullptr) {
        host::attributes::TextAttributes v;
        v.fontFamily = "IPAMincho";
        v.fontStyle = "Regular";
        v.pointSize = 10.0;
        v.horizontalScale = horizontalScale;
        v.skipGridSpacing = group;
        if (ruby) {
            v.hasRuby = true;
            v.rubyText = *ruby;
        }
        owned.push_back(host::attributes::AttributeSet::Create(v));
        return static_cast<IDrawingStyleAttributes*>(owned.back());
    }
    // The vertical paragraph with [groupStart, groupStart + 2) set tate-chu-yoko; its candidates.
    std::vector<Candidate> Candidates(const std::u16string& text, int32_t groupStart, double groupScale) {
        return CandidatesWith(text, groupStart, Make(groupScale, true), true);
    }
    // The paragraph with [groupStart, groupStart + 2) in the given attributes.
    std::vector<Candidate> CandidatesWith(const std::u16string& text, int32_t groupStart, IVXUnknown* group,
                                          bool vertical) {
        Release();
        IVXUnknown* plain = Make(1.0, false);
        story.SetText(text, plain, plain);
        story.SetCharacterAttributes(groupStart, 2, group);
        hostScanner = new host::ComposeScanner(story);
        scanner = std::make_unique<ZNTE_ComposeScanner>(hostScanner, true);
        request = std::make_unique<tqfake::ScannerRequest>(scanner.get());
        composer.fRecomposeHelper = request.get();
        composer.fParagraphStyle = scanner->GetDrawingStyle(0, 0, 0);
        composer.fVertical = vertical ? 1 : 0;
        root = std::make_unique<Context_Root>(&composer);
        root->BeginParagraph(0, 0, static_cast<uint32_t>(text.size()), true, nullptr, false);
        std::vector<Candidate> out;
        uint32_t position = 0;
        for (int guard = 0; guard < 100; ++guard) {
            Candidate c;
            double maximum = 0.0;
            if (!root->NextBreak(&c.node, &c.metrics, &maximum, 1000, nullptr)) break;
            position += static_cast<uint32_t>(c.node.fOffset);
            c.end = position;
            out.push_back(c);
            if (c.node.fBreakType >= BreakType::kLineEnd) break;
        }
        return out;
    }
    static const Candidate* At(const std::vector<Candidate>& all, uint32_t end) {
        for (const Candidate& c : all)
            if (c.end == end) return &c;
        return nullptr;
    }
};

TEST_F(GroupBreak, TheGroupIsOneCandidateScaledByANarrowedStyle) {
    const std::u16string text = u"\u4EE4\u548C12\u5E74\r";
    const auto normal = Candidates(text, 2, 1.0);
    const Candidate* group = At(normal, 4);
    ASSERT_TRUE(group);
    EXPECT_FALSE(At(normal, 3)) << "no break inside the group";
    EXPECT_GT(group->metrics.Field(4), 0.0);
    const double emHeight = group->metrics.Field(4);
    const auto narrowed = Candidates(text, 2, 0.5);
    const Candidate* half = At(narrowed, 4);
    ASSERT_TRUE(half);
    for (int k = 1; k <= 5; ++k)
        EXPECT_NEAR(half->metrics.Field(k), group->metrics.Field(k) * 0.5, 1e-6) << "field " << k;
    // The group's length along the line is its em height, whatever the scale.
    EXPECT_NEAR(half->node.fWidth, group->node.fWidth, 1e-6);
    EXPECT_NEAR(group->node.fWidth, emHeight, 1e-6);
}

TEST_F(GroupBreak, KinsokuOfTheNeighboursKeepsTheGroupToThem) {
    // An opening bracket before the group may not end a line, a closing one after it may not
    // start one.
    const auto all = Candidates(u"\u6F22\uFF0812\uFF09\u5B57\r", 2, 1.0);
    const Candidate* group = At(all, 4);
    ASSERT_TRUE(group);
    EXPECT_TRUE(group->node.fFlags & BreakFlag::kNoBreakBefore);
    EXPECT_TRUE(group->node.fFlags & BreakFlag::kNoBreakHere);
    const auto free = Candidates(u"\u6F22\u548C12\u5E74\u5B57\r", 2, 1.0);
    const Candidate* open = At(free, 4);
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->node.fFlags & (BreakFlag::kNoBreakBefore | BreakFlag::kNoBreakHere));
}

}  // namespace
