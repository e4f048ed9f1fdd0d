#pragma once
// The host's pair-kerning service (the fonts' own kerning) and its optical edge-alignment service
// (a table of how far punctuation and some letters hang past a line edge).

#include "ILanguageServices.h"

namespace host::fonts {

// A new service (one reference). One pair-kerning service serves every kerning method: it
// kerns with the kerning the font carries.
IPairKerningService* CreatePairKerningService();
IEdgeAlignmentService* CreateEdgeAlignmentService();

// The edge table: the fraction of a character's advance that hangs past the line start and
// past the line end (0 for characters the table does not list).
struct EdgeAmount {
    double start = 0.0;
    double end = 0.0;
};
EdgeAmount EdgeAmountOf(char32_t c);

}  // namespace host::fonts
