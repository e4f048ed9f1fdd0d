/*
 * Turns the engine's questions about the document into calls on host objects. Text options read
 * from borrowed host objects, inline graphics and footnote options are instantiated from the
 * database by uid, and calculated text goes to CalculatedText with a context built from the
 * current composer. A host object that cannot be found leads to a neutral answer, not an error.
 * The calculated-text adapter keeps state between calls: SetContext chooses between the recompose
 * and the rebuild context, and NewCalculatedText leaves behind the parcel uid it resolved.
 */
#include "znte/ZNTETextOptions.h"

#include "IComposeRequest.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentObjects.h"
#include "InterfacePtr.h"
#include "TERecomposeHelper.h"
#include "TEWaxLine.h"
#include "VXAssert.h"
#include "znte/ZNTECalculatedText.h"
#include "znte/ZNTEConvert.h"
#include "znte/ZNTEDrawingStyle.h"

#include <bit>

// --- text options --------------------------------------------------------------------------

ZNTE_TextOptions::~ZNTE_TextOptions() { ReleaseThird(); }

void ZNTE_TextOptions::Set(ITextPreferences* a, IEdgeAlignmentOptions* b) {
    fA = a;
    fB = b;
    if (fB) {
        // The new grid options are queried before the old ones are released. If both are the same
        // object, its reference count cannot drop to zero in between.
        IGridTextOptions* c = fB->QueryGridOptions();
        ReleaseThird();
        fC = c;
    }
}

void ZNTE_TextOptions::ReleaseThird() {
    if (fC) fC->Release();
    fC = nullptr;
}

std::uint32_t ZNTE_TextOptions::GetTableId() {
    return fB ? fB->GetTableId() : IEdgeAlignmentOptions::kNoEdgeAlignmentTable;
}
bool ZNTE_TextOptions::IsTableId547() { return GetTableId() == IEdgeAlignmentOptions::kNoEdgeAlignmentTable; }
double ZNTE_TextOptions::GetBaseSize() {
    return fB ? ToDouble(fB->GetBaseSize()) : kDefaultBaseSize;
}
bool ZNTE_TextOptions::GetOption3() { return fB && fB->GetGridSpacing() != 0; }
bool ZNTE_TextOptions::GetOption4() { return fA && fA->GetAlignMultiSegmentLines() != 0; }
bool ZNTE_TextOptions::GetOption5() { return fA && fA->GetRubyAndCalculatedTextOption() != 0; }
bool ZNTE_TextOptions::GetOption6() { return fA && fA->GetGlyphBasedClasses() != 0; }
bool ZNTE_TextOptions::GetOption7() { return fA && fA->GetFullWidthForms() != 0; }
double ZNTE_TextOptions::GetRealOption8() { return fC ? ToDouble(fC->GetCellSize()) : 0.0; }
double ZNTE_TextOptions::GetRealOption9() { return fC ? ToDouble(fC->GetCharacterSpacing()) : 0.0; }
double ZNTE_TextOptions::GetRealOption10() { return fC ? ToDouble(fC->GetLineGap()) : 0.0; }
double ZNTE_TextOptions::GetRealOption11() { return fC ? ToDouble(fC->GetHorizontalScale()) : 0.0; }
double ZNTE_TextOptions::GetRealOption12() { return fC ? ToDouble(fC->GetVerticalScale()) : 0.0; }

// --- inline graphics -----------------------------------------------------------------------

namespace {

// The calculated-text helpers once lived in the compose helpers' source; the host's logs still
// know the parcel-key check by that source and line, so it keeps them.
constexpr const char* kParcelKeyCheckSource = "ZNTEComposeHelpers";
constexpr int kParcelKeyCheckLine = 306;

// The cast relies on Instantiate answering with the interface it was asked for. Without a database
// the result is an empty pointer, which the callers treat as an item that is no inline object.
InterfacePtr<IInlineObject> InstantiateInlineObject(IDataBase* database, std::uint32_t id) {
    if (!database) return InterfacePtr<IInlineObject>();
    return InterfacePtr<IInlineObject>(
        static_cast<IInlineObject*>(database->Instantiate(id, IID_IINLINEOBJECT)));
}

}  // namespace

bool ZNTE_InlineGraphicHandler::IsInlineGraphic(std::uint32_t ownedItemId) {
    InterfacePtr<IInlineObject> object = InstantiateInlineObject(fDataBase, ownedItemId);
    if (!object) return false;
    // Either answer is enough: an object that does not call itself an inline graphic still counts
    // when its kind is 1. HasInlineGraphicType is wider and accepts a kind other than 0.
    return object->IsInlineGraphic() != 0 || object->GetKind() == 1;
}

bool ZNTE_InlineGraphicHandler::HasInlineGraphicType(std::uint32_t ownedItemId) {
    InterfacePtr<IInlineObject> object = InstantiateInlineObject(fDataBase, ownedItemId);
    return object && object->GetKind() != 0;
}

bool ZNTE_InlineGraphicHandler::GetGeometry(std::uint32_t ownedItemId, double value, double* out1,
                                            double* out2, double* out3) {
    InterfacePtr<IInlineObject> object = InstantiateInlineObject(fDataBase, ownedItemId);
    if (!object) return false;
    VXReal a = 0.0, b = 0.0, c = 0.0;
    // Once the object exists the three results are written even when the host answers false.
    // Without an object the caller's variables keep their values, and a null output pointer is
    // skipped.
    const bool answer = object->GetGeometry(VXReal(value), &a, &b, &c) != 0;
    if (out1) *out1 = ToDouble(a);
    if (out2) *out2 = ToDouble(b);
    if (out3) *out3 = ToDouble(c);
    return answer;
}

