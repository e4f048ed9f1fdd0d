/*
 * Loads one font face through both FreeType and HarfBuzz and answers queries about its metrics,
 * glyphs, kerning and outlines in em. Open works in a fixed order: FreeType face, names and units
 * per em, HarfBuzz font, then ReadMetrics, which needs these and fills the cached fields that
 * later queries use. HarfBuzz supplies advances, extents and feature lookups, while FreeType
 * supplies the reverse and symbol character maps and the outlines.
 */
#include "fonts/FontFace.h"

#include "fonts/GlyphShaping.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_MULTIPLE_MASTERS_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace host::fonts {
namespace {

// Shared by all faces because they belong to one FreeType library. It is not recursive, so code
// holding it must not call a method that takes it.
std::mutex gLibraryMutex;

FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

hb_tag_t ToHbTag(std::uint32_t tag) { return static_cast<hb_tag_t>(tag); }

// Carries the pen position between FreeType's callbacks: a quadratic segment needs its start
// point, which FreeType does not pass. `scale` turns outline units into em, and `open` tells
// whether a contour still awaits its ClosePath.
struct DecomposeState {
    OutlineSink* sink;
    double scale;
    double lastX = 0.0;
    double lastY = 0.0;
    bool open = false;
};

// FreeType reports no end of contour, so the start of the next one closes the previous; Outline
// closes the last. A nonzero return would stop the decomposition.
int OnMoveTo(const FT_Vector* to, void* user) {
    auto* s = static_cast<DecomposeState*>(user);
    if (s->open) s->sink->ClosePath();
    s->lastX = to->x * s->scale;
    s->lastY = to->y * s->scale;
    s->sink->MoveTo(s->lastX, s->lastY);
    s->open = true;
    return 0;
}

int OnLineTo(const FT_Vector* to, void* user) {
    auto* s = static_cast<DecomposeState*>(user);
    s->lastX = to->x * s->scale;
    s->lastY = to->y * s->scale;
    s->sink->LineTo(s->lastX, s->lastY);
    return 0;
}

// Each cubic control point lies two thirds of the way from an end point to the quadratic control.
// From (0,0) through control (3,3) to (6,0), the cubic controls are (2,2) and (4,2).
int OnConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* s = static_cast<DecomposeState*>(user);
    const double cx = control->x * s->scale, cy = control->y * s->scale;
    const double x = to->x * s->scale, y = to->y * s->scale;
    // A quadratic segment raised to a cubic with the same curve.
    s->sink->CurveTo(s->lastX + 2.0 / 3.0 * (cx - s->lastX), s->lastY + 2.0 / 3.0 * (cy - s->lastY),
                     x + 2.0 / 3.0 * (cx - x), y + 2.0 / 3.0 * (cy - y), x, y);
    s->lastX = x;
    s->lastY = y;
    return 0;
}

int OnCubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* s = static_cast<DecomposeState*>(user);
    s->lastX = to->x * s->scale;
    s->lastY = to->y * s->scale;
    s->sink->CurveTo(c1->x * s->scale, c1->y * s->scale, c2->x * s->scale, c2->y * s->scale, s->lastX,
                     s->lastY);
    return 0;
}

}  // namespace

