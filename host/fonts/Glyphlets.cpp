// Glyphlets: the session's glyphlet service, a document's glyphlets (on its root object) and the
// gaiji items the text keeps for glyphs of glyphlets.

#include "IGlyphlets.h"

#include "CVXUnknown.h"
#include "IDataBase.h"
#include "IFontServices.h"
#include "InterfacePtr.h"
#include "VXClassIDs.h"
#include "attributes/HostObject.h"
#include "core/HostImplementation.h"
#include "fonts/HostFonts.h"

#include <map>
#include <mutex>
#include <vector>

namespace host::fonts {
namespace {

// The data version of a document that sets none.
constexpr std::int32_t kDefaultGlyphletVersion = 1;

// Per font name, keeps a run of glyphlet names whose ids follow straight on from the font's own
// glyphs: a name's position in the vector plus the font's first id is its glyph id. The lock is
// taken by every method that reads or writes the map or the item list.
class DocumentGlyphlets final : public CVXUnknown<IDocumentGlyphlets> {
public:
    using CVXUnknown::CVXUnknown;

    std::int32_t GetVersion() const override { return 0; }
    // With a fontGlyphCount of 1000 the first name gets id 1000 and the second 1001. Names are not
    // compared, so adding the same one twice gives two ids. The start is stored again on each
    // call, so ids given out earlier keep their meaning only while callers pass the same count for
    // a font.
    std::uint32_t AddGlyphlet(const VXString& fontName, std::uint32_t fontGlyphCount, const VXString& name) override {
        std::lock_guard lock(fLock);
        Font& font = fFonts[fontName.c_str()];
        font.first = fontGlyphCount;
        font.names.push_back(name);
        return font.first + static_cast<std::uint32_t>(font.names.size() - 1);
    }
    void RecordGaijiItem(VXUID item) override {
        std::lock_guard lock(fLock);
        fItems.push_back(item);
    }
    std::int32_t GetGaijiItemCount() const override {
        std::lock_guard lock(fLock);
        return static_cast<std::int32_t>(fItems.size());
    }

    // The first glyphlet id and count of the font's glyphlets; false when it has none.
    bool FontGlyphlets(const VXString& fontName, std::uint32_t* first, std::uint32_t* count) const {
        std::lock_guard lock(fLock);
        auto it = fFonts.find(fontName.c_str());
        if (it == fFonts.end() || it->second.names.empty()) return false;
        *first = it->second.first;
        *count = static_cast<std::uint32_t>(it->second.names.size());
        return true;
    }
    // Reverses AddGlyphlet: with a first id of 1000, glyph 1001 is index 1. Ids below the first
    // are refused before the subtraction, which would wrap round in unsigned arithmetic. On false,
    // *name is left as it was.
    bool Find(const VXString& fontName, std::uint32_t glyph, VXString* name) const {
        std::lock_guard lock(fLock);
        auto it = fFonts.find(fontName.c_str());
        if (it == fFonts.end() || glyph < it->second.first) return false;
        const std::uint32_t index = glyph - it->second.first;
        if (index >= it->second.names.size()) return false;
        *name = it->second.names[index];
        return true;
    }

private:
    struct Font {
        std::uint32_t first = 0;
        std::vector<VXString> names;
    };
    mutable std::mutex fLock;
    std::map<std::string, Font> fFonts;
    std::vector<VXUID> fItems;
};

// The result carries the reference that Instantiate gave, and the callers hand it to an
// InterfacePtr. If the root object answers with some other implementation, that reference is
// released here and the result is null.
DocumentGlyphlets* GlyphletsOf(IDataBase* document) {
    if (!document) return nullptr;
    auto* found = static_cast<IDocumentGlyphlets*>(document->Instantiate(document->GetRootUID(), IID_IDOCUMENTGLYPHLETS));
    auto* own = dynamic_cast<DocumentGlyphlets*>(found);
    if (!own && found) found->Release();
    return own;
}

// A copy of the range at the time of the query: glyphlets added to the document later do not widen
// it. The destructor is private, so the object can't be put on the stack or deleted from outside.
class GlyphletFont final : public HostObject<IGlyphletFont> {
public:
    GlyphletFont(VXString name, std::uint32_t first, std::uint32_t count)
        : fName(std::move(name)), fFirst(first), fCount(count) {}
    std::uint32_t GetFirstGlyphletID() const override { return fFirst; }
    // With a first id of 1000 and a count of 2, ids 1000 and 1001 pass and 1002 does not.
    bool16 IsGlyphlet(std::uint32_t glyph) const override { return glyph >= fFirst && glyph - fFirst < fCount; }
    VXString GetFontName() const override { return fName; }

private:
    ~GlyphletFont() override = default;
    VXString fName;
    std::uint32_t fFirst;
    std::uint32_t fCount;
};

class SessionGlyphletService final : public CVXUnknown<IGlyphletService> {
public:
    using CVXUnknown::CVXUnknown;

