#pragma once
// Draws what a frame shows: the wax lines set into its parcels, run by run, with the glyphs of
// each run from its font at their positions; the frame and its parcels faintly behind them.
// Written as PNG (at a scale in pixels per point) or PDF (in points). The picture has the
// frame's size; page coordinates are moved so that the frame's top left is its origin.
//
// Where a line's runs stand: a line's first segment's left is the page x its text starts at and
// its y is its baseline; a run stands at its x along the line (from that left) and its y below
// the baseline; a glyph at the run's pen, which each glyph's advance moves on. Glyphs without
// a glyph (a line end, an inline object) draw nothing; an inline-object run draws its box. A run's
// text adornments (bullet or number text) are drawn from the run's origin.

#include "layout/Document.h"

#include <string>

namespace host {

struct RenderResult {
    bool ok = false;
    std::string error;
    int width = 0;  // in pixels (PNG) or points (PDF)
    int height = 0;
    int lines = 0;  // lines drawn
    int glyphs = 0;
    int rules = 0;  // paragraph rule strokes drawn
    int adornments = 0;  // paragraph shades and boxes drawn
    int graphics = 0;  // inline graphics drawn
    int textAdornments = 0;  // runs of bullet or number text drawn
    int ruby = 0;  // ruby segments drawn
    int kenten = 0;    // kenten marks drawn
};

RenderResult RenderFramePNG(Document& document, const Frame& frame, const std::string& path,
                            double pixelsPerPoint = 2.0);
RenderResult RenderFramePDF(Document& document, const Frame& frame, const std::string& path);

}  // namespace host