std::shared_ptr<FontFace> FontFace::Open(const std::string& path, int index) {
    FT_Library lib = Library();
    if (!lib) return nullptr;
    std::shared_ptr<FontFace> face(new FontFace());
    {
        std::lock_guard lock(gLibraryMutex);
        if (FT_New_Face(lib, path.c_str(), index, &face->fFace) != 0) {
            // The unfinished object is destroyed on return, and a null pointer keeps its
            // destructor from closing a face that was never opened.
            face->fFace = nullptr;
            return nullptr;
        }
    }
    face->fPath = path;
    face->fIndex = index;
    FT_Face f = face->fFace;
    face->fFamily = f->family_name ? f->family_name : "";
    face->fStyle = f->style_name ? f->style_name : "";
    if (const char* ps = FT_Get_Postscript_Name(f)) face->fPostScriptName = ps;
    face->fUnitsPerEm = f->units_per_EM > 0 ? f->units_per_EM : 1000;
    if (!FT_IS_SCALABLE(f)) {
        // Bitmap-only faces have no em square to speak of; keep them but give them a nominal one.
        face->fUnitsPerEm = 1000;
    }
    // The HarfBuzz face reads the same file; the font is set to one unit per font unit.
    hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
    face->fHbFace = hb_face_create(blob, static_cast<unsigned>(index));
    hb_blob_destroy(blob);
    face->fHbFont = hb_font_create(face->fHbFace);
    hb_ot_font_set_funcs(face->fHbFont);
    // With the scale equal to the units per em, positions come back in font units, and dividing by
    // fUnitsPerEm gives em.
    hb_font_set_scale(face->fHbFont, face->fUnitsPerEm, face->fUnitsPerEm);
    face->ReadMetrics();
    return face;
}

FontFace::~FontFace() {
    if (fHbFont) hb_font_destroy(fHbFont);
    if (fHbFace) hb_face_destroy(fHbFace);
    if (fFace) {
        std::lock_guard lock(gLibraryMutex);
        FT_Done_Face(fFace);
    }
}

std::uint32_t FontFace::GlyphCount() const { return static_cast<std::uint32_t>(fFace->num_glyphs); }

