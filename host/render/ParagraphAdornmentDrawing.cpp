/*
 * Paints the shades and boxes that a line holds, each from a sorted copy of its pieces. The sort
 * by top and then left is what both drawing helpers build on: they take the front piece as the
 * first line and the back piece as the last. Held objects that are no paragraph adornment, or that
 * have no pieces, are passed over and not counted.
 */
#include "render/ParagraphAdornmentDrawing.h"

#include "layout/ParagraphAdornments.h"
#include "layout/WaxLine.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace host {

namespace {

// How strongly the adornments stand out from the page.
constexpr double kShadeAlpha = 0.3;
constexpr double kBoxAlpha = 0.6;
constexpr double kBoxWeight = 0.75;

// The colour is packed as 0xRRGGBBAA, and its own alpha is multiplied by the given one: an alpha
// byte of 0x80 with 0.3 gives about 0.15.
void SetColour(cairo_t* cr, std::uint32_t rgba, double alpha) {
    auto channel = [rgba](int shift) { return static_cast<double>((rgba >> shift) & 0xFF) / 255.0; };
    cairo_set_source_rgba(cr, channel(24), channel(16), channel(8), channel(0) * alpha);
}

void DrawShade(cairo_t* cr, const ParagraphAdornmentView& view, const std::vector<AdornmentPiece>& pieces) {
    SetColour(cr, view.color, kShadeAlpha);
    const double firstTop = pieces.front().top;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const AdornmentPiece& p = pieces[i];
        double bottom = p.baseline + view.below;
        // Looks for the next strictly greater top, so pieces side by side on one line end
        // together: with tops 10, 10 and 24, the first two both reach down to 24. Pieces of the
        // last line find none and keep the reach below their baseline.
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            if (pieces[j].top > p.top) {
                bottom = pieces[j].top;
                break;
            }
        }
        const double top = p.top == firstTop ? p.top - view.above : p.top;
        if (bottom > top) cairo_rectangle(cr, p.left, top, p.length, bottom - top);
    }
    // The rectangles are filled as one path, so where they overlap the pale colour is not laid on
    // twice.
    cairo_fill(cr);
}

void DrawBox(cairo_t* cr, const ParagraphAdornmentView& view, const std::vector<AdornmentPiece>& pieces) {
    double left = std::numeric_limits<double>::max(), right = std::numeric_limits<double>::lowest();
    for (const AdornmentPiece& p : pieces) {
        left = std::min(left, p.left);
        right = std::max(right, p.left + p.length);
    }
    // Correct only for sorted pieces, since the top comes from the first and the bottom from the
    // last.
    const double top = pieces.front().top - view.above;
    const double bottom = pieces.back().baseline + view.below;
    SetColour(cr, view.color, kBoxAlpha);
    cairo_set_line_width(cr, kBoxWeight);
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_stroke(cr);
}

}  // namespace

int DrawParagraphAdornments(cairo_t* cr, const WaxLine& line) {
    int drawn = 0;
    for (IVXUnknown* held : line.adornments.held) {
        const ParagraphAdornmentView* view = ParagraphAdornmentOf(held);
        if (!view || view->pieces.empty()) continue;
        std::vector<AdornmentPiece> pieces = view->pieces;
        std::stable_sort(pieces.begin(), pieces.end(), [](const AdornmentPiece& a, const AdornmentPiece& b) {
            return a.top < b.top || (a.top == b.top && a.left < b.left);
        });
        cairo_save(cr);
        if (view->kind == AdornmentKind::kShade) DrawShade(cr, *view, pieces);
        else DrawBox(cr, *view, pieces);
        cairo_restore(cr);
        ++drawn;
    }
    return drawn;
}

}  // namespace host
