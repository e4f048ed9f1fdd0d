#pragma once
// The host's wax runs (see IWaxRun.h): the run collection that a wax line and a group run hold,
// and the classes of the runs a composer makes (glyph runs, inline-object runs, the three group
// runs), each a boss of the implementations below.

#include "IWaxRun.h"
#include "InterfacePtr.h"

#include <cstdint>
#include <vector>

namespace host {

inline constexpr VXImplementationID kHostWaxRunImpl = 0x7D0301;
inline constexpr VXImplementationID kHostWaxGlyphDataImpl = 0x7D0302;
inline constexpr VXImplementationID kHostWaxDrawingAttributesImpl = 0x7D0303;
inline constexpr VXImplementationID kHostWaxRunFlagsImpl = 0x7D0304;
inline constexpr VXImplementationID kHostWaxRunObjectImpl = 0x7D0305;
inline constexpr VXImplementationID kHostWaxRunEngineDataImpl = 0x7D0306;
inline constexpr VXImplementationID kHostWaxRunCollectionImpl = 0x7D0307;

// The runs of a collection, each holding one reference.
class WaxRunList {
public:
    WaxRunList() = default;
    WaxRunList(const WaxRunList&) = delete;
    WaxRunList& operator=(const WaxRunList&) = delete;
    ~WaxRunList() { Clear(); }

    std::int32_t Count() const { return static_cast<std::int32_t>(fRuns.size()); }
    IWaxRun* At(std::int32_t i) const {
        return i >= 0 && i < Count() ? fRuns[static_cast<std::size_t>(i)] : nullptr;
    }
    void Append(IWaxRun* run);
    void Clear();

    bool finished = false;
    IWaxLine* owner = nullptr;
    std::int32_t switchValue = 0;

private:
    std::vector<IWaxRun*> fRuns;
};

// One glyph of a run's glyph data.
struct WaxGlyph {
    std::uint32_t glyph = 0;
    float advance = 0.0f;
    float offset = 0.0f;
    bool hasTransform = false;
    VXMatrix matrix;
    double dx = 0.0;
    double dy = 0.0;
};

struct WaxCluster {
    double width = 0.0;
    std::int32_t first = 0;
    std::int32_t count = 0;
};

// The paints adornment data set on its drawing attributes (negative tint or opacity, colour 0:
// the text's).
struct WaxPaints {
    bool hasDrawingValue = false;
    double drawingValue = 0.0;
    double tint[2] = {-1.0, -1.0};
    std::int16_t opacity[2] = {-1, -1};
    std::uint32_t colour[2] = {0, 0};
};
const WaxPaints* PaintsOf(IVXUnknown* run);

// The glyph data of a run, readable by the host's drawing and by tests.
const std::vector<WaxGlyph>* GlyphsOf(IVXUnknown* run);
const std::vector<WaxCluster>* ClustersOf(IVXUnknown* run);

}  // namespace host