// --- footnotes -----------------------------------------------------------------------------

std::int32_t ZNTE_FootnoteHandler::Reset() {
    fSetting1 = 0;
    fSetting2 = 0;
    return 0;
}

bool ZNTE_FootnoteHandler::ReadHostSettings(std::int32_t* first, std::int32_t* second) const {
    if (!fDataBase) return false;
    // The way to the options goes from the database's root uid to the document, and from there to
    // the reference the document holds.
    InterfacePtr<IDocument> document(static_cast<IDocument*>(
        fDataBase->Instantiate(fDataBase->GetRootUID(), IID_IDOCUMENT)));
    if (!document) return false;
    const UIDRef ref = document->GetFootnoteOptions();
    // A reference that names no database is looked up in the document's own one.
    IDataBase* database = ref.GetDataBase() ? ref.GetDataBase() : fDataBase;
    InterfacePtr<IFootnoteOptions> options(static_cast<IFootnoteOptions*>(
        database->Instantiate(ref.GetUID(), IID_IFOOTNOTEOPTIONS)));
    if (!options) return false;
    *first = options->GetNumberingStyle();
    *second = options->GetReferencePosition();
    return true;
}

std::uint32_t ZNTE_FootnoteHandler::GetSetting1() {
    std::int32_t first = 0, second = 0;
    // When the settings cannot be read, fSetting1 stays 0, so the engine gets 0 and the next call
    // tries the host again.
    if (fSetting1 == 0 && ReadHostSettings(&first, &second))
        fSetting1 = ZNTEConvert_FootnoteSetting(first);
    return fSetting1;
}

std::uint32_t ZNTE_FootnoteHandler::GetSetting2() {
    std::int32_t first = 0, second = 0;
    if (fSetting2 == 0) {
        // Without footnote options the setting is the converter's default, as for a value it
        // does not know.
        fSetting2 = ReadHostSettings(&first, &second) ? ZNTEConvert_FootnoteSetting2(second)
                                                      : ZNTEConvert_FootnoteSetting2(-1);
    }
    return fSetting2;
}

// --- calculated text -----------------------------------------------------------------------

void ZNTE_CalculatedTextUtils::SetContext(TQ_Composer* composer,
                                          TQ_RebuildComposer* rebuildComposer) {
    // Neither forgets both: the composers live on the stack of one request, and a pointer kept
    // past it would point at nothing.
    if (composer) {
        fComposer = composer;
        fRebuildComposer = nullptr;
    } else {
        fRebuildComposer = rebuildComposer;
        fComposer = nullptr;
    }
}

double ZNTE_CalculatedTextUtils::GetCalculatedTextWidth(std::uint32_t character, std::uint32_t parcelKey,
                                                        std::uint32_t position, TE::IDrawingStyle* style,
                                                        std::uint64_t emBits) {
    const uint32_t data = parcelKey;
    // The width arrives as the bit pattern of a double and is turned back without a numeric
    // conversion: the bits 0x3FF0000000000000 become 1.0, not a huge integer value.
    return CalculatedText::Build(Context(), character, &data, position, ZNTE_HostStyleOf(style),
                                 std::bit_cast<double>(emBits));
}

CalculatedTextContext ZNTE_CalculatedTextUtils::Context() const {
    CalculatedTextContext context;
    // A recompose composer takes precedence. In a rebuild the context comes from fRebuildSettings;
    // fRebuildComposer itself is not consulted here.
    if (fComposer) context.SetForRecompose(fComposer);
    else context.SetForRebuild(fRebuildSettings);
    return context;
}

TE::CalculatedTextResult& ZNTE_CalculatedTextUtils::NewCalculatedText(
    TE::CalculatedTextResult& out, std::uint32_t character, std::uint32_t parcelKey, std::uint64_t position,
    TE::IDrawingStyle* style, bool a, bool b) {
    // The parcel key has to become a parcel uid before text can be made. In a rebuild the helper
    // already knows the uid, and the key passed in is merely checked against the key of the line
    // being rebuilt; in a recompose the request translates the key.
    if (fRebuildHelper) {
        std::uint32_t lineKey = 0;
        TE::IWaxLine* line = fRebuildHelper->GetWaxLine();
        if (line) line->GetParcelKey(&lineKey);
        VX_ASSERT_AT(lineKey == parcelKey,
                     "(fRebuildH == nil) || (fRebuildH->GetWaxLine()->GetParcelKey() == "
                     "id_forParcelKey)",
                     kParcelKeyCheckSource, kParcelKeyCheckLine);
        fLastParcelUID = fRebuildHelper->GetParcelId();
    } else if (fComposeRequest) {
        VXUID uid = kInvalidUID;
        fComposeRequest->GetParcelId(ParcelKey(parcelKey), &uid);
        fLastParcelUID = uid;
    }
    // With neither a helper nor a request the uid of the earlier call is used, which is 0 at
    // first.
    const uint32_t frame = fLastParcelUID;
    uint32_t flags = 0;
    WideString* text = CalculatedText::NewText(Context(), character, static_cast<uint32_t>(position), &frame,
                                               ZNTE_HostStyleOf(style), a, b, &flags);
    out.text = TE::UTF16String();
    out.text.Reserve(160);
    // NewText hands over a string that this method owns. It is converted into the engine's text
    // first and then given back through DeleteText, so out does not depend on it.
    if (text) ZNTEConvert_String(*text, out.text);
    CalculatedText::DeleteText(text);
    out.styleFlags = ZNTEConvert_StyleFlags(flags);
    out.flag = false;
    return out;
}
