/*
 * Collects the ruby segments hung on a wax run and finds a font for each, leaving the drawing to
 * the caller. Adornments of another class, or whose data lacks either needed interface, are left
 * out. A segment whose font cannot be found is still listed, with a null face.
 */
#include "render/RubyDrawing.h"

#include "IDataBase.h"
#include "IFontServices.h"
#include "ITextAttributes.h"
#include "IWaxRubyData.h"
#include "InterfacePtr.h"
#include "attributes/AttributeSet.h"
#include "fonts/FontLibrary.h"

namespace host {

namespace {

// The ruby font by the family id and style its data names, in the document of its wax run's
// style; the run's own face when the family has no such style.
std::shared_ptr<fonts::FontFace> RubyFace(IWaxRubyData* ruby) {
    IWaxRun* waxRun = ruby->GetWaxRun();
    if (!waxRun) return nullptr;
    InterfacePtr<IDrawingStyleAttributes> style(waxRun->QueryStyle());
    if (!style) return nullptr;
    std::shared_ptr<fonts::FontFace> face;
    // The family ID is resolved in the database the style belongs to; an ID of 0 names no family
    // and goes straight to the fallback.
    if (IDataBase* database = style->GetDataBase(); database && ruby->GetFontFamily() != 0) {
        InterfacePtr<IFontFamily> family(database->Instantiate(ruby->GetFontFamily(), IID_IFONTFAMILY));
        if (family) {
            auto& library = fonts::FontLibrary::Instance();
            const std::string name = family->GetFamilyName().UTF8();
            face = library.Find(name, ruby->GetFontStyle().UTF8());
            if (!face) face = library.Find(name, "Regular");
        }
    }
    if (!face)
        if (const attributes::AttributeSet* set = attributes::AttributeSet::From(style.get())) face = set->Face();
    return face;
}

}  // namespace

std::vector<RubySegmentRun> RubySegmentsOf(IWaxRun* run) {
    std::vector<RubySegmentRun> out;
    if (!run) return out;
    for (std::int32_t i = 0; i < run->GetAdornmentCount(); ++i) {
        IVXUnknown* data = nullptr;
        if (run->GetAdornment(i, nullptr, &data) != kRubyAdornmentClass || !data) continue;
        InterfacePtr<IWaxRubyData> ruby(data, IID_IWAXRUBYDATA);
        InterfacePtr<IWaxRun> segment(data, IID_IWAXRUN);
        if (!ruby || !segment) continue;
        // Only a plain pointer is kept, so the result must be used while the data still hangs on
        // the run.
        out.push_back({segment.get(), RubyFace(ruby.get())});
    }
    return out;
}

}  // namespace host
