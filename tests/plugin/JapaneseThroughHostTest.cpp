// Japanese prose set end to end by the loaded module's Japanese composers through the stand-in
// host: IPAMincho, the host's default mojikumi and kinsoku tables, the story flowed into a frame
// and every line rebuilt into wax runs, as tqrun sets its Japanese samples.

#include "IParagraphComposer.h"
#include "InterfacePtr.h"
#include "attributes/AttributeSet.h"
#include "fonts/FontFace.h"
#include "japanese/HostTables.h"
#include "japanese/KinsokuTable.h"
#include "layout/Composers.h"
#include "layout/Document.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"
#include "layout/WaxRun.h"
#include "render/WaxRenderer.h"

#include "support/LoadedModuleFixture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double kTolerance = 0.001;

// Brackets, kana, kanji, Western words, numbers, a dash pair and commas and full stops that may
// hang. 「行頭に閉じ括弧を置かない」「行末に開き括弧を残さない」といった禁則は、読みやすさのための
// 約束だ。値札は１，０００円、版は version 3.2 で、――二つのダッシュは離れない。（丸括弧）や
// 『二重鉤括弧』も、それぞれの空きを持って並ぶ。
const std::u16string kProse =
    u"\u300C\u884C\u982D\u306B\u9589\u3058\u62EC\u5F27\u3092\u7F6E\u304B\u306A\u3044\u300D"
    u"\u300C\u884C\u672B\u306B\u958B\u304D\u62EC\u5F27\u3092\u6B8B\u3055\u306A\u3044\u300D"
    u"\u3068\u3044\u3063\u305F\u7981\u5247\u306F\u3001\u8AAD\u307F\u3084\u3059\u3055\u306E"
    u"\u305F\u3081\u306E\u7D04\u675F\u3060\u3002\u5024\u672D\u306F\uFF11\uFF0C\uFF10\uFF10\uFF10"
    u"\u5186\u3001\u7248\u306F version 3.2 \u3067\u3001\u2015\u2015\u4E8C\u3064\u306E\u30C0"
    u"\u30C3\u30B7\u30E5\u306F\u96E2\u308C\u306A\u3044\u3002\uFF08\u4E38\u62EC\u5F27\uFF09"
    u"\u3084\u300E\u4E8C\u91CD\u9264\u62EC\u5F27\u300F\u3082\u3001\u305D\u308C\u305E\u308C"
    u"\u306E\u7A7A\u304D\u3092\u6301\u3063\u3066\u4E26\u3076\u3002\r";

// What the wax builder passes through that is not built yet in this version: nothing.
const std::set<std::string> kSeams = {};

struct SetLine {
    int32_t start = 0;
    int32_t count = 0;  // characters, the paragraph end included
    double width = 0.0;
    host::WaxLine* wax = nullptr;
};

class JapaneseThroughHost : public tqtest::LoadedModuleFixture {
protected:
    void TearDown() override {
        for (auto& d : fDocuments) d->story->SetText(u"", nullptr, nullptr);
        fDocuments.clear();
        LoadedModuleFixture::TearDown();
    }
    static host::attributes::TextAttributes Mincho(int32_t alignment) {
        host::attributes::TextAttributes v;
        v.fontFamily = "IPAMincho";
        v.fontStyle = "Regular";
        v.pointSize = 10.0;
        v.autoLeading = false;
        v.leading = 16.0;
        v.alignment = alignment;
        v.minimumWordLength = 10000;  // no hyphenation
        return v;
    }
    // Sets the text in a frame `width` wide by the named composer; every line rebuilt.
    std::vector<SetLine> Compose(const std::string& composerName, double width,
                                 const host::attributes::TextAttributes& values,
                                 const std::u16string& text = kProse) {
        auto d = std::make_unique<Doc>();
        host::Page& page = d->document.NewPage(host::PageSide::kRight);
        d->frame = &d->document.NewFrame(page, host::Rect{0, 0, 2000, width}, 1, 0.0);
        d->story = &d->document.NewStory();
        d->document.AddToChain(*d->story, *d->frame);
        InterfacePtr<IDrawingStyleAttributes> style(
            host::attributes::AttributeSet::Create(values, d->document.GetDataBase()));
        d->story->SetText(text, style.get(), style.get());
        InterfacePtr<IParagraphComposer> composer(host::CreateComposer(composerName));
        EXPECT_TRUE(composer) << composerName;
        std::vector<SetLine> out;
        if (!composer) return out;
        host::ComposeSettings settings;
        settings.singleLine = composerName == "TQ Single J";
        const host::FlowResult flow = host::FlowStory(d->document, *d->story, composer.get(), settings);
        EXPECT_TRUE(flow.complete) << composerName << " at " << width;
        for (const host::WaxLineRef& line : d->document.GetChain(*d->story)->lines)
            out.push_back({line->textStart, static_cast<int32_t>(line->characters),
                           line->segments.empty() ? 0.0 : line->segments[0].width, line.get()});
        for (const auto& a : TakeAssertions())
            if (!kSeams.count(a.message)) ADD_FAILURE() << composerName << " at " << width << ": " << a.message;
        fDocuments.push_back(std::move(d));
        return out;
    }
    host::Document& LastDocument() { return fDocuments.back()->document; }
    const host::Frame& LastFrame() { return *fDocuments.back()->frame; }

