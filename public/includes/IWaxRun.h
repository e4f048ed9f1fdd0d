#pragma once
// The host's wax runs: what a wax line draws. A wax line holds a run collection; each run is a
// boss with a position on its line (x along the line, y down from the baseline), its glyph data
// (glyph ids with their advances, offsets and transforms, and the clusters that map character
// positions to glyphs), its drawing attributes (the font instance's matrix, scale and paints that
// its drawing style fills in) and the adornments hung on it. Group runs (warichu sets and lines,
// tate-chu-yoko groups) are runs that hold a run collection of their own.
//
// Runs are made with CreateObject (class, IID_IWAXRUN) and start with one reference.

#include "IVXUnknown.h"
#include "UIDRef.h"
#include "VXGeometry.h"
#include "VXReal.h"
#include "VXTextAttributeIDs.h"

#include <cstdint>

class IDrawingStyleAttributes;
class IWaxLine;

inline constexpr VXInterfaceID IID_IWAXRUN = 589;             // 0x24D
inline constexpr VXInterfaceID IID_IWAXGLYPHDATA = 590;       // 0x24E
inline constexpr VXInterfaceID IID_IWAXDRAWINGATTRIBUTES = 591;  // 0x24F
inline constexpr VXInterfaceID IID_IWAXRUNCOLLECTION = 681;   // 0x2A9
inline constexpr VXInterfaceID IID_IWAXRUNFLAGS = 682;        // 0x2AA
inline constexpr VXInterfaceID IID_IWAXRUNOBJECT = 530;       // 0x212
inline constexpr VXInterfaceID IID_IWAXRUNENGINEDATA = 0x50F02;
inline constexpr VXInterfaceID IID_IPARCELRUNUPDATE = 45826;  // 0xB302: a parcel that updates its runs
inline constexpr VXInterfaceID IID_IWAXRUNUPDATE = 45832;     // 0xB308: a run that its parcel updates

inline constexpr VXClassID kWaxGlyphRunClass = 589;         // glyphs, also tabs and leaders
inline constexpr VXClassID kWaxInlineObjectRunClass = 519;  // 0x207
inline constexpr VXClassID kWaxWarichuSetClass = 681;
inline constexpr VXClassID kWaxWarichuLineClass = 682;
inline constexpr VXClassID kWaxTateChuYokoClass = 683;

// Key of the 32-bit value a composer leaves on the first run of a line whose tab overflowed it.
inline constexpr std::uint32_t kWaxRunTabOverflowKey = 609;

// One glyph record as a composer hands it over: the glyph id and the pen position of its origin.
// A list of n glyphs is n + 1 records, the last one the pen position after them.
struct VXGlyphPosition {
    std::uint32_t glyph = 0;
    float x = 0.0f;
    float y = 0.0f;
};

class IWaxRun : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IWAXRUN;

    virtual VXClassID GetRunClass() const = 0;
    virtual VXReal GetX() const = 0;
    virtual void SetX(VXReal x) = 0;
    virtual VXReal GetY() const = 0;
    virtual void SetY(VXReal y) = 0;
    virtual bool16 IsVertical() const = 0;
    virtual void SetVertical(bool16 vertical) = 0;
    // The run's own flags; 0x40: the run ends in a cluster written as one.
    virtual std::uint32_t GetRunFlags() const = 0;
    virtual void SetRunFlags(std::uint32_t flags) = 0;
    // The drawing style the run is drawn in; the run keeps a reference. Query adds one for the
    // caller (null before a style was applied).
    virtual void ApplyStyle(IDrawingStyleAttributes* style) = 0;
    virtual IDrawingStyleAttributes* QueryStyle() const = 0;
    // The matrix of a group run (its children are drawn through it); the identity otherwise.
    virtual VXMatrix GetMatrix() const = 0;
    virtual void SetMatrix(const VXMatrix& matrix) = 0;
    // Keyed 32-bit values.
    virtual bool16 HasValue(std::uint32_t key) const = 0;
    virtual std::int32_t GetValue(std::uint32_t key) const = 0;
    virtual void SetValue(std::uint32_t key, std::int32_t value) = 0;
    // Adornments hung on the run: a class id, a 32-bit value and the adornment's data object
    // (the run keeps a reference; may be null).
    virtual void AddAdornment(VXClassID adornmentClass, std::uint32_t value, IVXUnknown* data) = 0;
    virtual std::int32_t GetAdornmentCount() const = 0;
    // Adornment i: its class and value, and its data (no reference added).
    virtual VXClassID GetAdornment(std::int32_t i, std::uint32_t* value, IVXUnknown** data) const = 0;
    // The run's width along its line: the advances of its glyphs (`which` 0; other values are
    // the host's and answer the same).
    virtual VXReal GetWidth(std::int32_t which) const = 0;

