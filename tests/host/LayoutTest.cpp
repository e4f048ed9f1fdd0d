#include "IDataBase.h"
#include "InterfacePtr.h"
#include "VXComposeIDs.h"
#include "layout/Document.h"
#include "layout/LineFitter.h"
#include "text/ComposeScanner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using host::BandQuestion;
using host::HeightKind;

constexpr uint32_t kLeading = static_cast<uint32_t>(HeightKind::kLeading);
constexpr uint32_t kAscent = static_cast<uint32_t>(HeightKind::kAscent);

struct LayoutFixture : ::testing::Test {
    host::Document doc{"layout"};
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    // Two columns of 140 points with a 20-point gutter, 100 points high.
    host::Frame& frame = doc.NewFrame(page, host::Rect{100, 50, 200, 350}, 2, 20.0);
    host::TextChain* chain = nullptr;

    void SetUp() override {
        doc.AddToChain(story, frame);
        chain = doc.GetChain(story);
    }
};

// A story's compose scanner names the story (its table strand is the module's, given to new
// stories by its responder).
TEST_F(LayoutFixture, AStorysScannerAnswersItsReference) {
    auto* scanner = new host::ComposeScanner(story);
    const UIDRef ref = GetUIDRef(scanner->AsUnknown());
    scanner->Release();
    EXPECT_TRUE(ref == UIDRef(doc.GetDataBase(), story.GetUID()));
    EXPECT_NE(story.GetUID(), kInvalidUID);
}

TEST_F(LayoutFixture, ColumnsBecomeParcelsInFlowOrder) {
    auto parcels = chain->Parcels();
    ASSERT_EQ(parcels.size(), 2u);
    EXPECT_DOUBLE_EQ(parcels[0]->bounds.left, 50);
    EXPECT_DOUBLE_EQ(parcels[0]->bounds.right, 190);
    EXPECT_DOUBLE_EQ(parcels[1]->bounds.left, 210);
    EXPECT_DOUBLE_EQ(parcels[1]->bounds.right, 350);
    EXPECT_EQ(chain->NextParcel(parcels[0]->key), parcels[1]);
    EXPECT_EQ(chain->NextParcel(parcels[1]->key), nullptr);
    EXPECT_EQ(doc.FindParcel(parcels[1]->key), parcels[1]);
    EXPECT_EQ(doc.FindParcel(0), nullptr);
}

TEST_F(LayoutFixture, WrapSplitsAColumnIntoBands) {
    page.wraps.push_back({host::Rect{120, 100, 140, 120}, 5.0});
    const host::Parcel& p = frame.GetParcels()[0];
    auto bands = host::FreeBands(p, 110, 122, 0.0);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_DOUBLE_EQ(bands[0].left, 50);
    EXPECT_DOUBLE_EQ(bands[0].right, 95);
    EXPECT_DOUBLE_EQ(bands[1].left, 125);
    EXPECT_DOUBLE_EQ(bands[1].right, 190);
    EXPECT_EQ(host::FreeBands(p, 110, 122, 50.0).size(), 1u);  // narrow bands are left out
    EXPECT_EQ(host::FreeBands(p, 150, 160, 0.0).size(), 1u);   // below the wrap
    EXPECT_DOUBLE_EQ(host::BelowWraps(p, 110, 122), 145);
}

TEST_F(LayoutFixture, FirstLineOfAParcelAsksForItsFirstBaselineMetric) {
    host::LineFitter fitter(doc, *chain, 0);
    // Asked with the leading: the host wants the ascent for the first line.
    auto a = fitter.Ask(BandQuestion{100, 14.4, 0, 100, kLeading});
    EXPECT_FALSE(a.fits);
    EXPECT_EQ(a.heightKind, kAscent);
    const uint32_t first = frame.GetParcels()[0].key;
    EXPECT_EQ(a.parcelKey, first);
    EXPECT_TRUE(a.bands.empty());
    // The retry with the ascent fits on the parcel's top.
    a = fitter.Ask(BandQuestion{100, 9.5, a.parcelKey, a.y, a.heightKind});
    ASSERT_TRUE(a.fits);
    EXPECT_TRUE(a.firstBaselineMark);
    EXPECT_DOUBLE_EQ(a.y, 109.5);
    ASSERT_EQ(a.bands.size(), 1u);
    EXPECT_DOUBLE_EQ(a.bands[0].top, 100);
    EXPECT_DOUBLE_EQ(a.bands[0].bottom, 109.5);
    EXPECT_DOUBLE_EQ(a.columnLeft, 50);
    EXPECT_DOUBLE_EQ(a.columnRight, 190);
    // The next line, asked below the first one's baseline with the ascent, is told to use its
    // leading; its baseline lies a leading further down.
    a = fitter.Ask(BandQuestion{100, 9.5, first, 109.5, kAscent});
    EXPECT_FALSE(a.fits);
    EXPECT_EQ(a.heightKind, kLeading);
    a = fitter.Ask(BandQuestion{100, 14.4, first, 109.5, kLeading});
    ASSERT_TRUE(a.fits);
    EXPECT_FALSE(a.firstBaselineMark);
    EXPECT_DOUBLE_EQ(a.y, 123.9);
}

TEST_F(LayoutFixture, LinesMoveBelowWrapsThenOnToTheNextParcelThenOverset) {
    page.wraps.push_back({host::Rect{130, 40, 150, 200}, 0.0});  // across the whole first column
    host::LineFitter fitter(doc, *chain, 0);
    const uint32_t first = frame.GetParcels()[0].key;
    const uint32_t second = frame.GetParcels()[1].key;
    auto a = fitter.Ask(BandQuestion{100, 12, first, 135, kLeading});
    ASSERT_TRUE(a.fits);
    EXPECT_DOUBLE_EQ(a.bands[0].top, 150);  // moved just below the wrap
    EXPECT_DOUBLE_EQ(a.y, 162);
    // Below the first column's bottom: the line starts the second column, at its top.
    a = fitter.Ask(BandQuestion{100, 12, first, 205, kLeading});
    EXPECT_FALSE(a.fits);
    EXPECT_EQ(a.parcelKey, second);
    EXPECT_EQ(a.heightKind, kAscent);
    a = fitter.Ask(BandQuestion{100, 9, a.parcelKey, 205, a.heightKind});  // retried with the old y
    ASSERT_TRUE(a.fits);
    EXPECT_TRUE(a.firstBaselineMark);
    EXPECT_DOUBLE_EQ(a.y, 109);
    EXPECT_FALSE(fitter.IsOverset());
    // Below the last parcel the line still gets a band, and the chain is overset.
    a = fitter.Ask(BandQuestion{100, 12, second, 230, kLeading});
    EXPECT_TRUE(a.fits);
    EXPECT_TRUE(fitter.IsOverset());
}

TEST_F(LayoutFixture, BadNumbersGiveADefinedAnswer) {
    host::LineFitter fitter(doc, *chain, 0);
    const uint32_t first = frame.GetParcels()[0].key;
    auto a = fitter.Ask(BandQuestion{NAN, NAN, first, 150, kLeading});
    EXPECT_TRUE(a.fits);
    host::Document empty;
    host::Story& s = empty.NewStory();
    host::LineFitter none(empty, *empty.GetChain(s), 0);
    a = none.Ask(BandQuestion{-5, 12, 0, 10, kLeading});
    EXPECT_TRUE(a.fits);
    EXPECT_EQ(a.parcelKey, 0u);
    EXPECT_EQ(a.bands.size(), 1u);
}

}  // namespace
