/*
 * Keeps what a composer says about one ruby segment in a single record and gives it back on
 * request. The record belongs to the ruby data implementation; the run and drawing-attribute
 * implementations on the same boss hold no state and look the record up at each call. Setters that
 * store something log their name first, so the log shows the order of the calls, while setters
 * with empty bodies leave no trace. The drawing attributes start from the text's style, and values
 * given for the ruby itself are kept beside the style's, with the getters choosing between them.
 */
#include "layout/RubyData.h"

#include "CVXUnknown.h"
#include "ITextAttributes.h"
#include "IWaxAdornments.h"
#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "core/Boss.h"
#include "core/HostImplementation.h"
#include "layout/WaxAdornments.h"
#include "layout/WaxRun.h"

namespace host {

namespace {

class WaxRubyDataImpl final : public CVXUnknown<IWaxRubyData> {
public:
    using CVXUnknown::CVXUnknown;

    void SetWaxRun(IWaxRun* run) override {
        Log("RubyData.SetWaxRun");
        // The run is kept as a plain pointer with no reference added, so it must still be alive
        // when QueryStyle goes through it.
        record.waxRun = run;
    }
    IWaxRun* GetWaxRun() const override { return record.waxRun; }
    void SetCharacterCount(std::int32_t count) override {
        Log("RubyData.SetCharacterCount");
        record.characterCount = count;
    }
    std::int32_t GetCharacterCount() const override { return record.characterCount; }
    void SetFont(std::uint32_t family, VXReal size, const VXString& style) override {
        Log("RubyData.SetFont");
        record.fontFamily = family;
        record.fontSize = ToDouble(size);
        record.fontStyle = style.UTF8();
    }
    std::uint32_t GetFontFamily() const override { return record.fontFamily; }
    VXReal GetFontSize() const override { return record.fontSize; }
    VXString GetFontStyle() const override { return VXString(record.fontStyle); }
    void SetLength(VXReal length) override {
        Log("RubyData.SetLength");
        record.length = ToDouble(length);
    }
    VXReal GetLength() const override { return record.length; }
    void SetResultFlags(std::uint32_t flags) override {
        Log("RubyData.SetResultFlags");
        record.resultFlags = flags;
    }
    std::uint32_t GetResultFlags() const override { return record.resultFlags; }

    void Log(const char* call) { record.calls.emplace_back(call); }

    RubyRecord record;
};

// The record of the ruby data boss that an implementation of it belongs to.
WaxRubyDataImpl* RubyOf(IVXUnknown* boss) {
    // Null is accepted, so callers can pass on whatever boss they have. The cast also turns away
    // another implementation of the same interface. The InterfacePtr drops its reference on
    // return, so the result is good only while the caller keeps the boss alive.
    if (!boss) return nullptr;
    InterfacePtr<IWaxRubyData> ruby(boss, IID_IWAXRUBYDATA);
    return dynamic_cast<WaxRubyDataImpl*>(ruby.get());
}

// An implementation of the ruby data boss besides its own: it keeps what it is told in the
// boss's record and logs each operation there.
template <class I>
class RubyPart : public CVXUnknown<I> {
public:
    using CVXUnknown<I>::CVXUnknown;

protected:
    // For reading: nothing is logged, and null means that the boss has no ruby record, in which
    // case the getters fall back to fixed defaults.
    const RubyRecord* Record() const {
        WaxRubyDataImpl* ruby = RubyOf(this->GetBoss());
        return ruby ? &ruby->record : nullptr;
    }
    // For writing: the call is logged before the caller stores its value. On null the setters do
    // nothing, so a part on a boss without ruby data ignores what it is told.
    RubyRecord* Logged(const char* call) {
        WaxRubyDataImpl* ruby = RubyOf(this->GetBoss());
        if (!ruby) return nullptr;
        ruby->Log(call);
        return &ruby->record;
    }
};

// The ruby data's run object: where the ruby stands from its wax run's origin.
class RubyRunImpl final : public RubyPart<IWaxRun> {
public:
    using RubyPart::RubyPart;

