/*
 * Checks the composer classes directly, without loading the module. One test constructs the six
 * classes and reads the kind, single-line flag and values their engine entry carries. The other
 * drives the static PrepareRecompose with requests at different story offsets and watches the
 * host's update counters, so the result is seen only through the calls that reach the host.
 */
#include "layout/ComposeRequest.h"
#include "layout/DocumentClasses.h"
#include "plugin/ParagraphComposerImpl.h"

#include "support/HostDocumentFixture.h"

#include <gtest/gtest.h>

namespace {

using tqtest::HostDocumentFixture;

struct ComposerObjects : HostDocumentFixture {};

TEST_F(ComposerObjects, KindsAndPoliciesOfTheSixClasses) {
    ParagraphComposerImpl standard(nullptr);
    SinglelineComposer single(nullptr);
    ParagraphComposer_J japanese(nullptr);
    SinglelineComposer_J singleJ(nullptr);
    ParagraphComposer_Qelto complex(nullptr);
    SinglelineComposer_Qelto singleQ(nullptr);
    // Kind is 0 for the plain pair, 1 for the _J pair and 3 for the _Qelto pair; within each pair
    // only the single-line flag differs.
    struct Case { const ParagraphComposerImpl* composer; uint32_t kind, single; };
    for (Case c : {Case{&standard, 0, 0}, Case{&single, 0, 1}, Case{&japanese, 1, 0},
                   Case{&singleJ, 1, 1}, Case{&complex, 3, 0}, Case{&singleQ, 3, 1}}) {
        EXPECT_EQ(c.composer->GetEngine().fComposerKind, c.kind);
        EXPECT_EQ(c.composer->GetEngine().fSingleLine, c.single);
        EXPECT_EQ(c.composer->GetValue(), -1);
    }
    standard.SetValue(12);
    EXPECT_EQ(standard.GetValue(), 12);
    EXPECT_EQ(standard.GetEngine().fValueB, 12);  // the object's value is the entry's value B
    EXPECT_EQ(standard.GetEngine().fValueA, -1);
}

TEST_F(ComposerObjects, BulletsAndNumberingAreBroughtUpToDateOnlyFromAParagraphStart) {
    // Offsets: "one" and its mark take 0 to 3, "two" and its mark 4 to 7, so the final empty
    // paragraph starts at 8, and 1 lies inside the first.
    story.SetText(u"one\rtwo\r\r", &body, &body);  // the last paragraph holds only its end mark
    struct Case {
        int32_t composeStart;
        int32_t type;
        bool updateFlag;
        int numbering, bulletText;
    };
    for (Case c : {Case{1, 2, true, 0, 0},   // inside a paragraph: no call at all
                   Case{0, 2, false, 1, 0},  // numbered: renumbered
                   Case{0, 1, false, 0, 0},  // bullets without the flag: nothing
                   Case{0, 1, true, 0, 1},   // with the flag: the text is brought up to date
                   Case{0, 0, true, 0, 1},
                   Case{8, 2, false, 0, 1},  // the story's final empty paragraph, whatever type
                   Case{8, 0, false, 0, 1}}) {
        body.bulletType = c.type;
        host::ComposeSettings settings;
        settings.updateNumbering = c.updateFlag;
        host::ComposeRequest request(doc, *chain, c.composeStart, settings);
        // The counters keep running across cases, so each case compares the difference around its
        // own call.
        const int numbering = host::NumberingUpdateCount();
        const int bulletText = host::BulletTextUpdateCount();
        ParagraphComposerImpl::PrepareRecompose(&request);
        EXPECT_EQ(host::NumberingUpdateCount() - numbering, c.numbering) << c.composeStart << " " << c.type;
        EXPECT_EQ(host::BulletTextUpdateCount() - bulletText, c.bulletText) << c.composeStart << " " << c.type;
    }
    // A null request must be accepted and simply return.
    ParagraphComposerImpl::PrepareRecompose(nullptr);
}

}  // namespace
