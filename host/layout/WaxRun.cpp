/*
 * Implements the runs that a line draws and the parts attached to them, such as glyphs, drawing
 * attributes, flags and nested run collections. The class definitions near the end choose which
 * parts each kind of run carries. The parts find one another by querying their common boss, as
 * when a run asks the glyph data for its width. WaxRunList serves lines and collection runs alike
 * and holds a reference to each run in it. The closing functions lend out the stored glyphs,
 * clusters and paints.
 */
#include "layout/WaxRun.h"

#include "CVXUnknown.h"
#include "ITextAttributes.h"
#include "core/Boss.h"
#include "core/HostImplementation.h"

#include <algorithm>
#include <map>

namespace host {

void WaxRunList::Append(IWaxRun* run) {
    if (!run) return;
    run->AddRef();
    fRuns.push_back(run);
}

// Releases the list's references and drops the finished mark, so the list can be filled anew; the
// owner and switch value stay as they were.
void WaxRunList::Clear() {
    for (IWaxRun* run : fRuns) run->Release();
    fRuns.clear();
    finished = false;
}

namespace {

// The part that all five run classes below share: placement, style, keyed values and adornments.
// It owns a reference to its style and to each adornment's data, the latter held until the run is
// destroyed.
class WaxRunImpl final : public CVXUnknown<IWaxRun> {
public:
    explicit WaxRunImpl(IVXUnknown* boss) : CVXUnknown(boss) {
        // The run's class is read from the boss it is built on; with another kind of outer object
        // it stays kInvalidClass.
        if (auto* b = dynamic_cast<Boss*>(boss)) fClass = b->GetClassID();
    }
    ~WaxRunImpl() override {
        for (Adornment& a : fAdornments)
            if (a.data) a.data->Release();
    }

    VXClassID GetRunClass() const override { return fClass; }
    VXReal GetX() const override { return fX; }
    void SetX(VXReal x) override { fX = ToDouble(x); }
    VXReal GetY() const override { return fY; }
    void SetY(VXReal y) override { fY = ToDouble(y); }
    bool16 IsVertical() const override { return fVertical; }
    void SetVertical(bool16 vertical) override { fVertical = vertical != 0; }
    std::uint32_t GetRunFlags() const override { return fFlags; }
    void SetRunFlags(std::uint32_t flags) override { fFlags = flags; }
    void ApplyStyle(IDrawingStyleAttributes* style) override {
        // The new reference is added before reset lets go of the old style, so applying the style
        // already held cannot destroy it midway. Null clears the style.
        if (style) style->AddRef();
        fStyle.reset(style);
    }
    IDrawingStyleAttributes* QueryStyle() const override {
        if (fStyle) fStyle->AddRef();
        return fStyle.get();
    }
    VXMatrix GetMatrix() const override { return fMatrix; }
    void SetMatrix(const VXMatrix& matrix) override { fMatrix = matrix; }
    // Tells a stored 0 from a missing key; GetValue answers 0 for both.
    bool16 HasValue(std::uint32_t key) const override { return fValues.count(key) != 0; }
    std::int32_t GetValue(std::uint32_t key) const override {
        auto it = fValues.find(key);
        return it == fValues.end() ? 0 : it->second;
    }
    void SetValue(std::uint32_t key, std::int32_t value) override { fValues[key] = value; }
    void AddAdornment(VXClassID adornmentClass, std::uint32_t value, IVXUnknown* data) override {
        if (data) data->AddRef();
        fAdornments.push_back({adornmentClass, value, data});
    }
    std::int32_t GetAdornmentCount() const override {
        return static_cast<std::int32_t>(fAdornments.size());
    }
    // The data pointer is lent without a reference, unlike QueryStyle's result, which the caller
    // must release. An index out of range returns kInvalidClass and leaves both outputs untouched.
    VXClassID GetAdornment(std::int32_t i, std::uint32_t* value, IVXUnknown** data) const override {
        if (i < 0 || i >= GetAdornmentCount()) return kInvalidClass;
        const Adornment& a = fAdornments[static_cast<std::size_t>(i)];
        if (value) *value = a.value;
        if (data) *data = a.data;
        return a.adornmentClass;
    }
    // The argument plays no part: the width is the sum of all glyph advances on the same boss. A
    // run whose class binds no glyph data, such as a warichu set, measures 0.
    VXReal GetWidth(std::int32_t) const override {
        InterfacePtr<IWaxGlyphData> data(GetBoss(), IID_IWAXGLYPHDATA);
        return data ? data->GetTotalWidth() : VXReal(0.0);
    }

private:
    struct Adornment {
        VXClassID adornmentClass;
        std::uint32_t value;
        IVXUnknown* data;
    };
    VXClassID fClass = kInvalidClass;
    double fX = 0.0;
    double fY = 0.0;
    bool fVertical = false;
    std::uint32_t fFlags = 0;
    InterfacePtr<IDrawingStyleAttributes> fStyle;
    VXMatrix fMatrix;
    std::map<std::uint32_t, std::int32_t> fValues;
    std::vector<Adornment> fAdornments;
};

// Holds glyphs and, separately, clusters that refer to ranges of them. Outside the valid range the
// indexed getters answer 0 and the setters do nothing, so callers can probe without checking
// first.
class WaxGlyphDataImpl final : public CVXUnknown<IWaxGlyphData> {
public:
    using CVXUnknown::CVXUnknown;

