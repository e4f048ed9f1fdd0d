#pragma once
// Makers of the adapters that the compose helpers hand out over host objects of the document's
// typography: pair kerning, edge alignment and hyphenation. Each maker answers null when it has
// nothing to wrap; each deleter accepts null.

#include "TEForward.h"

#include <cstdint>

class IVXUnknown;

TE::IPairKerning* ZNTE_NewPairKerning(IVXUnknown* hostKerning);
void ZNTE_DeletePairKerning(TE::IPairKerning* adapter);

TE::IEdgeAlignment* ZNTE_NewEdgeAlignment(IVXUnknown* hostEdgeAlignment);
void ZNTE_DeleteEdgeAlignment(TE::IEdgeAlignment* adapter);

// A hyphenation service over a hyphenator and an alternate one (either may be null); the first
// receives the alternate's value.
TE::IHyphenationService* ZNTE_NewHyphenationService(IVXUnknown* hyphenator, IVXUnknown* alternate,
                                                    std::int32_t alternateValue);
void ZNTE_DeleteHyphenationService(TE::IHyphenationService* service);
