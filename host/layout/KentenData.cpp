/*
 * Keeps a record of the calls made on a kenten data object, with the values they set, and hands
 * that record out for inspection. The setters only store, while the font query uses the family and
 * style stored earlier. The static definitions tie the implementations to their classes, and a
 * separate function maps a kenten kind to the character drawn as its mark.
 */
#include "layout/KentenData.h"

#include "CVXUnknown.h"
#include "IDataBase.h"
#include "IFontServices.h"
#include "IWaxAdornments.h"
#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "core/Boss.h"
#include "core/HostImplementation.h"
#include "layout/WaxAdornments.h"
#include "layout/WaxRun.h"

namespace host {

namespace {

class KentenDataImpl final : public CVXUnknown<IWaxKentenData> {
public:
    using CVXUnknown::CVXUnknown;

    // Replaces the count, whereas AddCharacters extends it: a start of 5 and count of 2, then 3
    // more characters, leave start 5 and count 5. The number of additions is not reset here.
    void SetKenten(std::int32_t kind, std::int32_t start, std::int32_t count) override {
        record.calls.emplace_back("SetKenten");
        record.kind = kind;
        record.start = start;
        record.count = count;
    }
    void AddCharacters(std::int32_t count) override {
        record.calls.emplace_back("AddCharacters");
        record.count += count;
        ++record.additions;
    }
    void SetFont(std::uint32_t family, VXReal size, const VXString& style) override {
        record.calls.emplace_back("SetFont");
        record.family = family;
        record.size = ToDouble(size);
        record.style = style.UTF8();
        record.fontSet = true;
    }
    // Needs an earlier SetFont with a nonzero family, otherwise the result is null. The call is
    // logged even then.
    IHostFont* QueryFont(IDataBase* database) override {
        record.calls.emplace_back("QueryFont");
        if (!database || !record.fontSet || record.family == 0) return nullptr;
        // The mark font is found as the ruby font is: the style of the family, by the family's
        // own spelling of it.
        InterfacePtr<IFontFamily> family(
            static_cast<IFontFamily*>(database->Instantiate(record.family, IID_IFONTFAMILY)));
        if (!family) return nullptr;
        VXString style(record.style);
        // A negative index means the family has no such style; the name is then passed on as it
        // was set.
        if (const std::int32_t index = family->FindStyle(style); index >= 0) style = family->GetStyleName(index);
        return family->QueryFont(style, 0, 0.7);
    }
    void SetWaxRun(IWaxRun* run) override {
        record.calls.emplace_back("SetWaxRun");
        record.waxRun = run;
    }
    void SetMarkLength(VXReal length) override {
        record.calls.emplace_back("SetMarkLength");
        record.markLength = ToDouble(length);
    }

    KentenRecord record;
};

class KentenValueImpl final : public CVXUnknown<IAdornmentValue> {
public:
    using CVXUnknown::CVXUnknown;
    std::uint32_t GetValue() const override { return kKentenAdornmentValue; }
};

HostImplementation<KentenDataImpl> kDataImpl{kHostKentenDataImpl, "HostKentenData"};
HostImplementation<KentenValueImpl> kValueImpl{kHostKentenValueImpl, "HostKentenValue"};

ClassDefinition kKentenDataClass{kWaxKentenDataClass, "kWaxKentenDataBoss",
                                 {{IID_IWAXKENTENDATA, kHostKentenDataImpl},
                                  {IID_IWAXRUN, kHostWaxRunImpl},
                                  {IID_IWAXGLYPHDATA, kHostWaxGlyphDataImpl},
                                  {IID_IWAXDRAWINGATTRIBUTES, kHostWaxDrawingAttributesImpl},
                                  {IID_IADORNMENTDATA, kHostAdornmentDataImpl}}};
ClassDefinition kKentenClass{kKentenAdornmentClass, "kKentenAdornmentBoss",
                             {{IID_IADORNMENTVALUE, kHostKentenValueImpl}}};

}  // namespace

// The record belongs to the object, so the pointer is good only while the caller keeps that object
// alive. Null comes back for null data, for an object without the interface, and for another
// implementation of it.
const KentenRecord* KentenRecordOf(IVXUnknown* data) {
    if (!data) return nullptr;
    InterfacePtr<IWaxKentenData> kenten(data, IID_IWAXKENTENDATA);
    auto* impl = dynamic_cast<KentenDataImpl*>(kenten.get());
    return impl ? &impl->record : nullptr;
}

// Kinds 1 to 10 index the table, so 3 gives 0x25CF, and the unused first entry keeps kind and
// index equal. Kind 11 gives the caller's own character; 0, negative and higher kinds give 0,
// meaning no mark. The table is tested first, so an eleventh mark added to it would take over kind
// 11.
std::uint16_t KentenMarkCharacter(std::int32_t kind, std::uint16_t own) {
    // Sesame dots, circles, triangles, the bullseye and fisheye and squares, each filled and
    // open: every one of them is in the IPA fonts.
    static constexpr std::uint16_t kMarks[] = {0,      0xFE45, 0xFE46, 0x25CF, 0x25CB, 0x25B2,
                                               0x25B3, 0x25CE, 0x25C9, 0x25A0, 0x25A1};
    if (kind > 0 && kind < static_cast<std::int32_t>(std::size(kMarks))) return kMarks[kind];
    return kind == 11 ? own : 0;
}

}  // namespace host