    VXClassID GetRunClass() const override { return kWaxRubyDataClass; }
    VXReal GetX() const override { return Record() ? Record()->x : 0.0; }
    void SetX(VXReal x) override {
        // The origin is held as a double and read back unchanged; it is an offset from the wax
        // run, so whoever draws must add the run's own position.
        if (RubyRecord* r = Logged("Run.SetX")) r->x = ToDouble(x);
    }
    VXReal GetY() const override { return Record() ? Record()->y : 0.0; }
    void SetY(VXReal y) override {
        if (RubyRecord* r = Logged("Run.SetY")) r->y = ToDouble(y);
    }
    bool16 IsVertical() const override { return Record() && Record()->vertical; }
    void SetVertical(bool16 vertical) override {
        if (RubyRecord* r = Logged("Run.SetVertical")) r->vertical = vertical != 0;
    }
    std::uint32_t GetRunFlags() const override { return 0; }
    void SetRunFlags(std::uint32_t) override {}
    // The ruby is drawn in its wax run's style.
    void ApplyStyle(IDrawingStyleAttributes*) override {}
    IDrawingStyleAttributes* QueryStyle() const override {
        const RubyRecord* r = Record();
        // The style comes straight from the wax run, on the same reference terms as the run's own
        // QueryStyle. Before SetWaxRun has been called there is no style to give.
        return r && r->waxRun ? r->waxRun->QueryStyle() : nullptr;
    }
    // Matrices set on the run object are dropped and a default one is returned; the ruby's real
    // matrix is the one kept by the drawing attributes.
    VXMatrix GetMatrix() const override { return VXMatrix(); }
    void SetMatrix(const VXMatrix&) override {}
    bool16 HasValue(std::uint32_t) const override { return 0; }
    std::int32_t GetValue(std::uint32_t) const override { return 0; }
    void SetValue(std::uint32_t, std::int32_t) override {}
    // Ruby carries no adornments of its own.
    void AddAdornment(VXClassID, std::uint32_t, IVXUnknown*) override {}
    std::int32_t GetAdornmentCount() const override { return 0; }
    VXClassID GetAdornment(std::int32_t, std::uint32_t*, IVXUnknown**) const override { return kInvalidClass; }
    VXReal GetWidth(std::int32_t) const override {
        // Unlike the other getters this one is logged. The method is const, so it goes through
        // RubyOf instead of the non-const Logged. The index is ignored: the answer is the total
        // width of the boss's glyph data, or 0 without any.
        if (WaxRubyDataImpl* ruby = RubyOf(GetBoss())) ruby->Log("Run.GetWidth");
        InterfacePtr<IWaxGlyphData> data(GetBoss(), IID_IWAXGLYPHDATA);
        return data ? data->GetTotalWidth() : VXReal(0.0);
    }

};

// The ruby's drawing attributes: the text's, with the ruby's matrix and the paints it names. A
// paint's real is its colour 0xRRGGBBAA, its 16-bit value its tint and its word its swatch;
// paint 1 is the fill (the ruby settings' first paint), paint 0 the stroke.
class RubyDrawingAttributesImpl final : public RubyPart<IWaxDrawingAttributes> {
public:
    using RubyPart::RubyPart;

