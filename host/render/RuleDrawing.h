#pragma once
// Paragraph rules as the renderer draws them: each rule stroke hung on a line's first run, a line
// of the stroke's weight centred on its y, in its paint (colour 0xRRGGBBAA mixed with the page's
// white by the tint), by stroke type: 0 solid, 1 dashed (dashes three weights long, two apart),
// 2 dotted (round dots one weight apart), 3 double (two lines a third of the weight each, the
// third between them). Dashes and dots lie over the gap paint when it has a colour.

#include <cairo.h>

class IWaxRun;

namespace host {

// Draws the rules of the line's first run, the line's start at (x, y); answers how many.
int DrawRules(cairo_t* cr, IWaxRun* first, double x, double y);

}  // namespace host
