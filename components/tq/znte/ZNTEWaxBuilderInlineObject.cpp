// An inline object (an anchored graphic) becomes a run of its own: one empty glyph as wide as
// the composition made the object, referring to the object, which the host draws in its place.

#include "znte/ZNTEWaxBuilder.h"

#include "IDataBase.h"
#include "IDocumentObjects.h"
#include "ITextAttributes.h"
#include "IWaxRun.h"
#include "ShapedGlyph.h"
#include "TERecomposeHelper.h"
#include "TETextOptions.h"
#include "UIDRef.h"
#include "VXAssert.h"
#include "VXComposeIDs.h"
#include "VXObjectModel.h"
#include "composer/TQGlobals.h"

namespace {

constexpr std::uint32_t kNoGlyph = 0xFFFFFFFF;
// The flag word of a drop cap's run, and the flag the Japanese composer or-s into its object runs.
constexpr std::uint32_t kDropCapRunFlags = 433;
constexpr std::uint32_t kJapaneseObjectRunFlag = 4;
// The inline-graphic type of an object aligned like the characters beside it.
constexpr std::int32_t kAlignedGraphicType = 2;

}  // namespace

void ZNTE_WaxBuilder::WriteInlineObject(const InlineObjectRecord* object) {
    if (!object || !fGlyphs) {
        // No run without the object, but the pen steps past it as the composition set it.
        VX_ASSERT(object, "ZNTE_WaxBuilder::WriteInlineObject: no object record");
        if (fGlyphs) fPenX += fGlyphs[1].GetX() - fGlyphs[0].GetX();
        AdvanceCursors(1);
        fPending = 0;
        return;
    }
    IDataBase* database = fHostStyle ? fHostStyle->GetDataBase() : nullptr;
    const VXUID id = object->id;
    InterfacePtr<IInlineObject> item(
        database ? static_cast<IInlineObject*>(database->Instantiate(id, IID_IINLINEOBJECT)) : nullptr);

    InterfacePtr<IWaxRun> run(static_cast<IWaxRun*>(
        CreateObject(kWaxInlineObjectRunClass, IID_IWAXRUN, GetObjectModelInstance())));
    if (run) {
        InterfacePtr<IWaxGlyphData> data(run, IID_IWAXGLYPHDATA);
        InterfacePtr<IWaxRunObject> reference(run, IID_IWAXRUNOBJECT);
        run->SetX(fPenX + (fSpacing ? *fSpacing : 0.0f));
        if (fInDropCap && fDropCapOffset != 0.0) {
            if (InterfacePtr<IWaxRunFlags> flags(run, IID_IWAXRUNFLAGS); flags) flags->Set(kDropCapRunFlags);
            run->SetY(fDropCapOffset + HostBaselineOffset(fHostStyle));
        } else {
            run->SetY(HostBaselineOffset(fHostStyle));
        }
        run->ApplyStyle(fHostStyle);
        if (reference) reference->SetObject(UIDRef(database, id));
        // The object is as wide as the composition made it, so that the runs after it start where
        // it ends: the record's advance holds the run's tracking, which an object the host places
        // as a graphic was composed without.
        if (data) data->AppendGlyph(kNoGlyph, fGlyphs[1].x - fGlyphs[0].x, 0.0f);

        // The graphic may be drawn from an offset along the line.
        TE::IInlineGraphicHandler* graphics = fHelper ? fHelper->GetInlineGraphicHandler() : nullptr;
        double width = 0.0, height = 0.0, xOffset = 0.0;
        if (graphics && graphics->GetGeometry(id, 0.0, &width, &height, &xOffset) && xOffset != 0.0 && data)
            data->SetGlyphTransform(0, VXMatrix(), xOffset, 0.0);
        if (fSettings && fSettings->fVertical) run->SetVertical(1);
    }
    fPenX += fGlyphs[1].GetX() - fGlyphs[0].GetX();
    if (run) {
        // An aligned graphic stands across the line as the Japanese text around it does.
        if (item && item->GetKind() == kAlignedGraphicType && ComposerKind() == 1 && !fCurrentGroup)
            AlignRunToCharacterAlignment(run.get(), CharacterAlignmentHeight());
        if (ComposerKind() == 1) {
            if (InterfacePtr<IWaxRunFlags> flags(run, IID_IWAXRUNFLAGS); flags)
                flags->Set(flags->Get() | kJapaneseObjectRunFlag);
        }
        if (fCentringX != 0.0 || fCentringY != 0.0) {
            run->SetX(ToDouble(run->GetX()) - fCentringX);
            run->SetY(ToDouble(run->GetY()) - fCentringY);
        }
        AttachRun(run.get());
    }
    AdvanceCursors(1);
    fPending = 0;
}