void FontFace::ReadMetrics() {
    const double upem = fUnitsPerEm;
    auto metric = [&](hb_ot_metrics_tag_t tag) {
        hb_position_t v = 0;
        hb_ot_metrics_get_position_with_fallback(fHbFont, tag, &v);
        return v / upem;
    };
    fAscent = metric(HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER);
    // HarfBuzz gives a descender below the baseline as negative; the sign flips to store a
    // distance, so -200 of 1000 units becomes 0.2.
    fDescent = -metric(HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER);
    fLineGap = metric(HB_OT_METRICS_TAG_HORIZONTAL_LINE_GAP);
    fCapHeight = metric(HB_OT_METRICS_TAG_CAP_HEIGHT);
    fXHeight = metric(HB_OT_METRICS_TAG_X_HEIGHT);
    fBounds = {fFace->bbox.xMin / upem, fFace->bbox.yMin / upem, fFace->bbox.xMax / upem,
               fFace->bbox.yMax / upem};

    // Ideographic em box and character face: the BASE table when the face has one.
    auto baseline = [&](hb_ot_layout_baseline_tag_t tag, double* value) {
        hb_position_t v = 0;
        if (!hb_ot_layout_get_baseline(fHbFont, tag, HB_DIRECTION_LTR, HB_TAG('h', 'a', 'n', 'i'), HB_TAG_NONE, &v))
            return false;
        *value = v / upem;
        return true;
    };
    double low = 0.0, high = 0.0;
    if (baseline(HB_OT_LAYOUT_BASELINE_TAG_IDEO_EMBOX_BOTTOM_OR_LEFT, &low)) {
        fEmLow = low;
        fEmHigh = baseline(HB_OT_LAYOUT_BASELINE_TAG_IDEO_EMBOX_TOP_OR_RIGHT, &high) ? high : low + 1.0;
    } else {
        // No BASE data: one em centred on the ascent-descent extent.
        const double extent = fAscent + fDescent;
        // An ascent of 0.8 and descent of 0.2 give a centre of 0.3 and a box from -0.2 to 0.8.
        // Without a positive extent, 0.38 gives -0.12 to 0.88.
        const double centre = extent > 0.0 ? (fAscent - fDescent) / 2.0 : 0.38;
        fEmLow = centre - 0.5;
        fEmHigh = centre + 0.5;
    }
    double faceLow = 0.0, faceHigh = 0.0;
    const bool hasFaceLow = baseline(HB_OT_LAYOUT_BASELINE_TAG_IDEO_FACE_BOTTOM_OR_LEFT, &faceLow);
    const bool hasFaceHigh = baseline(HB_OT_LAYOUT_BASELINE_TAG_IDEO_FACE_TOP_OR_RIGHT, &faceHigh);
    // Each face edge falls back on its own; an em box from -0.12 to 0.88 gives -0.07 and 0.83.
    const double inset = 0.05 * (fEmHigh - fEmLow);
    fFaceLow = hasFaceLow ? faceLow : fEmLow + inset;
    fFaceHigh = hasFaceHigh ? faceHigh : fEmHigh - inset;

    fHasVerticalMetrics = FT_HAS_VERTICAL(fFace);

    const auto hasTable = [&](hb_tag_t tag) {
        hb_blob_t* table = hb_face_reference_table(fHbFace, tag);
        const bool present = hb_blob_get_length(table) > 0;
        hb_blob_destroy(table);
        return present;
    };
    const char* ext = fPath.size() >= 4 ? fPath.c_str() + fPath.size() - 4 : "";
    // The collection test comes first, so a collection holding CFF faces is still reported as a
    // collection. A face matching no branch keeps the default kFormatTrueType.
    if (std::string(ext) == ".ttc" || std::string(ext) == ".otc" || fFace->num_faces > 1) {
        fFormat = kFormatCollection;
    } else if (hasTable(HB_TAG('C', 'F', 'F', ' ')) || hasTable(HB_TAG('C', 'F', 'F', '2'))) {
        fFormat = kFormatOpenTypeCFF;
    } else if (!FT_IS_SFNT(fFace)) {
        fFormat = kFormatOther;
    }

    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(fFace, FT_SFNT_OS2))) {
        const unsigned long pages = os2->ulCodePageRange1;
        // The first matching bit wins, so a face declaring both Japanese and Chinese code pages
        // counts as Japanese; with none of these bits the value stays 0.
        if (pages & (1ul << 17)) fWritingScript = 1;
        else if (pages & (1ul << 18)) fWritingScript = 25;
        else if (pages & (1ul << 20)) fWritingScript = 2;
        else if (pages & ((1ul << 19) | (1ul << 21))) fWritingScript = 3;
    }

    if (hb_ot_var_has_data(fHbFace)) {
        const unsigned count = hb_ot_var_get_axis_count(fHbFace);
        std::vector<hb_ot_var_axis_info_t> axes(count);
        unsigned n = count;
        hb_ot_var_get_axis_infos(fHbFace, 0, &n, axes.data());
        // Defaults are rounded to 16.16 fixed point: a weight of 400 is stored as 26214400.
        for (unsigned i = 0; i < n; ++i)
            fDesignVector.push_back(static_cast<std::int32_t>(std::lround(axes[i].default_value * 65536.0)));
    }
}

// A vertical line measures from its centre, so the box keeps its size but becomes symmetric about
// 0: -0.12 to 0.88 turns into -0.5 to 0.5. Either output pointer may be null.
void FontFace::EmBox(bool vertical, double* low, double* high) const {
    const double l = vertical ? -0.5 * (fEmHigh - fEmLow) : fEmLow;
    const double h = vertical ? 0.5 * (fEmHigh - fEmLow) : fEmHigh;
    if (low) *low = l;
    if (high) *high = h;
}

void FontFace::IdeographicFace(bool vertical, double* low, double* high) const {
    double l = fFaceLow, h = fFaceHigh;
    if (vertical) {
        // Across a vertical line the face is centred like the em box, with the same insets.
        const double emCentre = (fEmLow + fEmHigh) / 2.0;
        l -= emCentre;
        h -= emCentre;
    }
    if (low) *low = l;
    if (high) *high = h;
}

std::uint32_t FontFace::GlyphForChar(char32_t c) const {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(fHbFont, c, &glyph)) return 0;
    return glyph;
}