    std::int32_t GetGlyphCount() const override { return static_cast<std::int32_t>(glyphs.size()); }
    std::int32_t GetClusterCount() const override {
        return static_cast<std::int32_t>(clusters.size());
    }
    bool16 KeepsClusters() const override { return !clusters.empty(); }
    // Reads count + 1 records: each advance is the distance to the next record's x, so the last
    // glyph needs a closing position after it. Positions 0, 10 and 25 with count 2 give advances
    // 10 and 15. Null spacing means offsets of 0.
    void AppendGlyphs(const VXGlyphPosition* records, std::int32_t count,
                      const float* spacing) override {
        if (!records) return;
        for (std::int32_t i = 0; i < count; ++i) {
            WaxGlyph g;
            g.glyph = records[i].glyph;
            g.advance = records[i + 1].x - records[i].x;
            g.offset = spacing ? spacing[i] : 0.0f;
            glyphs.push_back(g);
        }
    }
    void AppendGlyph(std::uint32_t glyph, float advance, float offset) override {
        WaxGlyph g;
        g.glyph = glyph;
        g.advance = advance;
        g.offset = offset;
        glyphs.push_back(g);
    }
    // A cluster starts with its width and an empty glyph range. MapCluster supplies the range
    // afterwards and ignores a cluster that has not been appended yet.
    void AppendCluster(VXReal width) override { clusters.push_back({ToDouble(width), 0, 0}); }
    void MapCluster(std::int32_t cluster, std::int32_t first, std::int32_t count) override {
        if (cluster < 0 || cluster >= GetClusterCount()) return;
        clusters[static_cast<std::size_t>(cluster)].first = first;
        clusters[static_cast<std::size_t>(cluster)].count = count;
    }
    bool16 GetCluster(std::int32_t cluster, VXReal* width, std::int32_t* first,
                      std::int32_t* count) const override {
        if (cluster < 0 || cluster >= GetClusterCount()) return 0;
        const WaxCluster& c = clusters[static_cast<std::size_t>(cluster)];
        if (width) *width = c.width;
        if (first) *first = c.first;
        if (count) *count = c.count;
        return 1;
    }
    std::uint32_t GetGlyph(std::int32_t i) const override { return Valid(i) ? At(i).glyph : 0; }
    float GetAdvance(std::int32_t i) const override { return Valid(i) ? At(i).advance : 0.0f; }
    void SetAdvance(std::int32_t i, float advance) override {
        if (Valid(i)) At(i).advance = advance;
    }
    float GetOffset(std::int32_t i) const override { return Valid(i) ? At(i).offset : 0.0f; }
    void SetOffset(std::int32_t i, float offset) override {
        if (Valid(i)) At(i).offset = offset;
    }
    VXReal GetTotalWidth() const override { return GetWidthThrough(GetGlyphCount() - 1); }
    // The glyph at i is included: advances 5, 6 and 7 give 11 for i = 1. An index past the end
    // gives the whole width, and -1, which GetTotalWidth passes when there are no glyphs, gives 0.
    VXReal GetWidthThrough(std::int32_t i) const override {
        double w = 0.0;
        for (std::int32_t k = 0; k <= i && k < GetGlyphCount(); ++k) w += At(k).advance;
        return w;
    }
    void SetGlyphTransform(std::int32_t i, const VXMatrix& matrix, VXReal dx, VXReal dy) override {
        if (!Valid(i)) return;
        WaxGlyph& g = At(i);
        g.hasTransform = true;
        g.matrix = matrix;
        g.dx = ToDouble(dx);
        g.dy = ToDouble(dy);
    }
    bool16 GetGlyphTransform(std::int32_t i, VXMatrix* matrix, VXReal* dx,
                             VXReal* dy) const override {
        if (!Valid(i) || !At(i).hasTransform) return 0;
        if (matrix) *matrix = At(i).matrix;
        if (dx) *dx = At(i).dx;
        if (dy) *dy = At(i).dy;
        return 1;
    }
    void SetRunTransform(const VXMatrix& matrix, VXReal dx, VXReal dy) override {
        fRunMatrix = matrix;
        fRunDx = ToDouble(dx);
        fRunDy = ToDouble(dy);
    }
    void GetRunTransform(VXMatrix* matrix, VXReal* dx, VXReal* dy) const override {
        if (matrix) *matrix = fRunMatrix;
        if (dx) *dx = fRunDx;
        if (dy) *dy = fRunDy;
    }

