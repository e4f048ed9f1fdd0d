/*
 * Links the preview filter to drawing styles through three callbacks: one unwraps a style to its
 * host object, one wraps attributes in a new style, and one deletes such a wrapper.
 */
#include "znte/ZNTEPreviewStyles.h"

#include "znte/ZNTEDrawingStyle.h"

namespace {

IVXUnknown* HostObjectOf(TE::IDrawingStyle* style) {
    auto* own = dynamic_cast<ZNTE_DrawingStyle*>(style);
    return own ? own->Host() : nullptr;
}

TE::IDrawingStyle* Adopt(IVXUnknown* attributes) {
    return new ZNTE_DrawingStyle(static_cast<IDrawingStyleAttributes*>(attributes), false);
}

// Meant for styles that Adopt made: the cast is unchecked.
void Destroy(TE::IDrawingStyle* style) { delete static_cast<ZNTE_DrawingStyle*>(style); }

}  // namespace

PreviewComposeFilter::StyleBridge ZNTE_InstallPreviewStyles() {
    return PreviewComposeFilter::SetStyleBridge({&HostObjectOf, &Adopt, &Destroy});
}
