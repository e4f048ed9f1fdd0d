// Bullets and numbering: the runs and the text of a paragraph's generated bullet or number.
#include "ZNTEBNDrawingStyle.h"

#include "ITextAttributes.h"
#include "TEFeatureTag.h"
#include "IDataBase.h"
#include "IComposeScanner.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "VXAssert.h"
#include "ZNTEComposeScanner.h"
#include "ZNTEConvert.h"
#include "ZNTEDrawingStyle.h"
#include "node/TextRun.h"

#include <memory>

namespace {

// Applying the character style began in the drawing style's source; the host's logs still know
// the check of the style's own attribute list by that source and line, so it keeps them.
constexpr const char* kCharStyleCheckSource = "components/tq/znte/ZNTEDrawingStyle";
constexpr int kCharStyleCheckLine = 574;

constexpr uint32_t kBullets = 1;
constexpr int32_t kBulletAsGlyph = 2;
constexpr uint32_t kSpecialGlyphChar = 0x001A;

IVXUnknown* HostScannerOf(TE::IComposeScanner* scanner) {
    auto* adapter = dynamic_cast<ZNTE_ComposeScanner*>(scanner);
    return adapter ? adapter->GetHostScanner() : nullptr;
}

// Lets the attributes that apply to the generated text apply themselves to the style's host.
void ApplyGeneratedTextAttributes(IVXUnknown* hostScanner, uint32_t position, IDrawingStyleAttributes* host,
                                  ICompositionAttributes* composition) {
    InterfacePtr<ITextModel> text(hostScanner, IID_ITEXTMODEL);
    if (!text) return;
    InterfacePtr<IAttributeSource> source(
        static_cast<IAttributeSource*>(text->QueryStrand(kParagraphAttributeStrandClass, IID_IATTRIBUTESOURCE)));
    if (!source) return;
    AttributeBossList attributes;
    source->FillGeneratedTextAttributes(static_cast<int32_t>(position), attributes);
    for (int32_t i = 0; i < attributes.Count(); ++i) {
        InterfacePtr<IApplyAttribute> attribute(
            static_cast<IApplyAttribute*>(attributes.QueryAttribute(i, IID_IAPPLYATTRIBUTE)));
        if (attribute && attribute->GetSwitch() != 0 && attribute->GetKind() == 1) attribute->ApplyTo(composition, host);
    }
}

// Applies the bullet's or the number's character style; a style that does not keep the font's
// value list empties it.
void ApplyCharStyle(IDrawingStyleAttributes* host, const VXCharStyleRecord& style) {
    IDataBase* database = host->GetDataBase();
    if (!database) return;
    InterfacePtr<IStyleManager> styles(
        static_cast<IStyleManager*>(database->Instantiate(database->GetRootUID(), IID_ISTYLEMANAGER)));
    if (!styles) return;
    styles->ApplyCharStyle(host, style, 0);
    if (host->GetFontValueCount() == 0) return;
    std::unique_ptr<AttributeBossList> own(styles->NewStyleAttributes(style));
    if (!VX_ASSERT_AT(own != nullptr, "charStyleAttrs", kCharStyleCheckSource, kCharStyleCheckLine)) return;
    InterfacePtr<IBoolAttribute> keeps(
        static_cast<IBoolAttribute*>(own->QueryByClass(kFontValuesAttributeClass, IID_IFONTVALUESATTRIBUTE)));
    if (keeps && keeps->Get() == 0) host->SetFontValues(0, nullptr);
}

}  // namespace

ZNTE_BNDrawingStyle::~ZNTE_BNDrawingStyle() {
    if (fBN) fBN->Release();
}

void ZNTE_BNDrawingStyle::Bind(IVXUnknown* attributes) {
    if (fBound) return;
    fBound = true;
    fBN = attributes ? static_cast<IBulletNumberAttributes*>(attributes->QueryInterface(IID_IBULLETNUMBERATTRIBUTES))
                     : nullptr;
    SetHostInterface(fBN);
}

