#pragma once
// Inline graphics as the renderer draws them: at their run's place, standing on the baseline,
// from the x offset of their glyph's transform, as large as the graphic is: the PNG the graphic
// names scaled into that box, or, without one (or when it cannot be read), a box of its size
// outlined and faintly filled.

#include <cairo.h>

class IWaxRun;

namespace host {

class Document;

// Draws the graphic of an inline-object run whose origin is (x, y); false when the run refers to
// no graphic of the document.
bool DrawInlineGraphic(cairo_t* cr, const Document& document, IWaxRun* run, double x, double y);

}  // namespace host
