/*
 * Exposes the mojikumi and kinsoku functions as interface objects. The methods convert between
 * interface types and plain ones, and spacing is scaled from fractions of an em to the caller's em
 * size. The objects have no data of their own, so one of each serves all callers.
 */
#include "japanese/HostTables.h"

#include "attributes/HostObject.h"
#include "japanese/KinsokuTable.h"
#include "japanese/MojikumiTable.h"

namespace host::japanese {
namespace {

// Scales the three widths and leaves priority and flag alone: an optimum of 0.5 at an em of 12
// gives 6.
AkiData ToPoints(const AkiEm& aki, double em) {
    AkiData d;
    d.fMin = aki.min * em;
    d.fOpt = aki.opt * em;
    d.fMax = aki.max * em;
    d.fPriority = aki.priority;
    d.fFlag = aki.secondary ? 1 : 0;
    return d;
}

class MojikumiTableObject final : public HostObject<IMojikumiTableData> {
public:
    AkiData GetAkiBefore(std::uint16_t cls, std::uint16_t previous, VXReal em, bool16) const override {
        return ToPoints(AkiBefore(cls, previous), em.Value());
    }
    AkiData GetAkiAfter(std::uint16_t cls, std::uint16_t next, VXReal em, bool16) const override {
        return ToPoints(AkiAfter(cls, next), em.Value());
    }
    std::uint16_t GetCharClass(std::uint32_t c, bool16 vertical, IKinsokuTableData*, std::uint32_t, IHostFont*,
                               bool16* isExplicit) const override {
        bool listed = false;
        const std::uint16_t cls = CharClass(c, vertical != 0, &listed);
        if (isExplicit) *isExplicit = listed ? 1 : 0;
        return cls;
    }
    bool16 UsesPunctuationTrim(std::int32_t) const override { return 1; }
    bool16 GetPunctuationTrim(std::uint32_t c, bool16 vertical, std::uint32_t, IHostFont*, VXReal* before,
                              VXReal* after) const override {
        double b = 0.0, a = 0.0;
        // The outputs stay untouched when the character has no trim. Locals receive the values
        // first, so a caller may pass null for either side.
        if (!PunctuationTrim(c, vertical != 0, &b, &a)) return 0;
        if (before) *before = b;
        if (after) *after = a;
        return 1;
    }
};

class KinsokuTableObject final : public HostObject<IKinsokuTableData> {
public:
    // The namespace qualifier is needed: without it the name would find this method and not the
    // free function.
    bool16 IsLineStartProhibited(std::uint32_t c) const override { return japanese::IsLineStartProhibited(c); }
    bool16 IsLineEndProhibited(std::uint32_t c) const override { return japanese::IsLineEndProhibited(c); }
    bool16 IsHangingCharacter(std::uint32_t c) const override { return japanese::IsHangingCharacter(c); }
    bool16 IsInseparable(std::uint32_t c) const override { return japanese::IsInseparable(c); }
};

}  // namespace

IMojikumiTableData* QueryDefaultMojikumiTable() {
    // The static pointer keeps the reference from creation and each caller gets another, so
    // balanced releases never destroy the table.
    static MojikumiTableObject* table = new MojikumiTableObject();
    table->AddRef();
    return table;
}

IKinsokuTableData* QueryDefaultKinsokuTable() {
    static KinsokuTableObject* table = new KinsokuTableObject();
    table->AddRef();
    return table;
}

}  // namespace host::japanese
