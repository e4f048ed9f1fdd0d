// The document's character styles, as the root object's style manager (582): a bullet's or a
// number's character style is applied to the attribute object its text is set in.
#include "CVXUnknown.h"
#include "IBulletNumbering.h"
#include "IComposeScanner.h"
#include "IDataBase.h"
#include "VXClassIDs.h"
#include "attributes/AttributeSet.h"
#include "attributes/HostObject.h"
#include "core/HostImplementation.h"
#include "core/ObjectModel.h"
#include "layout/Document.h"
#include "layout/DocumentClasses.h"

namespace host {
namespace {

// The attribute of a style's own list that tells whether the font's value list is kept.
class FontValuesAttribute final : public HostObject<IBoolAttribute> {
public:
    explicit FontValuesAttribute(bool keeps) : fKeeps(keeps) {}
    bool16 Get() const override { return fKeeps ? 1 : 0; }

private:
    IVXUnknown* Find(VXInterfaceID iid) override { return iid == IID_IFONTVALUESATTRIBUTE ? AsUnknown() : nullptr; }
    bool fKeeps;
};

class StyleManager final : public CVXUnknown<IStyleManager> {
public:
    using CVXUnknown::CVXUnknown;

    void ApplyCharStyle(IVXUnknown* target, const VXCharStyleRecord& record, int32_t) override {
        const CharacterStyle* style = Find(record);
        attributes::AttributeSet* attributes = attributes::AttributeSet::From(target);
        if (style && style->apply && attributes) style->apply(attributes->Values());
    }

    AttributeBossList* NewStyleAttributes(const VXCharStyleRecord& record) override {
        const CharacterStyle* style = Find(record);
        if (!style) return nullptr;
        auto* list = new AttributeBossList;
        auto* keeps = new FontValuesAttribute(style->keepsFontValues);
        list->Add(kFontValuesAttributeClass, keeps->AsUnknown());
        keeps->Release();
        return list;
    }

private:
    const CharacterStyle* Find(const VXCharStyleRecord& record) const {
        const Document* document = Document::Of(GetDataBase(GetBoss()));
        return document ? document->FindCharacterStyle(record.id) : nullptr;
    }
};

HostImplementation<StyleManager> kStyleManagerImpl{kHostStyleManagerImpl, "HostStyleManager"};
InterfaceAddition kRootStyles{kDocumentBoss, IID_ISTYLEMANAGER, kHostStyleManagerImpl};

}  // namespace
}  // namespace host
