/*
 * Draws the rule strokes found among the adornments of a line's first run. Each stroke is checked,
 * moved to the line's start and painted by its type, with a gap paint laid down first where one
 * applies. Dash pattern, cap and colour are set between a save and a restore, so one stroke's
 * settings do not reach the next.
 */
#include "render/RuleDrawing.h"

#include "IWaxRun.h"
#include "layout/WaxAdornments.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace host {

namespace {

enum class StrokeType : std::uint32_t { kSolid = 0, kDashed = 1, kDotted = 2, kDouble = 3 };

void SetPaint(cairo_t* cr, double colour, double tint) {
    // Clamped before the cast, because converting a double outside the integer's range is
    // undefined.
    const auto rgba = static_cast<std::uint64_t>(std::clamp(colour, 0.0, 4294967295.0));
    const double t = std::clamp(tint, 0.0, 100.0) / 100.0;
    // At tint 100 a channel keeps its value and at 0 it is white; a black channel at 50 comes out
    // as 0.5.
    auto channel = [&](int shift) { return 1.0 - t * (1.0 - ((rgba >> shift) & 0xFF) / 255.0); };
    cairo_set_source_rgba(cr, channel(24), channel(16), channel(8), (rgba & 0xFF) / 255.0);
}

void Line(cairo_t* cr, double x, double y, double length, double weight) {
    cairo_set_line_width(cr, weight);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + length, y);
    cairo_stroke(cr);
}

void DrawStroke(cairo_t* cr, const RuleStroke& s, double x, double y) {
    const double w = s.weight;
    // One non-finite term makes the whole sum non-finite, so a single test covers position, length
    // and weight.
    if (!s.placed || !(w > 0.0) || !(s.length > 0.0) || !std::isfinite(s.x + s.y + s.length + w)) return;
    const double x0 = x + s.x, y0 = y + s.y;
    const auto type = static_cast<StrokeType>(s.stroke & 0xFFFFFFFFu);
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    if ((type == StrokeType::kDashed || type == StrokeType::kDotted) &&
        (static_cast<std::uint64_t>(s.gapColour) & 0xFF) != 0) {
        SetPaint(cr, s.gapColour, s.gapTint);
        Line(cr, x0, y0, s.length, w);
    }
    SetPaint(cr, s.colour, s.tint);
    switch (type) {
        case StrokeType::kDashed: {
            const double dash[] = {3.0 * w, 2.0 * w};
            cairo_set_dash(cr, dash, 2, 0.0);
            Line(cr, x0, y0, s.length, w);
            break;
        }
        case StrokeType::kDotted: {
            // Dashes of no length with round caps become dots as wide as the weight, and a step of
            // twice the weight leaves one weight between them.
            const double dash[] = {0.0, 2.0 * w};
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_dash(cr, dash, 2, 0.0);
            // Moved in by half a weight at each end so the caps stay within the stroke: for length
            // 20 and weight 2 the dot centres run from 1 to at most 19.
            Line(cr, x0 + w * 0.5, y0, s.length - w, w);
            break;
        }
        case StrokeType::kDouble:
            Line(cr, x0, y0 - w / 3.0, s.length, w / 3.0);
            Line(cr, x0, y0 + w / 3.0, s.length, w / 3.0);
            break;
        // Solid strokes and unlisted type values are both drawn as one plain line.
        default:
            Line(cr, x0, y0, s.length, w);
            break;
    }
    cairo_restore(cr);
}

}  // namespace

int DrawRules(cairo_t* cr, IWaxRun* first, double x, double y) {
    int drawn = 0;
    for (std::int32_t i = 0; first && i < first->GetAdornmentCount(); ++i) {
        IVXUnknown* data = nullptr;
        first->GetAdornment(i, nullptr, &data);
        const std::vector<RuleStroke>* strokes = RuleStrokesOf(data);
        if (!strokes) continue;
        for (const RuleStroke& s : *strokes) {
            DrawStroke(cr, s, x, y);
            ++drawn;
        }
    }
    return drawn;
}

}  // namespace host
