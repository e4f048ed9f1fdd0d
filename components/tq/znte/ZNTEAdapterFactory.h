#pragma once
// Makers of the adapters that the compose helpers hand out over host objects of the document's
// typography: pair kerning, edge alignment and hyphenation. The kerning and edge-alignment makers
// answer null when there is nothing to wrap; a hyphenation service is always made. Each deleter
// accepts null.

#include "TEForward.h"

#include <cstdint>

class IPairKerningService;
class IEdgeAlignmentService;
class IHyphenator;

TE::IPairKerning* ZNTE_NewPairKerning(IPairKerningService* hostKerning);
void ZNTE_DeletePairKerning(TE::IPairKerning* adapter);

TE::IEdgeAlignment* ZNTE_NewEdgeAlignment(IEdgeAlignmentService* hostEdgeAlignment);
void ZNTE_DeleteEdgeAlignment(TE::IEdgeAlignment* adapter);

// A hyphenation service over a hyphenator and an alternate one (either may be null).
TE::IHyphenationService* ZNTE_NewHyphenationService(IHyphenator* hyphenator, IHyphenator* alternate);
void ZNTE_DeleteHyphenationService(TE::IHyphenationService* service);
