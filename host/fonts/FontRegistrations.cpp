// The font services on the session, and the font-family list and tsume tables on every
// document's root object: implementations that hand each question to the process's font objects.

#include "CVXUnknown.h"
#include "VXClassIDs.h"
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

HostImplementation<SessionFontServices> kFontServicesImpl{kHostFontServicesImpl, "HostFontServices"};
HostImplementation<DocumentFontFamilies> kFamiliesImpl{kHostFontFamilyListImpl, "HostFontFamilyList"};
HostImplementation<DocumentTsumeMetrics> kTsumeImpl{kHostTsumeMetricsImpl, "HostTsumeMetrics"};
InterfaceAddition kSessionFonts{kSessionBoss, IID_IFONTSERVICES, kHostFontServicesImpl};
InterfaceAddition kDocumentFamilies{kDocumentBoss, IID_IFONTFAMILYLIST, kHostFontFamilyListImpl};
InterfaceAddition kDocumentTsume{kDocumentBoss, IID_ITSUMEMETRICS, kHostTsumeMetricsImpl};

}  // namespace
}  // namespace host::fonts
