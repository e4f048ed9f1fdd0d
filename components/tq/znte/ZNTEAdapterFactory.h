#pragma once
// Makers of the adapters that the compose helpers and the compose scanner hand out over host
// objects: pair kerning, edge alignment and hyphenation of the document's typography, and the
// drawing styles of text positions. The kerning, edge-alignment and drawing-style makers answer
// null when there is nothing to wrap; a hyphenation service is always made. Each deleter accepts
// null.

#include "TEForward.h"

#include <cstdint>

class IPairKerningService;
class IEdgeAlignmentService;
class IHyphenator;
class IVXUnknown;

TE::IPairKerning* ZNTE_NewPairKerning(IPairKerningService* hostKerning);
void ZNTE_DeletePairKerning(TE::IPairKerning* adapter);

TE::IEdgeAlignment* ZNTE_NewEdgeAlignment(IEdgeAlignmentService* hostEdgeAlignment);
void ZNTE_DeleteEdgeAlignment(TE::IEdgeAlignment* adapter);

// A hyphenation service over a hyphenator and an alternate one (either may be null).
TE::IHyphenationService* ZNTE_NewHyphenationService(IHyphenator* hyphenator, IHyphenator* alternate);
void ZNTE_DeleteHyphenationService(TE::IHyphenationService* service);

// A drawing style over the host style's drawing-style interface (null when it has none); the
// style holds a reference of its own.
TE::IDrawingStyle* ZNTE_NewDrawingStyle(IVXUnknown* hostStyle);
void ZNTE_DeleteDrawingStyle(TE::IDrawingStyle* style);
