#pragma once
// One face of a font file, read through FreeType (outlines, cmap) and HarfBuzz (OpenType tables,
// metrics with fallbacks, shaping). Every size-free value here is in em: font units divided by the
// face's units per em. Coordinates are y-up: ascent and em-box tops are positive, a descent below
// the baseline is negative unless a function says otherwise.

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <string>
#include <vector>

struct FT_FaceRec_;
struct hb_face_t;
struct hb_font_t;

namespace host::fonts {

// A box in em or in points: y-up, left <= right and bottom <= top for a non-empty box.
struct Box {
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;
    double top = 0.0;
};

// Receives a glyph outline: begin, then closed contours of move, line and cubic curve segments,
// then end. Quadratic segments of TrueType outlines arrive raised to cubics.
class OutlineSink {
public:
    virtual void BeginOutline() = 0;
    virtual void EndOutline() = 0;
    virtual void MoveTo(double x, double y) = 0;
    virtual void LineTo(double x, double y) = 0;
    virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
    virtual void ClosePath() = 0;

protected:
    ~OutlineSink() = default;
};

// Kinds of a face and of its glyphs (the host's font technology values).
enum GlyphKind : int {
    kGlyphTrueType = 0,        // quadratic outlines (glyf)
    kGlyphPostScript = 1,      // cubic outlines (CFF, CFF2)
    kGlyphBitmap = 2,          // bitmap strikes only
    kGlyphColor = 3,           // colour layers or colour bitmaps
    kGlyphVerticalOrigin = 4,  // a glyph whose vertical origin is shifted from the default
};

// File formats of a face (the host's font format values).
enum FontFormat : int {
    kFormatTrueType = 0,
    kFormatOpenTypeCFF = 1,
    kFormatCollection = 2,
    kFormatOther = 8,
};

class FontFace {
public:
    // Opens face `index` of the file; null when FreeType cannot read it.
    static std::shared_ptr<FontFace> Open(const std::string& path, int index);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& Path() const { return fPath; }
    int Index() const { return fIndex; }
    const std::string& Family() const { return fFamily; }
    const std::string& Style() const { return fStyle; }
    const std::string& PostScriptName() const { return fPostScriptName; }
    int UnitsPerEm() const { return fUnitsPerEm; }
    std::uint32_t GlyphCount() const;

    // Vertical metrics in em: ascent above the baseline (positive), descent below it (positive
    // distance), cap height, x height, line gap. Missing values fall back as HarfBuzz computes them.
    double Ascent() const { return fAscent; }
    double Descent() const { return fDescent; }
    double CapHeight() const { return fCapHeight; }
    double XHeight() const { return fXHeight; }
    double LineGap() const { return fLineGap; }
    // Bounding box of all glyphs (head table), em.
    Box Bounds() const { return fBounds; }

    // The ideographic em box and character face across the line, em. Horizontal: bottom and top
    // from the BASE table ('ideo'/'idtp', 'icfb'/'icft'); without BASE data, the em box is one em
    // centred on the ascent-descent extent and the face is the em box inset by 5 %. Vertical: left and
    // right around the vertical centre line (-0.5 to 0.5 for the em box).
    void EmBox(bool vertical, double* low, double* high) const;
    void IdeographicFace(bool vertical, double* low, double* high) const;

    // 0 when the font has no glyph for the code point.
    std::uint32_t GlyphForChar(char32_t c) const;
    // A code point that maps to the glyph (the smallest one), 0 when none does.
    char32_t CharForGlyph(std::uint32_t glyph) const;
    // The glyph of an 8-bit code through the face's symbol character map (codes at 0xF000 + b
    // or at b); 0 when the face has no such map or lacks the code.
    std::uint32_t GlyphForSymbolByte(std::uint8_t byte) const;
    // Advance of a glyph, em: horizontal, or vertical (from vmtx, else one em).
    double Advance(std::uint32_t glyph, bool vertical) const;
    // Ink box of a glyph, em; an empty box for a glyph without outline.
    Box GlyphBox(std::uint32_t glyph) const;
    // Vertical origin of a glyph above the baseline, em (VORG/vmtx, else the ascent); and its
    // shift from the face's default vertical origin.
    double VerticalOrigin(std::uint32_t glyph) const;
    double VerticalShift(std::uint32_t glyph) const;
    // Pair kerning of two glyphs from the kern table or GPOS (HarfBuzz), em; 0 when none.
    double PairKerning(std::uint32_t left, std::uint32_t right, bool vertical) const;

    // The face's own kind (glyph = -1) or that of one glyph.
    int GlyphKindOf(std::int64_t glyph) const;
    int Format() const { return fFormat; }
    bool IsVariable() const;
    bool HasVerticalMetrics() const { return fHasVerticalMetrics; }
    // Design vector of a variable font in 16.16 fixed values (its default instance); empty otherwise.
    const std::vector<std::int32_t>& DesignVector() const { return fDesignVector; }

    // Whether the face supports an OpenType feature for the script and language system. Tags hold
    // their first character in the highest byte; a script of 0 means any script the face has, a
    // language of 0 or 'dflt' the default language system.
    bool SupportsFeature(std::uint32_t feature, std::uint32_t script, std::uint32_t language) const;

    // Walks the outline of a glyph in em (y-up) into the sink; false when the glyph has none.
    bool Outline(std::uint32_t glyph, OutlineSink& sink) const;

    // Writing script of the face: 1 Japanese, 2 traditional Chinese, 3 Korean, 25 simplified
    // Chinese, 0 any other (Roman) face. Read from the OS/2 code-page ranges and the cmap.
    int WritingScript() const { return fWritingScript; }

    hb_font_t* HarfBuzzFont() const { return fHbFont; }
    hb_face_t* HarfBuzzFace() const { return fHbFace; }

private:
    FontFace() = default;
    void ReadMetrics();

    std::string fPath;
    int fIndex = 0;
    std::string fFamily;
    std::string fStyle;
    std::string fPostScriptName;
    int fUnitsPerEm = 1000;
    double fAscent = 0.8;
    double fDescent = 0.2;
    double fCapHeight = 0.7;
    double fXHeight = 0.5;
    double fLineGap = 0.0;
    Box fBounds;
    double fEmLow = -0.12;
    double fEmHigh = 0.88;
    double fFaceLow = -0.07;
    double fFaceHigh = 0.83;
    int fFormat = kFormatTrueType;
    int fWritingScript = 0;
    bool fHasVerticalMetrics = false;
    std::vector<std::int32_t> fDesignVector;
    mutable std::once_flag fReverseOnce;
    mutable std::unordered_map<std::uint32_t, char32_t> fReverseCmap;
    FT_FaceRec_* fFace = nullptr;
    hb_face_t* fHbFace = nullptr;
    hb_font_t* fHbFont = nullptr;
};

}  // namespace host::fonts
