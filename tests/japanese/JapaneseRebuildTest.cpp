// Japanese lines of a real story rebuilt by the Japanese paragraph composer: the engine refills
// each line, applies the natural aki, fits it by aki priorities (hanging the last character when
// the paragraph asks) and writes its wax runs. Read back from the runs' glyph positions.
#include "IWaxRun.h"
#include "attributes/AttributeSet.h"
#include "layout/RebuildRequest.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"
#include "plugin/ParagraphComposerImpl.h"

#include "support/HostDocumentFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

constexpr double kTolerance = 0.000488;
constexpr double kMeasure = 140.0;
constexpr double kColumnLeft = 50.0;
constexpr double kColumnTop = 100.0;

struct JapaneseRebuild : tqtest::HostDocumentFixture {
    host::attributes::AttributeSet* attributes = nullptr;

    void TearDown() override {
        if (attributes) attributes->Release();
        HostDocumentFixture::TearDown();
    }
    // One paragraph in IPAMincho 10, justified with the last line left (alignment 4).
    void SetParagraph(const std::u16string& text, int32_t hangingMode) {
        host::attributes::TextAttributes values;
        values.fontFamily = "IPAMincho";
        values.fontStyle = "Regular";
        values.pointSize = 10.0;
        values.alignment = 4;
        values.hangingMode = hangingMode;
        attributes = host::attributes::AttributeSet::Create(values, doc.GetDataBase());
        IVXUnknown* run = static_cast<IDrawingStyleAttributes*>(attributes);
        story.SetText(text, run, run);
        chain->lines.clear();
    }
    host::WaxLine* AddLine(int32_t start, uint32_t count) {
        host::WaxLineRef line(new host::WaxLine());
        line->textStart = start;
        line->characters = count;
        line->parcelKey = FirstKey();
        line->segments.push_back({kMeasure, kColumnLeft, count, 0.0, 0.0});
        line->y = kColumnTop + 12.0 + 14.4 * static_cast<double>(chain->lines.size());
        chain->lines.push_back(line);
        return line.get();
    }
    bool Rebuild(host::WaxLine& line) {
        ParagraphComposer_J composer(nullptr);
        host::RebuildRequest request(doc, *chain, line);
        return composer.Rebuild(&request) != 0;
    }
    // The written glyphs' left and right pen edges, in order, from the line's start.
    // Fails on every assertion but the seams of other work the rebuild passes through
    // (hyphenation at the line edges).
    void ExpectOnlyKnownSeams() {
        static const std::set<std::string> kSeams = {
            "Context_BaseText::ApplyLineStartHyphenation: not built yet",
            "Context_BaseText::ApplyLineEndHyphenation: not built yet",
        };
        for (const auto& a : TakeAssertions())
            if (!kSeams.count(a.message)) ADD_FAILURE() << a.message;
    }
    static std::vector<std::pair<double, double>> Edges(const host::WaxLine& line) {
        std::vector<std::pair<double, double>> out;
        for (int32_t r = 0; r < line.runs.Count(); ++r) {
            IWaxRun* run = line.runs.At(r);
            double x = ToDouble(run->GetX());
            for (const host::WaxGlyph& g : *host::GlyphsOf(run)) {
                out.emplace_back(x, x + g.advance);
                x += g.advance;
            }
        }
        return out;
    }
};