protected:
    ~IWaxRun() = default;
};

class IWaxGlyphData : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IWAXGLYPHDATA;

    virtual std::int32_t GetGlyphCount() const = 0;
    virtual std::int32_t GetClusterCount() const = 0;
    // Whether the run keeps clusters (a run without any maps every glyph to itself).
    virtual bool16 KeepsClusters() const = 0;
    // Appends `count` glyphs from count + 1 pen positions: advance i = x[i + 1] - x[i]; the
    // offset of glyph i is spacing[i] (0 without spacing), the room added before it inside its advance.
    virtual void AppendGlyphs(const VXGlyphPosition* records, std::int32_t count,
                              const float* spacing) = 0;
    virtual void AppendGlyph(std::uint32_t glyph, float advance, float offset) = 0;
    virtual void AppendCluster(VXReal width) = 0;
    // Cluster c covers `count` glyphs from `first`.
    virtual void MapCluster(std::int32_t cluster, std::int32_t first, std::int32_t count) = 0;
    // Cluster c: its width, first glyph and glyph count (false for a cluster the run lacks).
    virtual bool16 GetCluster(std::int32_t cluster, VXReal* width, std::int32_t* first,
                              std::int32_t* count) const = 0;
    virtual std::uint32_t GetGlyph(std::int32_t i) const = 0;
    virtual float GetAdvance(std::int32_t i) const = 0;
    virtual void SetAdvance(std::int32_t i, float advance) = 0;
    virtual float GetOffset(std::int32_t i) const = 0;
    virtual void SetOffset(std::int32_t i, float offset) = 0;
    // The sum of all advances, and of the advances of glyphs 0 to i (0 for i < 0).
    virtual VXReal GetTotalWidth() const = 0;
    virtual VXReal GetWidthThrough(std::int32_t i) const = 0;
    // A glyph's own transform, and the transform of every glyph without one.
    virtual void SetGlyphTransform(std::int32_t i, const VXMatrix& matrix, VXReal dx, VXReal dy) = 0;
    virtual bool16 GetGlyphTransform(std::int32_t i, VXMatrix* matrix, VXReal* dx, VXReal* dy) const = 0;
    virtual void SetRunTransform(const VXMatrix& matrix, VXReal dx, VXReal dy) = 0;
    virtual void GetRunTransform(VXMatrix* matrix, VXReal* dx, VXReal* dy) const = 0;

protected:
    ~IWaxGlyphData() = default;
};

