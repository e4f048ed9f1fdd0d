#pragma once
// The host's text adornments (see ITextAdornmentData.h): the bullet or number text a composer
// hangs on a line's first run, one small run of glyphs per styled run of that text. The object
// is a run of its own (position relative to the carrying run, glyph data, drawing attributes,
// shaping-engine data) with its owner and the module's adornment data; it keeps what it is told
// for the renderer and tqrun.

#include "ITextAdornmentData.h"
#include "IWaxRun.h"

#include <vector>

namespace host {

inline constexpr VXImplementationID kHostTextAdornmentOwnerImpl = 0x7D2301;

// The text adornments hung on a run, in the order they were added, each as its run (no
// reference added).
std::vector<IWaxRun*> TextAdornmentsOf(IWaxRun* carrier);

// The owner a text adornment was told (null before it was told one).
IWaxLine* TextAdornmentLineOf(IVXUnknown* adornment);
IWaxRun* TextAdornmentCarrierOf(IVXUnknown* adornment);

}  // namespace host
