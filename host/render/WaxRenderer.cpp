#include "render/WaxRenderer.h"

#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "attributes/AttributeSet.h"
#include "fonts/FontFace.h"
#include "layout/LineSpace.h"
#include "layout/BulletText.h"
#include "layout/WaxRun.h"
#include "render/InlineGraphicDrawing.h"
#include "render/ParagraphAdornmentDrawing.h"
#include "render/KentenDrawing.h"
#include "render/RubyDrawing.h"
#include "render/RuleDrawing.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace host {

namespace {

constexpr std::uint32_t kNoGlyph = 0xFFFFFFFF;

// Cairo font faces of the font files drawn with, made once per picture.
class FaceCache {
public:
    FaceCache() = default;
    FaceCache(const FaceCache&) = delete;
    FaceCache& operator=(const FaceCache&) = delete;
    ~FaceCache() {
        for (auto& [key, face] : fFaces) cairo_font_face_destroy(face);
    }
    cairo_font_face_t* Get(const fonts::FontFace& font) {
        const auto key = std::make_pair(font.Path(), font.Index());
        auto it = fFaces.find(key);
        if (it != fFaces.end()) return it->second;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(font.Path().c_str()));
        FcPatternAddInteger(pattern, FC_INDEX, font.Index());
        cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
        FcPatternDestroy(pattern);
        fFaces.emplace(key, face);
        return face;
    }

private:
    std::map<std::pair<std::string, int>, cairo_font_face_t*> fFaces;
};

struct Painter {
    cairo_t* cr;
    FaceCache faces;
    RenderResult& result;
    const Document* document = nullptr;

    void SetColor(std::uint64_t rgba, double tint) {
        const double t = std::clamp(tint, 0.0, 100.0) / 100.0;
        // A tint mixes the colour with the white of the page.
        auto channel = [&](int shift) { return 1.0 - t * (1.0 - ((rgba >> shift) & 0xFF) / 255.0); };
        cairo_set_source_rgba(cr, channel(24), channel(16), channel(8), ((rgba & 0xFF) / 255.0));
    }