    // The pen edges of the line's glyphs from its start, with the glyph each one draws.
    struct Edge {
        double left, right;
        uint32_t glyph;
    };
    static std::vector<Edge> Edges(const host::WaxLine& line) {
        std::vector<Edge> out;
        for (int32_t r = 0; r < line.runs.Count(); ++r) {
            IWaxRun* run = line.runs.At(r);
            double x = ToDouble(run->GetX());
            for (const host::WaxGlyph& g : *host::GlyphsOf(run)) {
                out.push_back({x, x + g.advance, g.glyph});
                x += g.advance;
            }
        }
        return out;
    }

    // The font the line's first run is drawn in.
    static std::shared_ptr<host::fonts::FontFace> FaceOf(const host::WaxLine& line) {
        InterfacePtr<IDrawingStyleAttributes> style(line.runs.At(0)->QueryStyle());
        const host::attributes::AttributeSet* set = host::attributes::AttributeSet::From(style.get());
        return set ? set->Face() : nullptr;
    }

    static constexpr const char* kComposers[] = {"TQ Composer J", "TQ Single J"};
    // Measures of 9.3 to 23.1 ems at 10 points, none a whole number of ems.
    static constexpr double kMeasures[] = {93.0, 107.0, 118.0, 131.0, 146.0, 162.0, 177.0, 231.0};

private:
    struct Doc {
        host::Document document{"japanese"};
        host::Story* story = nullptr;
        host::Frame* frame = nullptr;
    };
    std::vector<std::unique_ptr<Doc>> fDocuments;
};

// The characters a line shows first and last: a line's end without its paragraph end and spaces.
std::pair<char16_t, char16_t> LineEnds(const std::u16string& text, const SetLine& line) {
    int32_t end = line.start + line.count;
    while (end > line.start && (text[end - 1] == u'\r' || text[end - 1] == u' ')) --end;
    return {text[line.start], end > line.start ? text[end - 1] : u'\0'};
}

// Every line break between two positions of `text` that must not be split.
bool SplitsAny(const std::vector<SetLine>& lines, const std::u16string& text, const std::u16string& group) {
    for (std::size_t at = text.find(group); at != std::u16string::npos; at = text.find(group, at + 1))
        for (const SetLine& line : lines)
            if (line.start > static_cast<int32_t>(at) && line.start < static_cast<int32_t>(at + group.size()))
                return true;
    return false;
}