    std::vector<WaxGlyph> glyphs;
    std::vector<WaxCluster> clusters;

private:
    bool Valid(std::int32_t i) const { return i >= 0 && i < GetGlyphCount(); }
    WaxGlyph& At(std::int32_t i) { return glyphs[static_cast<std::size_t>(i)]; }
    const WaxGlyph& At(std::int32_t i) const { return glyphs[static_cast<std::size_t>(i)]; }
    VXMatrix fRunMatrix;
    double fRunDx = 0.0;
    double fRunDy = 0.0;
};

// Keeps two layers of paint: what FillFromStyle copies from the text's style, and paints, filled
// by the SetPaint methods and SetExtraDrawingValue, which the colour and tint getters prefer.
// Refilling from a style leaves the second layer alone.
class WaxDrawingAttributesImpl final : public CVXUnknown<IWaxDrawingAttributes> {
public:
    using CVXUnknown::CVXUnknown;

    // Replaces a matrix set earlier, so a SetMatrix that is meant to last has to come after this
    // call. The horizontal scale is not touched, and a null style leaves everything as it was.
    void FillFromStyle(IDrawingStyleAttributes* style, bool16) override {
        if (!style) return;
        // A glyph of one unit drawn at the run's size, with its scales and skew.
        VXMatrix font;
        style->GetFontMatrix(font);
        fMatrix = font;
        fPointSize = ToDouble(style->GetPointSize());
        const VXPaintInfo paint = style->GetPaint(1);
        fColor = paint.color;
        fTint = ToDouble(style->GetDrawingValue());
        fSpaceGlyph = style->GetSpaceGlyph();
        // A run given no style of its own (a text adornment's) is drawn in the one it was filled from.
        if (InterfacePtr<IWaxRun> run(this, IID_IWAXRUN); run) {
            // QueryStyle hands over a counted reference, which own releases at the end of the
            // block. A style already applied is kept, so a second fill does not change the run's
            // style.
            InterfacePtr<IDrawingStyleAttributes> own(run->QueryStyle());
            if (!own) run->ApplyStyle(style);
        }
    }
    VXMatrix GetMatrix() const override { return fMatrix; }
    void SetMatrix(const VXMatrix& matrix) override { fMatrix = matrix; }
    VXReal GetHorizontalScale() const override { return fScale; }
    void SetHorizontalScale(VXReal scale) override { fScale = ToDouble(scale); }
    VXReal GetPointSize() const override { return fPointSize; }
    // Adornment data's own paint stands over the text's.
    std::uint64_t GetFillColor() const override { return paints.colour[0] != 0 ? paints.colour[0] : fColor; }
    VXReal GetTint() const override {
        // A tint of 0 counts as set; a negative one gives way. With the style's tint at 100 and a
        // drawing value of 80, a paint tint of 50 yields 50 and one of -1 yields 80.
        if (paints.tint[0] >= 0.0) return paints.tint[0];
        return paints.hasDrawingValue ? paints.drawingValue : fTint;
    }
    void SetExtraDrawingValue(VXReal value) override {
        paints.hasDrawingValue = true;
        paints.drawingValue = ToDouble(value);
    }
    // Entry 0 feeds GetTint, while entry 1 is only stored here and reached through PaintsOf. Other
    // paint numbers are dropped, which keeps the write within the two entries.
    void SetPaintReal(std::int32_t paint, VXReal tint) override {
        if (paint == 0 || paint == 1) paints.tint[paint] = ToDouble(tint);
    }
    void SetPaintShort(std::int32_t paint, std::int16_t opacity) override {
        if (paint == 0 || paint == 1) paints.opacity[paint] = opacity;
    }
    void SetPaintWord(std::int32_t paint, std::uint32_t colour) override {
        if (paint == 0 || paint == 1) paints.colour[paint] = colour;
    }
    std::uint32_t GetReservedGlyphs(std::uint32_t* second) const override {
        // The font's missing glyph: a box drawn for a character the font lacks gets no mark.
        if (second) *second = 0;
        return fSpaceGlyph;
    }