    // `face` stands in for the face of the run's style (a ruby segment's font).
    void DrawGlyphRun(IWaxRun* run, double x, double y, std::shared_ptr<fonts::FontFace> face = nullptr) {
        const std::vector<WaxGlyph>* glyphs = GlyphsOf(run);
        if (!glyphs || glyphs->empty()) return;
        InterfacePtr<IDrawingStyleAttributes> style(run->QueryStyle());
        const attributes::AttributeSet* set = attributes::AttributeSet::From(style.get());
        std::shared_ptr<fonts::FontFace> font = face ? face : set ? set->Face() : nullptr;
        InterfacePtr<IWaxDrawingAttributes> drawing(run, IID_IWAXDRAWINGATTRIBUTES);
        InterfacePtr<IWaxGlyphData> data(run, IID_IWAXGLYPHDATA);
        const VXMatrix m = drawing ? drawing->GetMatrix() : VXMatrix();
        const double scale = drawing ? ToDouble(drawing->GetHorizontalScale()) : 1.0;
        VXMatrix runMatrix;
        VXReal runDx = 0.0, runDy = 0.0;
        if (data) data->GetRunTransform(&runMatrix, &runDx, &runDy);
        if (face && run->IsVertical()) {
            // A vertical ruby segment's matrix turns its glyphs and centres them along the line,
            // as this drawing does for every vertical run itself; across the line its offset
            // brings the segment's em box to the edge its origin was moved from.
            runMatrix = VXMatrix();
            runDx = 0.0;
        }

        if (run->GetRunClass() == kWaxInlineObjectRunClass) {
            const double size = drawing ? ToDouble(drawing->GetPointSize()) : 12.0;
            cairo_set_source_rgba(cr, 0.3, 0.3, 0.6, 0.8);
            cairo_set_line_width(cr, 0.5);
            cairo_rectangle(cr, x, y - size * 0.8, (*glyphs)[0].advance, size);
            cairo_stroke(cr);
            return;
        }
        if (!font) return;
        cairo_set_font_face(cr, faces.Get(*font));
        SetColor(drawing ? drawing->GetFillColor() : 0x000000FF, drawing ? ToDouble(drawing->GetTint()) : 100.0);
        // The run's transform (as the run's glyphs stand) and each glyph's own replace the style's
        // glyph matrix; their offsets move the glyphs.
        const VXMatrix base = GlyphMatrix(m, runMatrix);
        // A vertical run stands upright on the page: its glyphs are set on the page's axes, each
        // hanging from its vertical origin (centred across its cell, at the cell's top). Across
        // a vertical line the run's em box lies before its baseline, as the composers place it
        // (the line's extent before the baseline, and the groups, centred half an em before it):
        // the pen's point half an em before the baseline is the origin.
        const bool upright = run->IsVertical() != 0;
        if (upright) {
            cairo_save(cr);
            cairo_rotate(cr, -M_PI / 2.0);
        }
        std::vector<cairo_glyph_t> out;
        cairo_matrix_t current{};
        bool started = false;
        double pen = 0.0;
        for (std::size_t i = 0; i < glyphs->size(); ++i) {
            const WaxGlyph& g = (*glyphs)[i];
            if (g.glyph != kNoGlyph) {
                // A ruby glyph's own matrix turns it in the line's space, y down (an upright
                // group's glyphs stand up across a vertical line as a group run's do).
                const VXMatrix glyphMatrix = g.hasTransform && face ? YUp(g.matrix) : g.matrix;
                const VXMatrix& transform = g.hasTransform ? glyphMatrix : runMatrix;
                const VXMatrix own = g.hasTransform ? GlyphMatrix(base, glyphMatrix) : base;
                // The glyph's cell starts its offset (the room before it, which a trim makes
                // negative) after its pen; the transform's offsets and its matrix's translation
                // (y up) move the glyph from there.
                const double dx = g.offset + (g.hasTransform ? g.dx : ToDouble(runDx)) + ToDouble(transform[4]);
                const double dy = (g.hasTransform ? g.dy : ToDouble(runDy)) - ToDouble(transform[5]);
                const cairo_matrix_t fm = FontMatrix(own, scale);
                if (!started || std::memcmp(&fm, &current, sizeof fm) != 0) {
                    Show(out);
                    cairo_set_font_matrix(cr, &fm);
                    current = fm;
                    started = true;
                }
                if (upright) {
                    // Un-turned, the line-space point (u, v) stands at (-v, u).
                    const double sx = ToDouble(m[0]) * scale, sy = ToDouble(m[3]);
                    const double u = x + pen + dx, v = y + dy - sx / 2.0;
                    out.push_back({g.glyph, -v - font->Advance(g.glyph, false) * sx / 2.0,
                                   u + font->VerticalOrigin(g.glyph) * sy});
                } else {
                    out.push_back({g.glyph, x + pen + dx, y + dy});
                }
            }
            pen += g.advance;
        }
        Show(out);
        if (upright) cairo_restore(cr);
    }

    // The ruby hung on a run: each segment from the run's origin, in its own font.
    void DrawRuby(IWaxRun* run, double x, double y) {
        for (const RubySegmentRun& segment : RubySegmentsOf(run)) {
            if (!segment.face) continue;
            DrawGlyphRun(segment.run, x + ToDouble(segment.run->GetX()), y + ToDouble(segment.run->GetY()),
                         segment.face);
            ++result.ruby;
        }
    }

    // The kenten marks hung on a run, each in the mark font at its place (upright ones drawn as
    // the glyphs of a vertical run are, in the line's space turned back a quarter).
    void DrawKenten(IWaxRun* run, double x, double y) {
        const KentenDrawing kenten = KentenMarksOf(run, x, y);
        if (!kenten.font || kenten.marks.empty()) return;
        cairo_set_font_face(cr, faces.Get(*kenten.font));
        SetColor(kenten.colour, kenten.tint);
        for (const KentenMark& mark : kenten.marks) {
            cairo_save(cr);
            if (mark.upright) cairo_rotate(cr, -M_PI / 2.0);
            cairo_matrix_t fm;
            cairo_matrix_init(&fm, mark.sx, 0.0, 0.0, mark.sy, 0.0, 0.0);
            cairo_set_font_matrix(cr, &fm);
            cairo_glyph_t glyph{mark.glyph, mark.gx, mark.gy};
            cairo_show_glyphs(cr, &glyph, 1);
            cairo_restore(cr);
            ++result.kenten;
        }
    }

