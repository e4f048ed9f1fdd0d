#pragma once
// The paragraph shades and boxes as the renderer draws them, faintly, under the text: a shade
// fills each line's piece from the line's top down to the next line's top (the block's first
// line from its reach above, its last line down to its reach below its baseline); a box is a
// thin outline around all its pieces, from the first line's top less the reach above to the
// last line's baseline plus the reach below. Both in the adornment's colour, made pale.

#include <cairo.h>

namespace host {

class WaxLine;

// Draws the shade and the box the line holds (in the line space of its frame); answers how many.
int DrawParagraphAdornments(cairo_t* cr, const WaxLine& line);

}  // namespace host