// At every measure, by both composers, no line starts with a character the host's kinsoku table
// keeps from a line start nor ends with one it keeps from a line end; full-width １，０００ and
// the two U+2015 stay on one line. Without the table some measure breaks against it.
TEST_F(JapaneseThroughHost, LinesKeepTheKinsokuTableAndTheNumeralAndInseparableRules) {
    for (const char* composer : kComposers) {
        bool brokeWithoutTable = false;
        for (double measure : kMeasures) {
            const std::vector<SetLine> lines = Compose(composer, measure, Mincho(4));
            ASSERT_GT(lines.size(), 1u) << composer << " at " << measure;
            for (std::size_t k = 0; k < lines.size(); ++k) {
                const auto [first, last] = LineEnds(kProse, lines[k]);
                if (k > 0) {
                    EXPECT_FALSE(host::japanese::IsLineStartProhibited(first))
                        << composer << " at " << measure << ": line " << k << " starts with U+" << std::hex << +first;
                }
                if (k + 1 < lines.size()) {
                    EXPECT_FALSE(host::japanese::IsLineEndProhibited(last))
                        << composer << " at " << measure << ": line " << k << " ends with U+" << std::hex << +last;
                }
            }
            EXPECT_FALSE(SplitsAny(lines, kProse, u"\uFF11\uFF0C\uFF10\uFF10\uFF10")) << composer << " at " << measure;
            EXPECT_FALSE(SplitsAny(lines, kProse, u"\u2015\u2015")) << composer << " at " << measure;

            host::attributes::TextAttributes off = Mincho(4);
            off.useKinsokuTable = false;
            const std::vector<SetLine> free = Compose(composer, measure, off);
            for (std::size_t k = 1; k < free.size(); ++k)
                if (host::japanese::IsLineStartProhibited(LineEnds(kProse, free[k]).first)) brokeWithoutTable = true;
        }
        EXPECT_TRUE(brokeWithoutTable) << composer << ": without the table no measure starts a line with a closing character";
    }
}

// Justified lines (the last left) fill the measure within the tolerance with hanging mode 0:
// no glyph passes the measure. With hanging modes 1 and 2 only 、。，． and , . pass it, by at
// most their own width.
TEST_F(JapaneseThroughHost, JustifiedLinesFillTheMeasureAndOnlyHangingPunctuationPassesIt) {
    const std::u16string kHangers = u"\u3001\u3002\uFF0C\uFF0E,.";
    for (const char* composer : kComposers) {
        for (int32_t mode : {0, 1, 2}) {
            bool hung = false;
            for (double measure : kMeasures) {
                host::attributes::TextAttributes values = Mincho(4);
                values.hangingMode = mode;
                const std::vector<SetLine> lines = Compose(composer, measure, values);
                for (std::size_t k = 0; k < lines.size(); ++k) {
                    const std::vector<Edge> edges = Edges(*lines[k].wax);
                    ASSERT_FALSE(edges.empty());
                    // The last visible glyph (not the line end, not a trailing space).
                    int32_t visible = lines[k].count;
                    while (visible > 0 && (kProse[lines[k].start + visible - 1] == u'\r' ||
                                           kProse[lines[k].start + visible - 1] == u' '))
                        --visible;
                    ASSERT_GE(static_cast<int32_t>(edges.size()), visible);
                    const Edge& last = edges[visible - 1];
                    const char16_t c = kProse[lines[k].start + visible - 1];
                    const std::string where = std::string(composer) + " mode " + std::to_string(mode) + " at " +
                                              std::to_string(measure) + " line " + std::to_string(k);
                    if (last.right > lines[k].width + kTolerance) {
                        hung = true;
                        EXPECT_NE(mode, 0) << where << ": mode 0 hangs nothing";
                        EXPECT_NE(kHangers.find(c), std::u16string::npos) << where << ": U+" << std::hex << +c << " hangs";
                        EXPECT_LE(last.left, lines[k].width + kTolerance) << where << ": hangs by more than its width";
                        if (k + 1 < lines.size()) {
                            EXPECT_NEAR(edges[visible - 2].right, lines[k].width, kTolerance) << where;
                        }
                    } else if (k + 1 < lines.size()) {
                        EXPECT_NEAR(last.right, lines[k].width, kTolerance) << where << ": not justified";
                    } else {
                        EXPECT_LE(last.right, lines[k].width + kTolerance) << where;
                    }
                }
            }
            if (mode == 2) {
                EXPECT_TRUE(hung) << composer << ": mode 2 hangs at some measure";
            }
        }
    }
}