char32_t FontFace::CharForGlyph(std::uint32_t glyph) const {
    // The reverse cmap is built once: the smallest code point of each glyph.
    std::call_once(fReverseOnce, [this] {
        std::lock_guard lock(gLibraryMutex);
        FT_UInt index = 0;
        // FreeType walks the character codes upwards and emplace keeps the first entry, which is
        // why the smallest code wins. The lock also keeps GlyphForSymbolByte from switching the
        // charmap during the walk.
        for (FT_ULong c = FT_Get_First_Char(fFace, &index); index != 0; c = FT_Get_Next_Char(fFace, c, &index))
            fReverseCmap.emplace(index, static_cast<char32_t>(c));
    });
    auto it = fReverseCmap.find(glyph);
    return it == fReverseCmap.end() ? 0 : it->second;
}

std::uint32_t FontFace::GlyphForSymbolByte(std::uint8_t byte) const {
    std::lock_guard lock(gLibraryMutex);
    // Selecting the symbol map changes the face itself, so the earlier map is remembered and put
    // back before the lock is released; CharForGlyph reads whichever map is selected.
    FT_CharMap previous = fFace->charmap;
    std::uint32_t glyph = 0;
    if (FT_Select_Charmap(fFace, FT_ENCODING_MS_SYMBOL) == 0) {
        glyph = FT_Get_Char_Index(fFace, 0xF000u + byte);
        if (!glyph) glyph = FT_Get_Char_Index(fFace, byte);
    }
    if (previous) FT_Set_Charmap(fFace, previous);
    return glyph;
}

double FontFace::Advance(std::uint32_t glyph, bool vertical) const {
    if (glyph >= GlyphCount()) return 0.0;
    if (!vertical) return hb_font_get_glyph_h_advance(fHbFont, glyph) / double(fUnitsPerEm);
    if (!fHasVerticalMetrics) return 1.0;
    // HarfBuzz vertical advances run downwards and are negative in y-up terms; the sign flips to
    // give a positive length.
    return -hb_font_get_glyph_v_advance(fHbFont, glyph) / double(fUnitsPerEm);
}

Box FontFace::GlyphBox(std::uint32_t glyph) const {
    hb_glyph_extents_t e{};
    if (glyph >= GlyphCount() || !hb_font_get_glyph_extents(fHbFont, glyph, &e)) return {};
    const double u = fUnitsPerEm;
    // The height is negative in HarfBuzz extents, since it runs down from the top: a bearing of
    // 700 and height of -710 in 1000 units give top 0.7 and bottom -0.01.
    Box b{e.x_bearing / u, (e.y_bearing + e.height) / u, (e.x_bearing + e.width) / u, e.y_bearing / u};
    return b;
}

// Without vertical metrics, or for a glyph out of range, the origin is the em box top, which makes
// VerticalShift 0.
double FontFace::VerticalOrigin(std::uint32_t glyph) const {
    if (!fHasVerticalMetrics || glyph >= GlyphCount()) return fEmHigh;
    hb_position_t x = 0, y = 0;
    hb_font_get_glyph_v_origin(fHbFont, glyph, &x, &y);
    return y / double(fUnitsPerEm);
}

double FontFace::VerticalShift(std::uint32_t glyph) const {
    if (!fHasVerticalMetrics) return 0.0;
    return VerticalOrigin(glyph) - fEmHigh;
}

double FontFace::PairKerning(std::uint32_t left, std::uint32_t right, bool vertical) const {
    if (left >= GlyphCount() || right >= GlyphCount()) return 0.0;
    // The pair is shaped as glyphs with the font's kerning only; the change of the first
    // glyph's advance is the kerning.
    const std::uint32_t glyphs[2] = {left, right};
    const GlyphFeature kern{vertical ? HB_TAG('v', 'k', 'r', 'n') : HB_TAG('k', 'e', 'r', 'n'), 1, 0, 1};
    std::vector<ShapedGlyphOut> out = ShapeGlyphIds(*this, glyphs, 2, vertical, 0, 0, &kern, 1);
    if (out.size() != 2) return 0.0;
    const double kerned = vertical ? out[0].yAdvance : out[0].xAdvance;
    const double k = kerned - Advance(left, vertical);
    // A shaped advance of 0.55 against a plain one of 0.6 gives -0.05; differences under 1e-9 are
    // treated as rounding noise.
    return std::abs(k) < 1e-9 ? 0.0 : k;
}