    void FillFromStyle(IDrawingStyleAttributes* style, bool16) override {
        RubyRecord* r = Logged("Attributes.FillFromStyle");
        // A null style is logged but changes nothing. Paints and an extra drawing value given
        // earlier are not cleared here, so they still win over the style in GetFillColor and
        // GetTint.
        if (!r || !style) return;
        style->GetFontMatrix(r->matrix);
        r->pointSize = ToDouble(style->GetPointSize());
        r->fillColour = style->GetPaint(1).color;
        r->tint = ToDouble(style->GetDrawingValue());
    }
    VXMatrix GetMatrix() const override { return Record() ? Record()->matrix : VXMatrix(); }
    void SetMatrix(const VXMatrix& matrix) override {
        if (RubyRecord* r = Logged("Attributes.SetMatrix")) r->matrix = matrix;
    }
    VXReal GetHorizontalScale() const override { return Record() ? Record()->horizontalScale : 1.0; }
    void SetHorizontalScale(VXReal scale) override {
        if (RubyRecord* r = Logged("Attributes.SetHorizontalScale")) r->horizontalScale = ToDouble(scale);
    }
    VXReal GetPointSize() const override { return Record() ? Record()->pointSize : 0.0; }
    std::uint64_t GetFillColor() const override {
        const RubyRecord* r = Record();
        if (!r) return 0x000000FF;
        // The colour travels as a real holding a whole number, and a double holds any 32-bit value
        // exactly: 0xFF0000FF is stored as 4278190335.0 and cast back to the same bits. Without a
        // colour for paint 1, the style's fill is used.
        return r->paints[kFill].hasColour ? static_cast<std::uint64_t>(r->paints[kFill].colour) : r->fillColour;
    }
    VXReal GetTint() const override {
        const RubyRecord* r = Record();
        if (!r) return 100.0;
        // The most specific value wins: paint 1's tint, then the extra drawing value, then the
        // style's tint. With a style tint of 100 and an extra value of 50 the result is 50; after
        // SetPaintShort(1, 30) it is 30.
        if (r->paints[kFill].hasTint) return r->paints[kFill].tint;
        return r->hasDrawingValue ? r->drawingValue : r->tint;
    }
    void SetExtraDrawingValue(VXReal value) override {
        RubyRecord* r = Logged("Attributes.SetExtraDrawingValue");
        if (!r) return;
        // The flag is needed because 0 is a possible value and must be told apart from no value
        // given.
        r->hasDrawingValue = true;
        r->drawingValue = ToDouble(value);
    }
    void SetPaintReal(std::int32_t paint, VXReal colour) override {
        if (RubyPaint* p = Paint("Attributes.SetPaintReal", paint)) {
            p->hasColour = true;
            p->colour = ToDouble(colour);
        }
    }
    void SetPaintShort(std::int32_t paint, std::int16_t tint) override {
        if (RubyPaint* p = Paint("Attributes.SetPaintShort", paint)) {
            // Each part of a paint has its own flag, so giving a tint leaves the colour to the
            // style and a tint of 0 still counts as given.
            p->hasTint = true;
            p->tint = tint;
        }
    }
    void SetPaintWord(std::int32_t paint, std::uint32_t swatch) override {
        if (RubyPaint* p = Paint("Attributes.SetPaintWord", paint)) {
            p->hasSwatch = true;
            p->swatch = swatch;
        }
    }
    // Ruby draws every glyph it is given.
    std::uint32_t GetReservedGlyphs(std::uint32_t* second) const override {
        // The second value is optional, so a null pointer is allowed.
        if (second) *second = 0xFFFFFFFF;
        return 0xFFFFFFFF;
    }

private:
    static constexpr int kFill = 1;
    // The paint's index follows the operation's name in the log.
    RubyPaint* Paint(const char* call, std::int32_t paint) {
        // Logging comes before the index check, so SetPaintReal with paint 2 leaves
        // "Attributes.SetPaintReal(2)" in the log but stores nothing. The temporary string lasts
        // until Logged returns, and the log keeps its own copy.
        RubyRecord* r = Logged((std::string(call) + "(" + std::to_string(paint) + ")").c_str());
        return r && (paint == 0 || paint == 1) ? &r->paints[paint] : nullptr;
    }
};

// Sits on the adornment's boss, not on the ruby data boss, so it has no record and logs nothing.
class RubyAdornmentValueImpl final : public CVXUnknown<IAdornmentValue> {
public:
    using CVXUnknown::CVXUnknown;
    std::uint32_t GetValue() const override { return kRubyAdornmentValue; }
};

// The ids given here are the ones the class definitions below bind to interfaces, so the two lists
// must agree.
HostImplementation<WaxRubyDataImpl> kRubyDataImpl{kHostWaxRubyDataImpl, "HostWaxRubyData"};
HostImplementation<RubyRunImpl> kRubyRunImpl{kHostRubyRunImpl, "HostRubyRun"};
HostImplementation<RubyDrawingAttributesImpl> kRubyDrawingImpl{kHostRubyDrawingAttributesImpl,
                                                               "HostRubyDrawingAttributes"};
HostImplementation<RubyAdornmentValueImpl> kRubyValueImpl{kHostRubyAdornmentValueImpl, "HostRubyAdornmentValue"};

// The run and drawing parts find their record by asking this boss for IID_IWAXRUBYDATA. Without
// that binding their setters would silently store nothing. Glyphs are kept by the separate glyph
// data implementation, outside the record.
ClassDefinition kRubyDataClass{kWaxRubyDataClass, "kWaxRubyDataBoss",
                               {{IID_IWAXRUBYDATA, kHostWaxRubyDataImpl},
                                {IID_IWAXRUN, kHostRubyRunImpl},
                                {IID_IWAXGLYPHDATA, kHostWaxGlyphDataImpl},
                                {IID_IWAXDRAWINGATTRIBUTES, kHostRubyDrawingAttributesImpl},
                                {IID_IADORNMENTDATA, kHostAdornmentDataImpl}}};
ClassDefinition kRubyAdornmentClassDefinition{kRubyAdornmentClass, "kRubyAdornmentBoss",
                                              {{IID_IADORNMENTVALUE, kHostRubyAdornmentValueImpl}}};

}  // namespace

// The result points into the ruby data object, so it shows later changes and must not be used
// after the boss is gone.
const RubyRecord* RubyRecordOf(IVXUnknown* data) {
    WaxRubyDataImpl* ruby = RubyOf(data);
    return ruby ? &ruby->record : nullptr;
}

}  // namespace host