// Lines of 14 or 15 characters at 10 points in a measure of 140: some stretch, some shrink by
// their aki; every line but the last ends exactly at the measure.
TEST_F(JapaneseRebuild, JustifiedLinesFillTheMeasure) {
    const std::u16string text =
        u"\u65E5\u672C\u8A9E\u306E\u7D44\u7248\u3067\u306F\u3001\u300C\u62EC\u5F27\u300D\u3084"  // 14
        u"\u53E5\u8AAD\u70B9\u306E\u30A2\u30AD\u3092\u8A70\u3081\u3066\u3001\u884C\u3092\u63C3\u3048"  // 15
        u"\u307E\u3059\u3002\u4EEE\u540D\u3068\u6F22\u5B57\u304C\u4E26\u3076\u6587\u7AE0\r";
    SetParagraph(text, 0);
    std::vector<host::WaxLine*> lines = {AddLine(0, 14), AddLine(14, 15),
                                         AddLine(29, static_cast<uint32_t>(text.size()) - 29)};
    for (size_t k = 0; k < lines.size(); ++k) {
        ASSERT_TRUE(Rebuild(*lines[k])) << "line " << k;
        const auto edges = Edges(*lines[k]);
        ASSERT_FALSE(edges.empty());
        size_t visible = edges.size();
        if (k + 1 == lines.size()) --visible;  // the paragraph end
        const double end = edges[visible - 1].second;
        if (k + 1 < lines.size()) EXPECT_NEAR(end, kMeasure, kTolerance) << "line " << k;
        else EXPECT_LT(end, kMeasure) << "the last line keeps its natural aki";
    }
    ExpectOnlyKnownSeams();
}

// Hanging mode 2 hangs a final full stop past the measure on a justified line, mode 1 when the
// line needs it (by at most the stop's width); mode 0 keeps it in.
TEST_F(JapaneseRebuild, AFullStopHangsByTheMode) {
    // 14 characters and a full stop: the stop falls just beyond the measure.
    const std::u16string text =
        u"\u65E5\u672C\u8A9E\u306E\u7D44\u7248\u3067\u306F\u6587\u5B57\u3092\u4E26\u3079\u308B\u3002"
        u"\u7D42\u308F\u308A\r";
    for (int32_t mode : {0, 1, 2}) {
        SetParagraph(text, mode);
        host::WaxLine* line = AddLine(0, 15);
        AddLine(15, static_cast<uint32_t>(text.size()) - 15);
        ASSERT_TRUE(Rebuild(*line)) << mode;
        const auto edges = Edges(*line);
        ASSERT_EQ(edges.size(), 15u);
        if (mode == 2) {
            EXPECT_NEAR(edges[13].second, kMeasure, kTolerance) << "the characters before the stop fill the measure";
            EXPECT_GT(edges[14].second, kMeasure + 1.0) << "the stop hangs";
            EXPECT_LE(edges[14].first, kMeasure + kTolerance);
        } else if (mode == 1) {
            // Hanging when needed: the stop may pass the measure, by at most its own width.
            EXPECT_LE(edges[13].second, kMeasure + kTolerance);
            EXPECT_LE(edges[14].second - kMeasure, edges[14].second - edges[14].first + kTolerance);
        } else {
            EXPECT_LE(edges[14].second, kMeasure + kTolerance) << "nothing passes the measure";
        }
        if (attributes) attributes->Release();
        attributes = nullptr;
    }
    ExpectOnlyKnownSeams();
}

// A rebuilt Japanese line stands on its em-box bottom: each of its runs is raised to the roman
// baseline by the em box's depth below it (character alignment 0, one size on the line), and is
// marked as aligned.
TEST_F(JapaneseRebuild, RunsAreRaisedFromTheEmBoxBottomToTheRomanBaseline) {
    const std::u16string text = u"\u65E5\u672C\u8A9E\u306E\u6587\u3002\r";
    SetParagraph(text, 0);
    host::WaxLine* line = AddLine(0, static_cast<uint32_t>(text.size()));
    ASSERT_TRUE(Rebuild(*line));
    const double depth = ToDouble(attributes->GetEmBoxEnd(0, 0));
    EXPECT_GT(depth, 0.5);
    EXPECT_LT(depth, 2.5);  // the depth of a 10-point em box below its baseline
    ASSERT_GT(line->runs.Count(), 0);
    for (int32_t r = 0; r < line->runs.Count(); ++r) {
        IWaxRun* run = line->runs.At(r);
        EXPECT_NEAR(ToDouble(run->GetY()), -depth, 1e-9) << r;
        InterfacePtr<IWaxRunFlags> flags(run, IID_IWAXRUNFLAGS);
        ASSERT_TRUE(flags);
        EXPECT_EQ(flags->Get() & 4u, 4u) << r;
    }
    ExpectOnlyKnownSeams();
}

}  // namespace