// Bitmap is tested before colour, so a face without scalable outlines is a bitmap face even when
// it has colour. A shifted vertical origin overrides the face's kind for that glyph.
int FontFace::GlyphKindOf(std::int64_t glyph) const {
    int own = kGlyphTrueType;
    if (!FT_IS_SCALABLE(fFace)) own = kGlyphBitmap;
    else if (FT_HAS_COLOR(fFace)) own = kGlyphColor;
    else if (fFormat == kFormatOpenTypeCFF) own = kGlyphPostScript;
    if (glyph < 0) return own;
    if (fHasVerticalMetrics && std::abs(VerticalShift(static_cast<std::uint32_t>(glyph))) > 1e-9)
        return kGlyphVerticalOrigin;
    return own;
}

bool FontFace::IsVariable() const { return hb_ot_var_has_data(fHbFace); }

bool FontFace::SupportsFeature(std::uint32_t feature, std::uint32_t script, std::uint32_t language) const {
    const hb_tag_t tables[] = {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS};
    const hb_tag_t dflt = HB_TAG('d', 'f', 'l', 't');
    for (hb_tag_t table : tables) {
        unsigned scriptCount = hb_ot_layout_table_get_script_tags(fHbFace, table, 0, nullptr, nullptr);
        std::vector<hb_tag_t> scripts(scriptCount);
        hb_ot_layout_table_get_script_tags(fHbFace, table, 0, &scriptCount, scripts.data());
        for (unsigned s = 0; s < scriptCount; ++s) {
            if (script != 0 && scripts[s] != ToHbTag(script)) continue;
            unsigned langIndex = HB_OT_LAYOUT_DEFAULT_LANGUAGE_INDEX;
            // A language the script does not list falls back to the script's default language
            // system instead of ruling the script out.
            if (language != 0 && language != dflt &&
                !hb_ot_layout_script_select_language(fHbFace, table, s, 1, &language, &langIndex)) {
                langIndex = HB_OT_LAYOUT_DEFAULT_LANGUAGE_INDEX;
            }
            if (hb_ot_layout_language_find_feature(fHbFace, table, s, langIndex, ToHbTag(feature), nullptr))
                return true;
        }
    }
    return false;
}

// The lock is held until the last sink call, because the outline lives in the face's single glyph
// slot. A sink must therefore not call methods that take the lock, such as Outline or
// GlyphForSymbolByte.
bool FontFace::Outline(std::uint32_t glyph, OutlineSink& sink) const {
    if (glyph >= GlyphCount()) return false;
    std::lock_guard lock(gLibraryMutex);
    if (FT_Load_Glyph(fFace, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
    if (fFace->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    FT_Outline_Funcs funcs{};
    funcs.move_to = OnMoveTo;
    funcs.line_to = OnLineTo;
    funcs.conic_to = OnConicTo;
    funcs.cubic_to = OnCubicTo;
    // The decomposition puts the on-curve point implied between two off-curve points at their
    // midpoint in whole units; in 64ths of a font unit that midpoint is exact.
    constexpr FT_Fixed kFine = 64;
    const FT_Matrix fine{kFine << 16, 0, 0, kFine << 16};
    FT_Outline_Transform(&fFace->glyph->outline, &fine);
    // Undoes both factors at once: in a 1000-unit face, x = 500 becomes 32000 after the transform
    // and 0.5 em in the sink.
    DecomposeState state{&sink, 1.0 / (static_cast<double>(kFine) * fUnitsPerEm)};
    sink.BeginOutline();
    FT_Outline_Decompose(&fFace->glyph->outline, &funcs, &state);
    if (state.open) sink.ClosePath();
    sink.EndOutline();
    return true;
}

}  // namespace host::fonts