// What a run is drawn with: its drawing style fills it for an orientation.
class IWaxDrawingAttributes : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IWAXDRAWINGATTRIBUTES;

    virtual void FillFromStyle(IDrawingStyleAttributes* style, bool16 vertical) = 0;
    // The glyph matrix: point size and scales (a user-space glyph of one unit is this big).
    virtual VXMatrix GetMatrix() const = 0;
    virtual void SetMatrix(const VXMatrix& matrix) = 0;
    // The horizontal scale the line fitting put on the run's segment (1.0 none), applied on top.
    virtual VXReal GetHorizontalScale() const = 0;
    virtual void SetHorizontalScale(VXReal scale) = 0;
    virtual VXReal GetPointSize() const = 0;
    // Fill colour 0xRRGGBBAA and tint in percent.
    virtual std::uint64_t GetFillColor() const = 0;
    virtual VXReal GetTint() const = 0;
    // What adornment data (kenten, ruby) sets on top of the text's attributes: a drawing value
    // of its own (its tint in percent) and, per paint (0 fill, 1 stroke), a tint in percent, an
    // opacity in percent and a colour 0xRRGGBBAA.
    virtual void SetExtraDrawingValue(VXReal value) = 0;
    virtual void SetPaintReal(std::int32_t paint, VXReal tint) = 0;
    virtual void SetPaintShort(std::int32_t paint, std::int16_t opacity) = 0;
    virtual void SetPaintWord(std::int32_t paint, std::uint32_t colour) = 0;
    // Two glyphs that take no adornment (the style's space and the missing glyph 0): the first
    // is answered, the second written to *second.
    virtual std::uint32_t GetReservedGlyphs(std::uint32_t* second) const = 0;

protected:
    ~IWaxDrawingAttributes() = default;
};

// The runs of a wax line or of a group run, in drawing order.
class IWaxRunCollection : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IWAXRUNCOLLECTION;

    virtual std::int32_t Count() const = 0;
    // Run i, no reference added; null outside the collection.
    virtual IWaxRun* GetRun(std::int32_t i) const = 0;
    // Appends the run; the collection adds a reference.
    virtual void Append(IWaxRun* run) = 0;
    // Drops every run.
    virtual void Clear() = 0;
    // Ends a composer's writing: the collection is complete.
    virtual void Finish() = 0;
    virtual bool16 IsFinished() const = 0;
    // The line the runs belong to (not counted).
    virtual IWaxLine* GetOwner() const = 0;
    virtual void SetOwner(IWaxLine* line) = 0;
    // The switch of a warichu set's collection (its lines stack across the main line).
    virtual void SetSwitch(std::int32_t value) = 0;

protected:
    ~IWaxRunCollection() = default;
};

// The flag word of a run: 4 the run is aligned by the Japanese character alignment, 433 a run
// of a drop cap.
class IWaxRunFlags : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IWAXRUNFLAGS;
    virtual std::uint32_t Get() const = 0;
    virtual void Set(std::uint32_t flags) = 0;

protected:
    ~IWaxRunFlags() = default;
};

// The object an inline-object run stands for.
class IWaxRunObject : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IWAXRUNOBJECT;
    virtual void SetObject(const UIDRef& object) = 0;
    virtual UIDRef GetObject() const = 0;

protected:
    ~IWaxRunObject() = default;
};

// The shaping engine's per-glyph data of a complex-script run: three u32 arrays and the line
// glyph index the run starts at with the least character it maps from.
class IWaxRunEngineData : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IWAXRUNENGINEDATA;
    // Negative until the run received data.
    virtual std::int32_t GetFirstEngineIndex() const = 0;
    virtual void Receive(std::int32_t count, const std::uint32_t* a, const std::uint32_t* b,
                         const std::uint32_t* c, std::int32_t first, std::int32_t least) = 0;
    virtual std::int32_t GetEngineGlyphCount() const = 0;
    virtual std::int32_t GetLeastCharacter() const = 0;

protected:
    ~IWaxRunEngineData() = default;
};

// A parcel whose runs are brought up to date after a line is rebuilt: its value says whether
// they are (0: nothing to do).
class IParcelRunUpdate : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IPARCELRUNUPDATE;
    virtual std::int32_t GetValue() const = 0;

protected:
    ~IParcelRunUpdate() = default;
};

// A run that its parcel brings up to date.
class IWaxRunUpdate : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IWAXRUNUPDATE;
    virtual void Update() = 0;

protected:
    ~IWaxRunUpdate() = default;
};