    void Show(std::vector<cairo_glyph_t>& out) {
        if (out.empty()) return;
        cairo_show_glyphs(cr, out.data(), static_cast<int>(out.size()));
        result.glyphs += static_cast<int>(out.size());
        out.clear();
    }

    // The glyph matrix a transform gives, over the matrix the glyph would otherwise have: the
    // identity keeps that matrix, a turn (a linear part of unit length on both axes) turns it,
    // any other matrix is the glyph matrix itself (size, scales, skew). Translations are offsets
    // and are left out.
    static VXMatrix GlyphMatrix(const VXMatrix& under, const VXMatrix& transform) {
        const double a = ToDouble(transform[0]), b = ToDouble(transform[1]);
        const double c = ToDouble(transform[2]), d = ToDouble(transform[3]);
        auto linear = [](const VXMatrix& t) {
            return VXMatrix(t[0], t[1], t[2], t[3], 0.0, 0.0);
        };
        if (a == 1.0 && b == 0.0 && c == 0.0 && d == 1.0) return linear(under);
        constexpr double kUnit = 1e-6;
        const bool turn = std::fabs(std::hypot(a, b) - 1.0) < kUnit && std::fabs(std::hypot(c, d) - 1.0) < kUnit &&
                          std::fabs(a * c + b * d) < kUnit;
        if (turn) return linear(under).Then(linear(transform));
        return linear(transform);
    }

    // A matrix of a space with y down, for one with y up.
    static VXMatrix YUp(const VXMatrix& m) { return VXMatrix(m[0], -m[1], -m[2], m[3], m[4], -m[5]); }

    // A glyph matrix maps y up; cairo's font space has y down.
    static cairo_matrix_t FontMatrix(const VXMatrix& m, double scale) {
        cairo_matrix_t fm;
        cairo_matrix_init(&fm, ToDouble(m[0]) * scale, -ToDouble(m[1]), -ToDouble(m[2]) * scale, ToDouble(m[3]), 0.0,
                          0.0);
        return fm;
    }

    // The text adornments (a bullet or number) of a run whose origin is (x, y): each stands at
    // its own position from the run's.
    void DrawTextAdornments(IWaxRun* carrier, double x, double y) {
        for (IWaxRun* text : TextAdornmentsOf(carrier)) {
            DrawGlyphRun(text, x + ToDouble(text->GetX()), y + ToDouble(text->GetY()));
            ++result.textAdornments;
        }
    }

    void DrawRuns(IWaxRunCollection* runs, double x, double y) {
        for (std::int32_t i = 0; i < runs->Count(); ++i) {
            IWaxRun* run = runs->GetRun(i);
            if (!run) continue;
            // A tate-chu-yoko group's matrix carries the group's start along the line: it is
            // drawn from the line's origin.
            const double rx = x + (run->GetRunClass() == kWaxTateChuYokoClass ? 0.0 : ToDouble(run->GetX()));
            const double ry = y + ToDouble(run->GetY());
            InterfacePtr<IWaxRunCollection> children(run, IID_IWAXRUNCOLLECTION);
            if (children) {
                // A group's runs are drawn through its matrix from its own origin.
                const VXMatrix g = run->GetMatrix();
                cairo_save(cr);
                cairo_translate(cr, rx, ry);
                cairo_matrix_t cm;
                cairo_matrix_init(&cm, ToDouble(g[0]), ToDouble(g[1]), ToDouble(g[2]),
                                  ToDouble(g[3]), ToDouble(g[4]), ToDouble(g[5]));
                cairo_transform(cr, &cm);
                DrawRuns(children.get(), 0.0, 0.0);
                cairo_restore(cr);
            } else if (run->GetRunClass() == kWaxInlineObjectRunClass && document) {
                if (DrawInlineGraphic(cr, *document, run, rx, ry)) ++result.graphics;
                DrawKenten(run, rx, ry);
            } else {
                DrawGlyphRun(run, rx, ry);
                DrawRuby(run, rx, ry);
                DrawKenten(run, rx, ry);
            }
            DrawTextAdornments(run, rx, ry);
        }
    }
};

