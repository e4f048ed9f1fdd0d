#include "znte/ZNTEAdapterFactory.h"

#include "znte/ZNTEComposeScanner.h"

// The adapters over the host's typography objects and drawing styles are made here, in one
// place, so that the compose helpers and the scanner do not depend on their classes. Until those
// adapters exist in this module the makers answer null, which the engine takes as "none".

TE::IPairKerning* ZNTE_NewPairKerning(IVXUnknown*) { return nullptr; }
void ZNTE_DeletePairKerning(TE::IPairKerning*) {}

TE::IEdgeAlignment* ZNTE_NewEdgeAlignment(IVXUnknown*) { return nullptr; }
void ZNTE_DeleteEdgeAlignment(TE::IEdgeAlignment*) {}

TE::IHyphenationService* ZNTE_NewHyphenationService(IVXUnknown*, IVXUnknown*, std::int32_t) {
    return nullptr;
}
void ZNTE_DeleteHyphenationService(TE::IHyphenationService*) {}

TE::IDrawingStyle* ZNTE_NewDrawingStyle(IVXUnknown*) { return nullptr; }
void ZNTE_DeleteDrawingStyle(TE::IDrawingStyle*) {}