    std::int32_t GetDefaultVersion() const override { return kDefaultGlyphletVersion; }
    IGlyphletFont* QueryGlyphletFont(IDataBase* document, IHostFont* font) override {
        InterfacePtr<DocumentGlyphlets> glyphlets(GlyphletsOf(document));
        if (!glyphlets || !font) return nullptr;
        // The lookup key must be spelled as it was for AddGlyphlet, that is, in the form
        // FontNameOf builds, or the font appears to have no glyphlets.
        const VXString name = FontNameOf(font->GetFamilyName(), font->GetStyleName());
        std::uint32_t first = 0, count = 0;
        if (!glyphlets->FontGlyphlets(name, &first, &count)) return nullptr;
        return new GlyphletFont(name, first, count);
    }
    // `out` may be null when the caller only asks whether the glyph is a glyphlet; it is written
    // only on success.
    bool16 LookupGlyphlet(IDataBase* document, const VXString& fontName, std::uint32_t glyph,
                          GlyphletData* out) const override {
        InterfacePtr<DocumentGlyphlets> glyphlets(GlyphletsOf(document));
        VXString name;
        if (!glyphlets || !glyphlets->Find(fontName, glyph, &name)) return 0;
        if (out) {
            // A version of 0 means the document sets none, so the default is reported in its
            // place.
            const std::int32_t version = glyphlets->GetVersion();
            *out = GlyphletData{fontName, glyph, name, version ? version : kDefaultGlyphletVersion};
        }
        return 1;
    }
};

class GaijiItem final : public CVXUnknown<IGaijiItem> {
public:
    using CVXUnknown::CVXUnknown;
    std::uint32_t GetGlyphID() const override { return fData.glyph; }
    // Refers to the member itself, so a later SetData shows through a reference that is still
    // held.
    const GlyphletData& GetData() const override { return fData; }
    VXString GetName() const override { return fData.name; }
    void SetData(const GlyphletData& data) override { fData = data; }

private:
    GlyphletData fData;
};

// The implementation ids tie these definitions together: a class is bound to its id here, and the
// entries below put the same id on the session, on the document or in the gaiji item's own class.
HostImplementation<SessionGlyphletService> kGlyphletServiceImpl{kHostGlyphletServiceImpl, "HostGlyphletService"};
HostImplementation<DocumentGlyphlets> kDocumentGlyphletsImpl{kHostDocumentGlyphletsImpl, "HostDocumentGlyphlets"};
HostImplementation<GaijiItem> kGaijiItemImpl{kHostGaijiItemImpl, "HostGaijiItem"};
InterfaceAddition kSessionGlyphlets{kSessionBoss, IID_IGLYPHLETSERVICE, kHostGlyphletServiceImpl};
InterfaceAddition kDocumentGlyphletList{kDocumentBoss, IID_IDOCUMENTGLYPHLETS, kHostDocumentGlyphletsImpl};
ClassDefinition kGaijiItem{kGaijiItemClass, "kGaijiItemBoss", {{IID_IGAIJIITEM, kHostGaijiItemImpl}}};

}  // namespace
}  // namespace host::fonts
