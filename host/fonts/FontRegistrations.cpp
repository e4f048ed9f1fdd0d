// The font services and font names on the session, the font-family list and tsume tables on every
// document's root object, and the font families in every document's database: implementations
// that hand each question to the process's font objects.

#include "CVXUnknown.h"
#include "VXClassIDs.h"
#include "core/DataBase.h"
#include "core/HostImplementation.h"
#include "fonts/HostFonts.h"

namespace host::fonts {
namespace {

class SessionFontServices final : public CVXUnknown<IFontServices> {
public:
    explicit SessionFontServices(IVXUnknown* boss) : CVXUnknown(boss) {}
    IHostFont* QueryFontFromHandle(VXFontHandle h, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                                   void* e) override {
        return FontServices()->QueryFontFromHandle(h, a, b, c, d, e);
    }
    IHostFont* QueryFontByName(const VXString& name, std::int32_t a, std::int32_t b, VXReal c,
                               std::int32_t d) override {
        return FontServices()->QueryFontByName(name, a, b, c, d);
    }
    IHostFont* QueryFont(const VXString& family, const VXString& style) override {
        return FontServices()->QueryFont(family, style);
    }
    IHostFontInstance* QueryFontInstance(IHostFont* font, const VXMatrix& matrix, std::int32_t mode) override {
        return FontServices()->QueryFontInstance(font, matrix, mode);
    }
    void Enter() override { FontServices()->Enter(); }
    void Leave() override { FontServices()->Leave(); }
    NQQeltoEngineOwner* GetQeltoEngineOwner() override { return FontServices()->GetQeltoEngineOwner(); }
    IVXUnknown* GetQeltoSecondObject() override { return FontServices()->GetQeltoSecondObject(); }
};

class DocumentFontFamilies final : public CVXUnknown<IFontFamilyList> {
public:
    explicit DocumentFontFamilies(IVXUnknown* boss) : CVXUnknown(boss) {}
    std::uint32_t GetFamilyID(IHostFont* font, std::int32_t a, std::int32_t flags) override {
        return FontFamilies()->GetFamilyID(font, a, flags);
    }
    std::uint32_t GetFamilyIDByName(const VXString& family) override {
        return FontFamilies()->GetFamilyIDByName(family);
    }
    VXString GetFamilyName(std::uint32_t id) const override { return FontFamilies()->GetFamilyName(id); }
};

class DocumentTsumeMetrics final : public CVXUnknown<ITsumeMetrics> {
public:
    explicit DocumentTsumeMetrics(IVXUnknown* boss) : CVXUnknown(boss) {}
    ITsumeTable* QueryTsumeTable(IHostFont* font, std::int32_t flags) override {
        return TsumeMetrics()->QueryTsumeTable(font, flags);
    }
};

// Names fonts the way QueryFontByName reads them. The stand-in host has no glyphlet fonts, so the
// glyphlet service plays no part in a name.
class SessionFontNameBuilder final : public CVXUnknown<IFontNameBuilder> {
public:
    explicit SessionFontNameBuilder(IVXUnknown* boss) : CVXUnknown(boss) {}
    VXString BuildFontName(IFontNameRecord* record, IVXUnknown*) override {
        return record ? FontNameOf(record->GetFontFamilyName(), record->GetFontStyleName()) : VXString();
    }
};

// Every document's database answers the family ids of the process's font-family list.
struct SharedFamilies {
    SharedFamilies() { DataBase::SetSharedObjectLookup(&QueryFontFamily); }
} kSharedFamilies;

HostImplementation<SessionFontServices> kFontServicesImpl{kHostFontServicesImpl, "HostFontServices"};
HostImplementation<DocumentFontFamilies> kFamiliesImpl{kHostFontFamilyListImpl, "HostFontFamilyList"};
HostImplementation<DocumentTsumeMetrics> kTsumeImpl{kHostTsumeMetricsImpl, "HostTsumeMetrics"};
HostImplementation<SessionFontNameBuilder> kNameBuilderImpl{kHostFontNameBuilderImpl, "HostFontNameBuilder"};
InterfaceAddition kSessionFonts{kSessionBoss, IID_IFONTSERVICES, kHostFontServicesImpl};
InterfaceAddition kSessionFontNames{kSessionBoss, IID_IFONTNAMEBUILDER, kHostFontNameBuilderImpl};
InterfaceAddition kDocumentFamilies{kDocumentBoss, IID_IFONTFAMILYLIST, kHostFontFamilyListImpl};
InterfaceAddition kDocumentTsume{kDocumentBoss, IID_ITSUMEMETRICS, kHostTsumeMetricsImpl};

}  // namespace
}  // namespace host::fonts
