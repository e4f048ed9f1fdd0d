/*
 * Implements the data object that records the strokes of a paragraph rule and the small objects
 * that mark a rule's side. A composer gives a stroke first and its geometry second, and the pair
 * ends up in one entry of the list, which is then read through RuleStrokesOf.
 */
#include "layout/WaxAdornments.h"

#include "CVXUnknown.h"
#include "InterfacePtr.h"
#include "core/Boss.h"
#include "core/HostImplementation.h"

namespace host {

namespace {

class WaxRuleDataImpl final : public CVXUnknown<IWaxRuleData> {
public:
    using CVXUnknown::CVXUnknown;
    void SetMatrix(const VXMatrix& matrix) override { fMatrix = matrix; }
    VXMatrix GetMatrix() const override { return fMatrix; }
    void Stroke(bool16 above, std::uint32_t swatch, VXReal colour, VXReal weight, std::uint16_t tint,
                std::uint64_t stroke, std::uint32_t gapSwatch, VXReal gapColour,
                std::uint16_t gapTint) override {
        RuleStroke s;
        s.above = above != 0;
        s.swatch = swatch;
        s.colour = ToDouble(colour);
        s.weight = ToDouble(weight);
        s.tint = tint;
        s.stroke = stroke;
        s.gapSwatch = gapSwatch;
        s.gapColour = ToDouble(gapColour);
        s.gapTint = gapTint;
        // The new entry is unplaced until the next SetGeometry. If another stroke comes first,
        // this one stays unplaced, since geometry goes only to the last entry.
        strokes.push_back(s);
    }
    void SetGeometry(VXReal x, VXReal y, VXReal length) override {
        // Geometry without a stroke before it has nothing to place.
        if (strokes.empty() || strokes.back().placed) return;
        RuleStroke& s = strokes.back();
        s.placed = true;
        s.x = ToDouble(x);
        s.y = ToDouble(y);
        s.length = ToDouble(length);
    }

    std::vector<RuleStroke> strokes;

private:
    VXMatrix fMatrix;
};

// Adds nothing to the interface; the ruby data boss binds this implementation too.
class AdornmentDataImpl final : public CVXUnknown<IAdornmentData> {
public:
    using CVXUnknown::CVXUnknown;
};

class AdornmentValueImpl final : public CVXUnknown<IAdornmentValue> {
public:
    using CVXUnknown::CVXUnknown;
    std::uint32_t GetValue() const override { return kRuleAdornmentValue; }
};

HostImplementation<WaxRuleDataImpl> kRuleDataImpl{kHostWaxRuleDataImpl, "HostWaxRuleData"};
HostImplementation<AdornmentDataImpl> kDataImpl{kHostAdornmentDataImpl, "HostAdornmentData"};
HostImplementation<AdornmentValueImpl> kValueImpl{kHostAdornmentValueImpl, "HostAdornmentValue"};

// Shared by both side classes, which therefore give the same value; only the class id tells above
// from below.
const InterfaceBinding kValue{IID_IADORNMENTVALUE, kHostAdornmentValueImpl};

ClassDefinition kRuleDataClass{kWaxRuleDataClass, "kWaxRuleDataBoss",
                               {{IID_IWAXRULEDATA, kHostWaxRuleDataImpl},
                                {IID_IADORNMENTDATA, kHostAdornmentDataImpl}}};
ClassDefinition kRuleAboveClass{kRuleAboveAdornmentClass, "kRuleAboveAdornmentBoss", {kValue}};
ClassDefinition kRuleBelowClass{kRuleBelowAdornmentClass, "kRuleBelowAdornmentBoss", {kValue}};

}  // namespace

// The list belongs to the data object and ends with it. A later Stroke may move its entries, so
// don't hold on to pointers to single strokes.
const std::vector<RuleStroke>* RuleStrokesOf(IVXUnknown* data) {
    if (!data) return nullptr;
    InterfacePtr<IWaxRuleData> rule(data, IID_IWAXRULEDATA);
    auto* impl = dynamic_cast<WaxRuleDataImpl*>(rule.get());
    return impl ? &impl->strokes : nullptr;
}

}  // namespace host