void DrawFrame(cairo_t* cr, const Frame& frame) {
    const Rect& b = frame.GetBounds();
    cairo_set_line_width(cr, 0.5);
    cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
    cairo_rectangle(cr, b.left + 0.25, b.top + 0.25, b.Width() - 0.5, b.Height() - 0.5);
    cairo_stroke(cr);
    const double dash[] = {2.0, 2.0};
    cairo_set_dash(cr, dash, 2, 0.0);
    cairo_set_source_rgb(cr, 0.7, 0.8, 0.95);
    for (const Parcel& p : frame.GetParcels()) {
        cairo_rectangle(cr, p.bounds.left, p.bounds.top, p.bounds.Width(), p.bounds.Height());
        cairo_stroke(cr);
    }
    cairo_set_dash(cr, nullptr, 0, 0.0);
}

// Draws the frame and its lines on a surface whose origin is the frame's top left.
void Paint(cairo_t* cr, Document& document, const Frame& frame, RenderResult& result) {
    const Rect& b = frame.GetBounds();
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_paint(cr);
    cairo_translate(cr, -b.left, -b.top);
    DrawFrame(cr, frame);
    Painter painter{cr, {}, result};
    painter.document = &document;
    for (const auto& story : document.GetStories()) {
        TextChain* chain = document.GetChain(*story);
        if (!chain) continue;
        for (const WaxLineRef& line : chain->lines) {
            const bool inFrame =
                std::any_of(frame.GetParcels().begin(), frame.GetParcels().end(),
                            [&](const Parcel& p) { return p.key == line->parcelKey; });
            if (!inFrame) continue;
            ++result.lines;
            // Lines are kept in their frame's line space: a vertical frame's are turned onto
            // the page.
            const LineSpaceMatrix t = LineSpaceToPage(&frame);
            cairo_save(cr);
            cairo_matrix_t toPage;
            cairo_matrix_init(&toPage, t.xx, t.yx, t.xy, t.yy, t.x0, t.y0);
            cairo_transform(cr, &toPage);
            result.adornments += DrawParagraphAdornments(cr, *line);
            painter.DrawRuns(line.get(), line->Segment(0).left, line->y);
            result.rules += DrawRules(cr, line->runs.At(0), line->Segment(0).left, line->y);
            cairo_restore(cr);
        }
    }
}

RenderResult Finish(cairo_surface_t* surface, RenderResult result) {
    cairo_surface_flush(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        result.ok = false;
        result.error = cairo_status_to_string(status);
    }
    return result;
}

}  // namespace

RenderResult RenderFramePNG(Document& document, const Frame& frame, const std::string& path,
                            double pixelsPerPoint) {
    RenderResult result;
    if (!(pixelsPerPoint > 0.0) || !std::isfinite(pixelsPerPoint)) pixelsPerPoint = 1.0;
    const Rect& b = frame.GetBounds();
    result.width = std::max(1, static_cast<int>(std::ceil(b.Width() * pixelsPerPoint)));
    result.height = std::max(1, static_cast<int>(std::ceil(b.Height() * pixelsPerPoint)));
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, result.width, result.height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, pixelsPerPoint, pixelsPerPoint);
    Paint(cr, document, frame, result);
    cairo_destroy(cr);
    result = Finish(surface, result);
    if (result.error.empty()) {
        const cairo_status_t written = cairo_surface_write_to_png(surface, path.c_str());
        if (written != CAIRO_STATUS_SUCCESS) result.error = cairo_status_to_string(written);
    }
    cairo_surface_destroy(surface);
    result.ok = result.error.empty();
    return result;
}

RenderResult RenderFramePDF(Document& document, const Frame& frame, const std::string& path) {
    RenderResult result;
    const Rect& b = frame.GetBounds();
    result.width = std::max(1, static_cast<int>(std::ceil(b.Width())));
    result.height = std::max(1, static_cast<int>(std::ceil(b.Height())));
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), b.Width(), b.Height());
    cairo_t* cr = cairo_create(surface);
    Paint(cr, document, frame, result);
    cairo_destroy(cr);
    result = Finish(surface, result);
    cairo_surface_finish(surface);
    if (result.error.empty() && cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        result.error = cairo_status_to_string(cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    result.ok = result.error.empty();
    return result;
}

}  // namespace host