    WaxPaints paints;

private:
    VXMatrix fMatrix;
    double fScale = 1.0;
    double fPointSize = 0.0;
    std::uint64_t fColor = 0x000000FF;
    double fTint = 100.0;
    std::uint32_t fSpaceGlyph = 0xFFFFFFFF;
};

// A flag word of its own, separate from the one WaxRunImpl keeps: setting one does not change the
// other.
class WaxRunFlagsImpl final : public CVXUnknown<IWaxRunFlags> {
public:
    using CVXUnknown::CVXUnknown;
    std::uint32_t Get() const override { return fFlags; }
    void Set(std::uint32_t flags) override { fFlags = flags; }

private:
    std::uint32_t fFlags = 0;
};

class WaxRunObjectImpl final : public CVXUnknown<IWaxRunObject> {
public:
    using CVXUnknown::CVXUnknown;
    void SetObject(const UIDRef& object) override { fObject = object; }
    UIDRef GetObject() const override { return fObject; }

private:
    UIDRef fObject;
};

class WaxRunEngineDataImpl final : public CVXUnknown<IWaxRunEngineData> {
public:
    using CVXUnknown::CVXUnknown;
    std::int32_t GetFirstEngineIndex() const override { return fFirst; }
    // Entries add up over calls while first and least are replaced: calls with 3 and then 2
    // entries leave a count of 5 and the second call's first. A null array is filled in with
    // zeros, which keeps the three at one length, so the size of fA can stand for all.
    void Receive(std::int32_t count, const std::uint32_t* a, const std::uint32_t* b,
                 const std::uint32_t* c, std::int32_t first, std::int32_t least) override {
        for (std::int32_t i = 0; i < count; ++i) {
            fA.push_back(a ? a[i] : 0);
            fB.push_back(b ? b[i] : 0);
            fC.push_back(c ? c[i] : 0);
        }
        fFirst = first;
        fLeast = least;
    }
    std::int32_t GetEngineGlyphCount() const override { return static_cast<std::int32_t>(fA.size()); }
    std::int32_t GetLeastCharacter() const override { return fLeast; }

private:
    std::int32_t fFirst = -1;
    std::int32_t fLeast = -1;
    std::vector<std::uint32_t> fA, fB, fC;
};

// Lets a run hold runs of its own through the same interface that a line offers for its runs.
class WaxRunCollectionImpl final : public CVXUnknown<IWaxRunCollection> {
public:
    using CVXUnknown::CVXUnknown;
    std::int32_t Count() const override { return fRuns.Count(); }
    IWaxRun* GetRun(std::int32_t i) const override { return fRuns.At(i); }
    void Append(IWaxRun* run) override { fRuns.Append(run); }
    void Clear() override { fRuns.Clear(); }
    void Finish() override { fRuns.finished = true; }
    bool16 IsFinished() const override { return fRuns.finished; }
    IWaxLine* GetOwner() const override { return fRuns.owner; }
    void SetOwner(IWaxLine* line) override { fRuns.owner = line; }
    void SetSwitch(std::int32_t value) override { fRuns.switchValue = value; }

private:
    WaxRunList fRuns;
};

HostImplementation<WaxRunImpl> kWaxRunImpl{kHostWaxRunImpl, "HostWaxRun"};
HostImplementation<WaxGlyphDataImpl> kWaxGlyphDataImpl{kHostWaxGlyphDataImpl, "HostWaxGlyphData"};
HostImplementation<WaxDrawingAttributesImpl> kWaxDrawingImpl{kHostWaxDrawingAttributesImpl,
                                                             "HostWaxDrawingAttributes"};
HostImplementation<WaxRunFlagsImpl> kWaxRunFlagsImpl{kHostWaxRunFlagsImpl, "HostWaxRunFlags"};
HostImplementation<WaxRunObjectImpl> kWaxRunObjectImpl{kHostWaxRunObjectImpl, "HostWaxRunObject"};
HostImplementation<WaxRunEngineDataImpl> kWaxRunEngineImpl{kHostWaxRunEngineDataImpl,
                                                           "HostWaxRunEngineData"};
HostImplementation<WaxRunCollectionImpl> kWaxRunCollectionImpl{kHostWaxRunCollectionImpl,
                                                               "HostWaxRunCollection"};

// These bindings stand before the class definitions that share them because objects in one source
// file are initialised from top to bottom, and the definitions read them while being built.
const InterfaceBinding kRun{IID_IWAXRUN, kHostWaxRunImpl};
const InterfaceBinding kGlyphs{IID_IWAXGLYPHDATA, kHostWaxGlyphDataImpl};
const InterfaceBinding kDrawing{IID_IWAXDRAWINGATTRIBUTES, kHostWaxDrawingAttributesImpl};
const InterfaceBinding kFlags{IID_IWAXRUNFLAGS, kHostWaxRunFlagsImpl};
const InterfaceBinding kCollection{IID_IWAXRUNCOLLECTION, kHostWaxRunCollectionImpl};

ClassDefinition kGlyphRunClass{kWaxGlyphRunClass, "kWaxGlyphRunBoss",
                               {kRun, kGlyphs, kDrawing, kFlags,
                                {IID_IWAXRUNENGINEDATA, kHostWaxRunEngineDataImpl}}};
ClassDefinition kInlineObjectRunClass{kWaxInlineObjectRunClass, "kWaxInlineObjectRunBoss",
                                      {kRun, kGlyphs, kDrawing, kFlags,
                                       {IID_IWAXRUNOBJECT, kHostWaxRunObjectImpl}}};
// This class and the two after it carry a run collection instead of glyph data and drawing
// attributes, so GlyphsOf, ClustersOf and PaintsOf give null for them.
ClassDefinition kWarichuSetClass{kWaxWarichuSetClass, "kWaxWarichuSetBoss",
                                 {kRun, kCollection, kFlags}};
ClassDefinition kWarichuLineClass{kWaxWarichuLineClass, "kWaxWarichuLineBoss",
                                  {kRun, kCollection, kFlags}};
ClassDefinition kTateChuYokoClass{kWaxTateChuYokoClass, "kWaxTateChuYokoBoss",
                                  {kRun, kCollection, kFlags}};

template <class Impl, class I>
Impl* ImplOf(IVXUnknown* run) {
    if (!run) return nullptr;
    // The local pointer gives up its reference on return, so the result is borrowed and good only
    // while the caller keeps the run alive.
    InterfacePtr<I> found(run, I::kDefaultIID);
    // The cast yields null both for a missing interface and for one that a different class
    // implements.
    return dynamic_cast<Impl*>(found.get());
}

}  // namespace

// Null means the run has no glyph data of this kind, while an empty vector means it has some but
// no glyphs were appended. Later appends show through the same pointer.
const std::vector<WaxGlyph>* GlyphsOf(IVXUnknown* run) {
    auto* data = ImplOf<WaxGlyphDataImpl, IWaxGlyphData>(run);
    return data ? &data->glyphs : nullptr;
}

const std::vector<WaxCluster>* ClustersOf(IVXUnknown* run) {
    auto* data = ImplOf<WaxGlyphDataImpl, IWaxGlyphData>(run);
    return data ? &data->clusters : nullptr;
}

// Gives the paints as stored, without the fallback to the style's colour and tint that
// GetFillColor and GetTint apply.
const WaxPaints* PaintsOf(IVXUnknown* run) {
    auto* drawing = ImplOf<WaxDrawingAttributesImpl, IWaxDrawingAttributes>(run);
    return drawing ? &drawing->paints : nullptr;
}

}  // namespace host