// Japanese prose without Western text, so that every gap's range is the host table's: 「行頭に
// 閉じ括弧を置かない」「行末に開き括弧を残さない」といった禁則は、読みやすさのための約束だ。
// （丸括弧）や『二重鉤括弧』も、それぞれの空きを持って並ぶ。東京・大阪・名古屋の三都市で、
// 組版の催しが開かれる。
const std::u16string kJapaneseOnly =
    u"\u300C\u884C\u982D\u306B\u9589\u3058\u62EC\u5F27\u3092\u7F6E\u304B\u306A\u3044\u300D"
    u"\u300C\u884C\u672B\u306B\u958B\u304D\u62EC\u5F27\u3092\u6B8B\u3055\u306A\u3044\u300D"
    u"\u3068\u3044\u3063\u305F\u7981\u5247\u306F\u3001\u8AAD\u307F\u3084\u3059\u3055\u306E"
    u"\u305F\u3081\u306E\u7D04\u675F\u3060\u3002\uFF08\u4E38\u62EC\u5F27\uFF09\u3084\u300E"
    u"\u4E8C\u91CD\u9264\u62EC\u5F27\u300F\u3082\u3001\u305D\u308C\u305E\u308C\u306E\u7A7A"
    u"\u304D\u3092\u6301\u3063\u3066\u4E26\u3076\u3002\u6771\u4EAC\u30FB\u5927\u962A\u30FB"
    u"\u540D\u53E4\u5C4B\u306E\u4E09\u90FD\u5E02\u3067\u3001\u7D44\u7248\u306E\u50AC\u3057"
    u"\u304C\u958B\u304B\u308C\u308B\u3002\r";

// Each justified line's gaps, read from the wax glyph positions against HarfBuzz's advances and
// the host's trims and aki: a character's pen advance is its natural advance, its trims and the
// aki on its two sides. Unless the line also spreads the rest over every character (the last
// priority: a character without table aki moved), each character's aki keeps to its range, and
// an entry is moved from its optimum only when every entry of a lower priority number is spent
// in that direction (all-or-nothing entries aside).
TEST_F(JapaneseThroughHost, EachGapKeepsToItsRangeAndPrioritiesAreSpentInOrder) {
    constexpr double kEm = 10.0;
    IMojikumiTableData* table = host::japanese::QueryDefaultMojikumiTable();
    ASSERT_TRUE(table);
    int linesChecked = 0, movedEntries = 0;
    for (const char* composer : kComposers) {
        // Measures a little short of whole ems, where lines with aki are compressed.
        for (double measure : {99.0, 119.0, 129.0, 139.0, 144.0, 149.0, 159.0, 179.0, 199.0}) {
            const std::vector<SetLine> lines = Compose(composer, measure, Mincho(4), kJapaneseOnly);
            auto face = FaceOf(*lines.front().wax);
            for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
                const SetLine& line = lines[k];
                const std::vector<Edge> edges = Edges(*line.wax);
                ASSERT_GE(static_cast<int32_t>(edges.size()), line.count);
                std::vector<uint16_t> classes;
                for (int32_t j = 0; j < line.count; ++j)
                    classes.push_back(table->GetCharClass(kJapaneseOnly[line.start + j], 0, nullptr, 0xFFFFFFFF,
                                                          nullptr, nullptr));
                struct Entry {
                    AkiData range;
                    double value;
                };
                std::vector<Entry> entries;
                bool lastPriority = false;
                for (int32_t j = 0; j < line.count; ++j) {
                    const char16_t c = kJapaneseOnly[line.start + j];
                    const uint16_t previous = j > 0 ? classes[j - 1] : (line.start == 0 ? 23 : 22);
                    const uint16_t next = j + 1 < line.count ? classes[j + 1] : 22;
                    const AkiData before = table->GetAkiBefore(classes[j], previous, kEm, 0);
                    const AkiData after = table->GetAkiAfter(classes[j], next, kEm, 0);
                    VXReal trimBefore = 0.0, trimAfter = 0.0;
                    table->GetPunctuationTrim(c, 0, 0xFFFFFFFF, nullptr, &trimBefore, &trimAfter);
                    const double natural = face->Advance(edges[j].glyph, false) * kEm;
                    const double aki = (edges[j].right - edges[j].left) - natural -
                                       (ToDouble(trimBefore) + ToDouble(trimAfter)) * kEm;
                    const AkiData sum{before.fMin + after.fMin, before.fOpt + after.fOpt, before.fMax + after.fMax,
                                      std::max(before.fPriority, after.fPriority),
                                      static_cast<int16_t>(before.fFlag || after.fFlag)};
                    if (sum.fMax - sum.fMin < kTolerance) {
                        if (std::fabs(aki - sum.fOpt) > kTolerance) lastPriority = true;
                        continue;
                    }
                    entries.push_back({sum, aki});
                }
                if (lastPriority) continue;
                ++linesChecked;
                const std::string where = std::string(composer) + " at " + std::to_string(measure) + " line " +
                                          std::to_string(k);
                for (const Entry& e : entries) {
                    EXPECT_GE(e.value, e.range.fMin - kTolerance) << where;
                    EXPECT_LE(e.value, e.range.fMax + kTolerance) << where;
                }
                for (const Entry& e : entries) {
                    if (e.range.fFlag) continue;
                    const bool up = e.value > e.range.fOpt + kTolerance, down = e.value < e.range.fOpt - kTolerance;
                    if (!up && !down) continue;
                    ++movedEntries;
                    for (const Entry& lower : entries) {
                        if (lower.range.fFlag || lower.range.fPriority >= e.range.fPriority) continue;
                        EXPECT_NEAR(lower.value, up ? lower.range.fMax : lower.range.fMin, kTolerance)
                            << where << ": priority " << lower.range.fPriority << " before " << e.range.fPriority;
                    }
                }
            }
        }
    }
    table->Release();
    // Pure Japanese text stretches by the last priority (no table aki can grow), so only the
    // lines that shrink are read entry by entry.
    EXPECT_GE(linesChecked, 3) << "lines fitted by their table aki alone";
    EXPECT_GT(movedEntries, 0) << "some line is fitted by its table aki";
}