std::uint32_t ZNTE_BNDrawingStyle::GetBNType() { return fBN ? ZNTEConvert_Range3(fBN->GetBulletNumberType()) : 0; }
std::uint32_t ZNTE_BNDrawingStyle::GetBNModeA() { return fBN ? ZNTEConvert_Range3(fBN->GetBulletAlignment()) : 0; }
std::uint32_t ZNTE_BNDrawingStyle::GetBNModeB() { return fBN ? ZNTEConvert_Range3(fBN->GetNumberAlignment()) : 0; }

void ZNTE_BNDrawingStyle::BuildBNDrawingStyles(TE::IComposeScanner* scanner, std::uint32_t position,
                                               std::vector<TextRun>& runs) {
    // Without a style at the position there is nothing to set the text in: no runs.
    TE::IDrawingStyle* base = scanner ? scanner->GetDrawingStyle(static_cast<int32_t>(position), 0, 0) : nullptr;
    TE::IDrawingStyle* first = base ? base->Clone() : nullptr;
    IDrawingStyleAttributes* host = ZNTE_HostStyleOf(first);
    if (!first || !host) return;
    InterfacePtr<ICompositionAttributes> composition(host, IID_ICOMPOSITIONATTRIBUTES);

    ApplyGeneratedTextAttributes(HostScannerOf(scanner), position, host, composition);

    if (composition) {
        for (const auto& tag : kRemovedFeatures) composition->RemoveFeature(TE::FeatureTag(tag));
    }
    if (InterfacePtr<IMojikumiAttributes> mojikumi(host, IID_IMOJIKUMIATTRIBUTES); mojikumi)
        mojikumi->SetMojikumiSetting(0);

    const uint32_t kind = GetBNType();
    if (fBN) {
        const VXCharStyleRecord style = fBN->GetCharStyle(kind == kBullets ? 1 : 0);
        if (style.id != 0) ApplyCharStyle(host, style);
    }

    if (!fBN || fBN->GetBulletNumberType() != static_cast<int32_t>(kBullets) || fBN->GetBulletRepresentation() == 0) {
        runs.emplace_back(first);
        return;
    }

    // The bullet in the bullet font, then the rest in the character style alone.
    TE::IDrawingStyle* second = first->Clone();
    if (const uint32_t family = fBN->GetBulletFontFamily(); family != 0) host->SetFontFamily(family);
    host->SetFontStyleName(fBN->GetBulletFontStyleName());
    const int32_t count = fBN->GetBulletFontValues(nullptr, 0);
    if (count > 0) {
        std::vector<uint32_t> values(static_cast<size_t>(count));
        const int32_t filled = fBN->GetBulletFontValues(values.data(), count);
        host->SetFontValues(std::min(count, filled), values.data());
    } else {
        host->SetFontValues(0, nullptr);
    }
    if (fBN->GetBulletRepresentation() == kBulletAsGlyph) host->SetPlaceholderGlyph(fBN->GetBulletValue());
    runs.emplace_back(first);
    if (second) runs.emplace_back(second);
}

TE::UTF16String& ZNTE_BNDrawingStyle::GetBNText(TE::UTF16String& out, TE::IComposeScanner* scanner,
                                                std::uint32_t position) {
    out.Clear();
    InterfacePtr<IBulletNumberUtils> utils(static_cast<IBulletNumberUtils*>(UtilsBoss::QueryUtils(IID_IBULLETNUMBERUTILS)));
    IVXUnknown* hostScanner = HostScannerOf(scanner);
    if (!utils || !hostScanner) return out;
    WideString text = utils->GetBulletNumberText(hostScanner, static_cast<int32_t>(position), 0, 0);
    if (fBN && GetBNType() == kBullets && fBN->GetBulletRepresentation() == kBulletAsGlyph && !text.IsEmpty() &&
        *text.begin() == static_cast<char32_t>(fBN->GetBulletValue())) {
        // The bullet glyph is set through the style's placeholder for U+001A.
        WideString replaced;
        replaced.Append(kSpecialGlyphChar);
        auto it = text.begin();
        for (++it; it != text.end(); ++it) replaced.Append(*it);
        text = replaced;
    }
    ZNTEConvert_String(text, out);
    return out;
}
