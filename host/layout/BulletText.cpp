/*
 * Defines the object that carries a line's bullet or number text, and the lookups around it. A
 * carrying run holds such objects as adornments under kBNTextAdornmentKey; TextAdornmentsOf picks
 * them out by that key, and the other two functions go the opposite way, from an adornment back to
 * the line and run stored through SetOwner.
 */
#include "layout/BulletText.h"

#include "CVXUnknown.h"
#include "VXImplementationIDs.h"
#include "InterfacePtr.h"
#include "core/Boss.h"
#include "core/HostImplementation.h"
#include "layout/WaxAdornments.h"
#include "layout/WaxRun.h"

namespace host {

namespace {

class TextAdornmentOwnerImpl final : public CVXUnknown<ITextAdornmentOwner> {
public:
    using CVXUnknown::CVXUnknown;
    void SetOwner(IWaxLine* line, IWaxRun* run) override {
        fLine = line;
        fRun = run;
    }
    IWaxLine* GetLine() const override { return fLine; }
    IWaxRun* GetRun() const override { return fRun; }

private:
    // Plain pointers without a reference: the adornment does not keep its line or run alive, so
    // they may be used only while both still exist.
    IWaxLine* fLine = nullptr;
    IWaxRun* fRun = nullptr;
};

HostImplementation<TextAdornmentOwnerImpl> kOwnerImpl{kHostTextAdornmentOwnerImpl, "HostTextAdornmentOwner"};

// The module's data under the adornment data; the rest is the host's own run.
ClassDefinition kBNTextClass{kBNTextAdornmentClass, "kBNTextAdornmentBoss",
                             {{IID_IADORNMENTDATA, kBNTextAdornmentDataImpl},
                              {IID_IWAXRUN, kHostWaxRunImpl},
                              {IID_IWAXGLYPHDATA, kHostWaxGlyphDataImpl},
                              {IID_IWAXDRAWINGATTRIBUTES, kHostWaxDrawingAttributesImpl},
                              {IID_IWAXRUNENGINEDATA, kHostWaxRunEngineDataImpl},
                              {IID_ITEXTADORNMENTOWNER, kHostTextAdornmentOwnerImpl}}};
// The adornment object of the bullet text's key gives its value, as the rule sides' do.
ClassDefinition kBNTextKeyClass{kBNTextAdornmentKey, "kBNTextAdornmentKeyBoss",
                                {{IID_IADORNMENTVALUE, kHostAdornmentValueImpl}}};

}  // namespace

std::vector<IWaxRun*> TextAdornmentsOf(IWaxRun* carrier) {
    std::vector<IWaxRun*> out;
    // A null carrier ends the loop at once and gives an empty list.
    for (std::int32_t i = 0; carrier && i < carrier->GetAdornmentCount(); ++i) {
        IVXUnknown* data = nullptr;
        // Other adornments and entries without a data object are passed over, so positions in the
        // result need not match adornment indices.
        if (carrier->GetAdornment(i, nullptr, &data) != kBNTextAdornmentKey || !data) continue;
        InterfacePtr<IWaxRun> run(data, IID_IWAXRUN);
        if (run) out.push_back(run.get());
    }
    return out;
}

IWaxLine* TextAdornmentLineOf(IVXUnknown* adornment) {
    InterfacePtr<ITextAdornmentOwner> owner(adornment, IID_ITEXTADORNMENTOWNER);
    return owner ? owner->GetLine() : nullptr;
}

IWaxRun* TextAdornmentCarrierOf(IVXUnknown* adornment) {
    // The result is null both for an object without the owner interface and before SetOwner.
    InterfacePtr<ITextAdornmentOwner> owner(adornment, IID_ITEXTADORNMENTOWNER);
    return owner ? owner->GetRun() : nullptr;
}

}  // namespace host
