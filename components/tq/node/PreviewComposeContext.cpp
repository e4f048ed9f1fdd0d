/*
 * Rebuilds a line with changed attributes by swapping drawing styles as the run cache reads them.
 * The context pushes its filter onto the cache; for each style the cache hands over, the filter
 * duplicates the host attributes, applies the overrides and has the bridge make a style over the
 * result. The made styles belong to the filter and live as long as it does, so no run may use them
 * afterwards. The bridge is one static value shared by all filters.
 */
#include "node/PreviewComposeContext.h"

#include "IBulletNumbering.h"
#include "ITextAttributes.h"
#include "InterfacePtr.h"
#include "VXAssert.h"
#include "VXTextAttributeIDs.h"
#include "composer/TQRebuildComposer.h"

#include <new>
#include <utility>

namespace {

constexpr const char* kPreviewSource = "components/tq/node/PreviewComposeContext";
constexpr int kApplyToCheckLine = 93;
constexpr int kFilterCheckLine = 128;

PreviewComposeFilter::StyleBridge& Bridge() {
    static PreviewComposeFilter::StyleBridge bridge;
    return bridge;
}

}  // namespace

PreviewComposeFilter::StyleBridge PreviewComposeFilter::SetStyleBridge(const StyleBridge& bridge) {
    return std::exchange(Bridge(), bridge);
}

// The override list is kept by pointer, not copied, so it must stay alive while styles are still
// being filtered.
PreviewComposeFilter::PreviewComposeFilter(const AttributeBossList* overrides, uint16_t flag)
    : fOverrides(overrides), fFlag(flag) {}

PreviewComposeFilter::~PreviewComposeFilter() {
    // The bridge is looked up again here, so the one installed now must be able to end styles that
    // were made earlier.
    const StyleBridge& bridge = Bridge();
    for (const auto& made : fMadeStyles)
        if (bridge.destroy) bridge.destroy(made.second);
}

TE::IDrawingStyle* PreviewComposeFilter::FilterStyle(TE::IDrawingStyle* style) {
    const StyleBridge& bridge = Bridge();
    if (!style || !bridge.hostObject || !bridge.adopt || !bridge.destroy) return style;
    // A chunk read again comes with the style made for it the first time.
    for (const auto& [source, made] : fMadeStyles)
        if (source == style || made == style) return made;
    IVXUnknown* host = bridge.hostObject(style);
    // A style whose attributes cannot be duplicated is set as it is, without the overrides.
    IVXUnknown* duplicate = host ? AttributeBossUtilities::AttrDuplicate(host, IID_IDRAWINGSTYLEATTRIBUTES) : nullptr;
    if (!duplicate) return style;
    // The overrides go into the duplicate before a style is made over it; the source style's own
    // attributes stay untouched.
    ApplyAttributes(duplicate);
    TE::IDrawingStyle* made = bridge.adopt(duplicate);
    if (!made) return style;
    // Recorded as a pair, so that both the source and the made style lead back to this one and the
    // destructor can end it.
    fMadeStyles.emplace_back(style, made);
    return made;
}

void PreviewComposeFilter::ApplyAttributes(IVXUnknown* target) {
    if (!VX_ASSERT_AT(target != nullptr, "ApplyAttributes - applyTo != nil", kPreviewSource, kApplyToCheckLine)) return;
    if (!fOverrides || fOverrides->Count() < 1) return;
    InterfacePtr<ICompositionAttributes> composition(target, IID_ICOMPOSITIONATTRIBUTES);
    // The list is read afresh at every step: an override may change it.
    for (int32_t i = 0; i < fOverrides->Count(); ++i) {
        InterfacePtr<IApplyAttribute> attribute(static_cast<IApplyAttribute*>(fOverrides->QueryAttribute(i, IID_IAPPLYATTRIBUTE)));
        if (!attribute) continue;
        // The keep-font-values setting has to be cleared before the attribute is applied, as
        // ApplyTo comes right after.
        if (fFlag != 0) {
            InterfacePtr<IKeepFontValues> keep(attribute.get(), IID_IKEEPFONTVALUES);
            if (keep) keep->Set(0);
        }
        attribute->ApplyTo(composition.get(), target);
    }
}

PreviewComposeContext::PreviewComposeContext(TQ_RebuildComposer* rebuildComposer, const AttributeBossList* overrides,
                                             uint16_t flag)
    : Context_Root(rebuildComposer, rebuildComposer),
      fFilter(new (std::nothrow) PreviewComposeFilter(overrides, flag)) {
    // Without memory for the filter nothing is pushed, and the context works with the styles
    // unchanged.
    if (VX_ASSERT_AT(fFilter != nullptr, "fFilter != nil", kPreviewSource, kFilterCheckLine))
        RunCache().PushStyleFilter(fFilter);
    RunCache().Reset();
}

// The children and the cache's runs use the filter's styles: they go first, then the filter.
PreviewComposeContext::~PreviewComposeContext() {
    Reset();
    // Popping takes off the last filter pushed, so it is done only if this one was pushed, and
    // filters pushed later must be gone by now.
    if (fFilter) RunCache().PopStyleFilter();
    delete fFilter;
}
