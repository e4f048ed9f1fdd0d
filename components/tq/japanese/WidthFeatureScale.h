#pragma once
// The horizontal scale that gives a character the width of a half-, third- or quarter-width
// feature the font does not have.

#include "TEForward.h"

#include <cstdint>

// The em size (horizontal) times 1/2 for 'hwid', 1/3 for 'twid' and 1/4 for 'qwid', divided by the
// character's glyph advance in the style's font instance; 1.0 for other tags, and where the
// advance is unknown or not positive.
double GetWidthFeatureScale(uint32_t codePoint, TE::IDrawingStyle* style, uint32_t tag);
