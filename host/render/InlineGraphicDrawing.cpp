/*
 * Draws an inline graphic by looking up the document's record for the object the run refers to,
 * placing a box on the baseline and filling it with the graphic's PNG. When the image cannot be
 * used, a tinted and crossed box takes its place, which still counts as drawn. Cairo state changed
 * on the way is saved and restored around each drawing.
 */
#include "render/InlineGraphicDrawing.h"

#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "layout/Document.h"
#include "layout/WaxRun.h"

#include <cmath>

namespace host {

namespace {

// Draws the PNG file into the box; false when it cannot be read.
bool DrawImage(cairo_t* cr, const std::string& path, double x, double top, double width, double height) {
    if (path.empty()) return false;
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    // Cairo returns a surface object even on failure, so the status tells success and the surface
    // is destroyed on both paths. The size checks keep the scale below from dividing by zero.
    const bool ok = cairo_surface_status(image) == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_width(image) > 0 &&
                    cairo_image_surface_get_height(image) > 0;
    if (ok) {
        cairo_save(cr);
        cairo_translate(cr, x, top);
        // Image pixels become box units: an image 200 pixels wide in a box 50 wide is scaled by
        // 0.25.
        cairo_scale(cr, width / cairo_image_surface_get_width(image), height / cairo_image_surface_get_height(image));
        cairo_set_source_surface(cr, image, 0.0, 0.0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_surface_destroy(image);
    return ok;
}

}  // namespace

bool DrawInlineGraphic(cairo_t* cr, const Document& document, IWaxRun* run, double x, double y) {
    InterfacePtr<IWaxRunObject> reference(run, IID_IWAXRUNOBJECT);
    const InlineGraphic* graphic = reference ? document.FindInlineGraphic(reference->GetObject().GetUID()) : nullptr;
    // Written as !(x > 0.0) so that NaN is refused along with zero and negative sizes.
    if (!graphic || !(graphic->width > 0.0) || !(graphic->height > 0.0) ||
        !std::isfinite(graphic->width + graphic->height))
        return false;
    double dx = 0.0;
    if (const std::vector<WaxGlyph>* glyphs = GlyphsOf(run); glyphs && !glyphs->empty() && glyphs->front().hasTransform)
        dx = glyphs->front().dx;
    const double left = x + dx, top = y - graphic->height;
    if (DrawImage(cr, graphic->image, left, top, graphic->width, graphic->height)) return true;
    cairo_save(cr);
    cairo_rectangle(cr, left, top, graphic->width, graphic->height);
    cairo_set_source_rgba(cr, 0.55, 0.65, 0.8, 0.25);
    // Keeps the rectangle as the current path, so the stroke below outlines the same box.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.3, 0.4, 0.6);
    cairo_set_line_width(cr, 0.75);
    cairo_stroke(cr);
    // A cross marks the box as a graphic's place.
    cairo_move_to(cr, left, top);
    cairo_line_to(cr, left + graphic->width, y);
    cairo_move_to(cr, left + graphic->width, top);
    cairo_line_to(cr, left, y);
    cairo_set_line_width(cr, 0.4);
    cairo_stroke(cr);
    cairo_restore(cr);
    return true;
}

}  // namespace host