// A rebuilt line's wax clusters give back the story's text: one cluster per character, in order,
// each drawing the font's glyph for its character.
TEST_F(JapaneseThroughHost, TheRebuiltLinesClustersAreTheStorysText) {
    for (const char* composer : kComposers) {
        const std::vector<SetLine> lines = Compose(composer, 131.0, Mincho(4));
        auto face = FaceOf(*lines.front().wax);
        ASSERT_TRUE(face);
        int32_t at = 0;
        for (const SetLine& line : lines) {
            ASSERT_EQ(line.start, at) << composer << ": the lines cover the story once";
            int32_t position = line.start;
            for (int32_t r = 0; r < line.wax->runs.Count(); ++r) {
                IWaxRun* run = line.wax->runs.At(r);
                const std::vector<host::WaxGlyph>& glyphs = *host::GlyphsOf(run);
                // A run without clusters maps each glyph to itself.
                std::vector<host::WaxCluster> clusters = *host::ClustersOf(run);
                if (clusters.empty())
                    for (std::size_t g = 0; g < glyphs.size(); ++g)
                        clusters.push_back({glyphs[g].advance, static_cast<int32_t>(g), 1});
                for (const host::WaxCluster& cluster : clusters) {
                    ASSERT_LT(position, line.start + line.count);
                    const char16_t c = kProse[position];
                    ASSERT_EQ(cluster.count, 1) << composer << " at " << position;
                    const uint32_t glyph = glyphs[cluster.first].glyph;
                    if (c != u'\r') {
                        EXPECT_EQ(glyph, face->GlyphForChar(c)) << composer << " at " << position;
                    }
                    ++position;
                }
            }
            EXPECT_EQ(position, line.start + line.count) << composer << ": the clusters of line at " << line.start;
            at = line.start + line.count;
        }
        EXPECT_EQ(at, static_cast<int32_t>(kProse.size()));
    }
}

// The set frame drawn as PNG: as many lines as were set, and ink in the text's area.
TEST_F(JapaneseThroughHost, APngOfTheSetFrameShowsItsLines) {
    const std::vector<SetLine> lines = Compose("TQ Composer J", 146.0, Mincho(4));
    const std::filesystem::path png =
        std::filesystem::temp_directory_path() / ("tq-japanese-" + std::to_string(::getpid()) + ".png");
    const host::RenderResult drawn = host::RenderFramePNG(LastDocument(), LastFrame(), png.string(), 1.0);
    ASSERT_TRUE(drawn.ok) << drawn.error;
    EXPECT_EQ(drawn.lines, static_cast<int>(lines.size()));
    EXPECT_GT(drawn.glyphs, 100);
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.string().c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    int ink = 0;
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* pixels = cairo_image_surface_get_data(image);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 146; ++x)
            if (((*(reinterpret_cast<const uint32_t*>(pixels + y * stride) + x) >> 8) & 0xFF) < 100) ++ink;
    EXPECT_GT(ink, 300) << "the first lines show their glyphs";
    cairo_surface_destroy(image);
    std::filesystem::remove(png);
}

}  // namespace
