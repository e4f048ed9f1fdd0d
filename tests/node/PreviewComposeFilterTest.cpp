// The preview's style filter: duplicates of the styles' attribute objects with the overrides
// applied, and what it does when a style has no attribute object or a target is missing.

#include "IBulletNumbering.h"
#include "attributes/AttributeSet.h"
#include "node/PreviewComposeContext.h"
#include "znte/ZNTEDrawingStyle.h"
#include "znte/ZNTEPreviewStyles.h"

#include "support/AssertionCapture.h"
#include "support/TEFakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::attributes::AttributeSet;

// Installs the bridge's styles for the filter and puts back the bridge before it.
class PreviewStylesScope {
public:
    // The constructor keeps what the install call returns, and the destructor hands exactly that
    // back. The tests declare this scope before their filter, so the filter is destroyed first,
    // while the installed bridge is still in place.
    PreviewStylesScope() : fBefore(ZNTE_InstallPreviewStyles()) {}
    ~PreviewStylesScope() { PreviewComposeFilter::SetStyleBridge(fBefore); }
    // A copy would put the earlier bridge back a second time, possibly over one installed since.
    PreviewStylesScope(const PreviewStylesScope&) = delete;
    PreviewStylesScope& operator=(const PreviewStylesScope&) = delete;

private:
    PreviewComposeFilter::StyleBridge fBefore;
};

// An override that logs what it is told and sets the point size.
class LoggingOverride final : public IApplyAttribute, public IKeepFontValues {
public:
    explicit LoggingOverride(std::vector<std::string>& log) : fLog(log) {}
    // Both bases lead to IVXUnknown, so each cast picks the base whose pointer is handed out.
    // IID_IBOSS is answered with the same pointer as IID_IAPPLYATTRIBUTE.
    IVXUnknown* QueryInterface(VXInterfaceID iid) override {
        if (iid == IID_IAPPLYATTRIBUTE || iid == IID_IBOSS) return static_cast<IApplyAttribute*>(this);
        if (iid == IID_IKEEPFONTVALUES) return static_cast<IKeepFontValues*>(this);
        return nullptr;
    }
    // Nothing is counted, because the tests keep this object as a local; a Release that deleted it
    // would free stack memory.
    void AddRef() override {}
    void Release() override {}
    int16_t GetSwitch() const override { return 1; }
    int32_t GetKind() const override { return 1; }
    void ApplyTo(ICompositionAttributes* composition, IVXUnknown* target) override {
        // The entry is written before the target is looked at, so a call is logged even when the
        // target yields no AttributeSet and no size is set.
        fLog.push_back(composition ? "apply" : "apply without composition");
        if (AttributeSet* set = AttributeSet::From(target)) set->Values().pointSize = 30.0;
    }
    void Set(int16_t keep) override { fLog.push_back("keep " + std::to_string(keep)); }

private:
    std::vector<std::string>& fLog;
};

class PreviewFilter : public AssertionCapture {};

}  // namespace

TEST_F(PreviewFilter, AppliesTheOverridesToADuplicateAndFreesItWithTheFilter) {
    PreviewStylesScope bridge;
    std::vector<std::string> log;
    LoggingOverride override(log);
    AttributeBossList overrides;
    overrides.Add(0x7EF001, static_cast<IApplyAttribute*>(&override));
    AttributeSet* source = AttributeSet::Create();
    // The baseline is taken after the source exists and compared before it is released, so the
    // source counts in both. Equal numbers mean that whatever the block created is gone once its
    // style and filters are destroyed.
    const int live = AttributeSet::LiveCount();
    {
        ZNTE_DrawingStyle style(static_cast<IDrawingStyleAttributes*>(source), true);
        // With flag 0 the override is only applied; with flag 1 it is first told "keep 0". Each
        // round clears the log and builds a new filter, so neither sees the other's entries or
        // styles.
        for (uint16_t flag : {uint16_t{0}, uint16_t{1}}) {
            log.clear();
            PreviewComposeFilter filter(&overrides, flag);
            TE::IDrawingStyle* made = filter.FilterStyle(&style);
            ASSERT_NE(made, &style);
            EXPECT_DOUBLE_EQ(made->GetPointSize(), 30.0);
            // The override wrote 30 into the duplicate; the source must keep its 12.
            EXPECT_DOUBLE_EQ(source->Values().pointSize, 12.0);
            // The chunk read again gets the same style.
            EXPECT_EQ(filter.FilterStyle(&style), made);
            EXPECT_EQ(filter.MadeStyleCount(), 1u);
            // Checked after both FilterStyle calls, so a single "apply" also shows that the
            // repeated call did not run the override again.
            EXPECT_EQ(log, flag ? (std::vector<std::string>{"keep 0", "apply"}) : (std::vector<std::string>{"apply"}));
        }
    }
    EXPECT_EQ(AttributeSet::LiveCount(), live);
    source->Release();
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(PreviewFilter, AStyleWithoutAttributesAndAMissingTargetPassThrough) {
    PreviewStylesScope bridge;
    AttributeBossList overrides;
    PreviewComposeFilter filter(&overrides, 0);
    tqfake::DrawingStyle fake;  // no host attribute object behind it
    EXPECT_EQ(filter.FilterStyle(&fake), &fake);
    EXPECT_EQ(filter.MadeStyleCount(), 0u);

    filter.ApplyAttributes(nullptr);
    const auto assertions = TakeAssertions();
    // This has to stop the test on a wrong count, since front() on an empty vector is undefined.
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_EQ(assertions.front().message, "ApplyAttributes - applyTo != nil");
}

TEST_F(PreviewFilter, ATargetWithoutACompositionFacetStillGetsTheOverrides) {
    // An object that answers no interface at all.
    struct Bare final : IVXUnknown {
        IVXUnknown* QueryInterface(VXInterfaceID) override { return nullptr; }
        void AddRef() override {}
        void Release() override {}
    } bare;
    std::vector<std::string> log;
    LoggingOverride override(log);
    AttributeBossList overrides;
    overrides.Add(0x7EF001, static_cast<IApplyAttribute*>(&override));
    PreviewComposeFilter filter(&overrides, 0);
    filter.ApplyAttributes(&bare);
    // Bare answers null to every query, so the override receives a null composition. The exact
    // match also shows it ran once, with no "keep" entry for flag 0.
    EXPECT_EQ(log, std::vector<std::string>{"apply without composition"});
    EXPECT_TRUE(TakeAssertions().empty());
}
