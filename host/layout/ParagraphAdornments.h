#pragma once
// The host's paragraph shade and box (IParagraphAdornments.h): the adornment objects, what a
// wax line keeps of them, and the utilities that make them.
//
// A shade or a box is held by the first line of its paragraph in a parcel. Every line of the
// paragraph hands it pieces (one per line, or one per segment); a paragraph whose shade or box
// matches the one of the paragraph just above it in the same parcel continues that one, so the
// two are drawn as one. Pieces are kept in the line space of the frame: from the line's top (its
// baseline less its extent start) to its baseline, `length` wide from `left`.

#include "IParagraphAdornments.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace host {

class WaxLine;
struct TextChain;

inline constexpr VXClassID kShadeAdornmentClass = 0x7E2201;
inline constexpr VXClassID kBoxAdornmentClass = 0x7E2202;
inline constexpr VXImplementationID kHostParagraphAdornmentImpl = 0x7D2201;
inline constexpr VXImplementationID kHostShadeAdornmentImpl = 0x7D2202;
inline constexpr VXImplementationID kHostBoxAdornmentImpl = 0x7D2203;
inline constexpr VXImplementationID kHostParagraphAdornmentUtilsImpl = 0x7D2204;

// The two kinds, as the host numbers them.
enum class AdornmentKind : int { kShade = 0, kBox = 1 };

struct AdornmentPiece {
    std::uint32_t line = 0;  // the id of the line that gave it
    double left = 0.0;
    double length = 0.0;
    double top = 0.0;
    double baseline = 0.0;
    double extent = 0.0;
    std::int32_t count = 0;
    std::int32_t flags = 0;
};

// A shade or a box as the renderer draws it.
struct ParagraphAdornmentView {
    AdornmentKind kind = AdornmentKind::kShade;
    std::uint32_t color = 0;  // 0xRRGGBBAA
    double above = 0.0;
    double below = 0.0;
    std::uint32_t linkedLine = 0;  // the holder of the adornment this one continues, 0 for none
    std::vector<AdornmentPiece> pieces;
};

// What a wax line keeps of the two kinds.
class LineAdornments {
public:
    LineAdornments();
    LineAdornments(const LineAdornments&) = delete;
    LineAdornments& operator=(const LineAdornments&) = delete;
    // Takes the line's pieces out of the adornments they went to and releases what it holds.
    ~LineAdornments();

    std::uint32_t id;  // unique among the lines of the process, never 0
    std::uint32_t setting[2] = {0, 0};
    std::uint32_t value[2] = {0, 0};
    // The shade and the box the line holds (counted references, or null).
    IVXUnknown* held[2] = {nullptr, nullptr};
    // The adornments the line gave pieces to (counted references).
    std::vector<IVXUnknown*> given;
    // The line's chain (its story and lines) as its last rebuild request had it (borrowed, may
    // be null).
    const TextChain* chain = nullptr;

    // Takes the line's pieces out of the adornments it gave them to (the line is set again).
    void ForgetPieces();
    // Makes `adornment` hold it (a reference is added; the one held before is released).
    void Hold(AdornmentKind kind, IVXUnknown* adornment);
};

// The shade or box behind any of its interfaces; null for other objects.
const ParagraphAdornmentView* ParagraphAdornmentOf(IVXUnknown* adornment);

// The pieces the line gave to shades and boxes, with their adornment's kind and colour.
struct GivenPiece {
    AdornmentKind kind;
    std::uint32_t color;
    AdornmentPiece piece;
};
std::vector<GivenPiece> PiecesGivenBy(const WaxLine& line);

}  // namespace host
