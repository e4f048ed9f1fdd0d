#include "znte/ZNTEAdapterFactory.h"

#include "ILanguageServices.h"
#include "ITextAttributes.h"
#include "znte/ZNTEDrawingStyle.h"
#include "znte/ZNTELanguage.h"

// The adapters over the host's typography objects and drawing styles are made here, in one
// place, so that the compose helpers and the scanner do not depend on their classes.

TE::IPairKerning* ZNTE_NewPairKerning(IPairKerningService* hostKerning) {
    return hostKerning ? new ZNTE_PairKerning(hostKerning) : nullptr;
}
void ZNTE_DeletePairKerning(TE::IPairKerning* adapter) { delete static_cast<ZNTE_PairKerning*>(adapter); }

TE::IEdgeAlignment* ZNTE_NewEdgeAlignment(IEdgeAlignmentService* hostEdgeAlignment) {
    return hostEdgeAlignment ? new ZNTE_EdgeAlignment(hostEdgeAlignment) : nullptr;
}
void ZNTE_DeleteEdgeAlignment(TE::IEdgeAlignment* adapter) {
    delete static_cast<ZNTE_EdgeAlignment*>(adapter);
}

TE::IHyphenationService* ZNTE_NewHyphenationService(IHyphenator* hyphenator, IHyphenator* alternate) {
    return new ZNTE_HyphenationService(hyphenator, alternate);
}
void ZNTE_DeleteHyphenationService(TE::IHyphenationService* service) {
    delete static_cast<ZNTE_HyphenationService*>(service);
}

TE::IDrawingStyle* ZNTE_NewDrawingStyle(IVXUnknown* hostStyle) {
    // The style adopts the reference its interface query gives.
    auto* attributes = hostStyle ? static_cast<IDrawingStyleAttributes*>(
                                       hostStyle->QueryInterface(IID_IDRAWINGSTYLEATTRIBUTES))
                                 : nullptr;
    return attributes ? new ZNTE_DrawingStyle(attributes, false) : nullptr;
}
void ZNTE_DeleteDrawingStyle(TE::IDrawingStyle* style) { delete static_cast<ZNTE_DrawingStyle*>(style); }
