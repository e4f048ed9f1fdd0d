/*
 * Declares the adapters through which the engine reads Japanese typesetting attributes as its own
 * style interfaces. Each starts unbound and receives its host interface, or pair of interfaces,
 * from Bind, which can be called again to reuse the object. Counted holders keep the host objects
 * alive, while the adapter base carries the same pointers uncounted for the unwrapping functions.
 * Getters have to cope with a missing interface, since a fresh facet and one bound to null both
 * have none.
 */
#pragma once
// The Japanese facets of a drawing style over the host's facet interfaces: layout grid (0x420E),
// vertical text (0x4210), warichu (0x4211), kenten (0x420F) with ruby (0x4212), and mojikumi
// (0x420C) with the paragraph's mojikumi and kinsoku tables. A facet whose host interface is
// missing answers neutral values: no jidori, no grid, no warichu, no ruby, no kenten, the table's
// aki (-1.0) and no tables.

#include "ITextAttributes.h"
#include "TEInterfaceRecords.h"
#include "TEJapaneseFacets.h"
#include "ZNTEFont.h"
#include "ZNTEHostAdapter.h"
#include "ZNTEHostRef.h"
#include "ZNTELanguage.h"

class ZNTE_GridRelatedStyle final : public TE::IGridRelatedStyle, public ZNTE_HostAdapter {
public:
    // Takes over the caller's reference, which the caller must not release afterwards. Null is
    // accepted and empties the facet.
    void Bind(IGridAttributes* adopted);
    bool IsBound() const { return fBound; }

    std::int16_t GetJidori() override;
    std::int16_t GetGridCount() override;
    bool IsGridOn() override;
    std::uint32_t GetGridMode() override;
    bool GetGridSwitch() override;
    bool UsesScaledMetrics() override;
    bool UsesGridSpacing() override;

private:
    // Owns the facet's one host reference. As the holder cannot be copied, neither can the facet,
    // so two facets never release the same reference.
    ZNTE_HostRef<IGridAttributes> fHost;
    // True after any Bind, even with null, and never set back by the class. It tells a facet not
    // yet bound from one whose host interface is missing.
    bool fBound = false;
};

class ZNTE_VerticalRelatedStyle final : public TE::IVerticalRelatedStyle, public ZNTE_HostAdapter {
public:
    void Bind(IVerticalAttributes* adopted);
    bool IsBound() const { return fBound; }

    bool IsUprightRun() override;
    std::int16_t GetVerticalCount() override;
    bool GetVerticalFlag() override;
    bool SkipsGridSpacing() override;
    double GetUprightOffsetA() override;
    double GetUprightOffsetB() override;

private:
    ZNTE_HostRef<IVerticalAttributes> fHost;
    bool fBound = false;
};

class ZNTE_WarichuStyle final : public TE::IWarichuStyle, public ZNTE_HostAdapter {
public:
    void Bind(IWarichuAttributes* adopted);
    bool IsBound() const { return fBound; }

    bool IsWarichu() override;
    std::int32_t GetWarichuValue(bool value) override;
    std::int16_t GetLineCount() override;
    double GetWarichuScale() override;
    std::uint32_t GetAlignment() override;
    std::int16_t GetMinCharsBeforeBreak() override;
    std::int16_t GetMinCharsAfterBreak() override;

private:
    ZNTE_HostRef<IWarichuAttributes> fHost;
    bool fBound = false;
};

// Joins two host interfaces: kenten is the adapter's main host interface and ruby its secondary
// one. Either can be null while the other still answers.
class ZNTE_KentenRubyStyle final : public TE::IKentenRubyStyle, public ZNTE_HostAdapter {
public:
    // Binds both host interfaces (adopting both references) and empties the ruby font.
    void Bind(IKentenAttributes* kenten, IRubyAttributes* ruby);
    bool IsBound() const { return fBound; }
    // Both accessors return borrowed pointers, good until the next Bind or the end of the facet
    // unless the caller adds a reference.
    IKentenAttributes* Kenten() const { return fKenten.get(); }
    IRubyAttributes* Ruby() const { return fRuby.get(); }

    bool EqualsRuby(TE::IKentenRubyStyle* other) override;
    bool HasRuby() override;
    bool GetRubySwitch() override;
    double GetRubyRealA() override;
    double GetRubyRealB() override;
    double GetRubyXScale() override;
    double GetRubyYScale() override;
    // The font belongs to the facet and must not be deleted by the caller.
    TE::IFont* GetRubyFont() override;
    double GetRubySize() override;
    bool UsesRubyFeature() override;
    bool IsAutoScale() override;
    std::int16_t GetMaxUprightChars() override;
    bool IsUprightNonDigits() override;
    bool UsesUprightWidthFeatures() override;
    bool HasRubyDrawingValue() override;
    double GetRubyDrawingValue() override;
    bool IsRubyOptionSet() override;
    std::uint32_t GetRubyAlignment() override;
    std::uint32_t GetOverhangMode() override;
    std::uint32_t GetBaseSpacingMode() override;
    double GetMinScale() override;
    bool IsEdgeFlush() override;
    bool IsRubyKindOne() override;
    TE::UTF16String GetRubyString() override;
    TE::RuleInfo& GetRubyRecord(TE::RuleInfo& out, std::int32_t which) override;
    bool EqualsKenten(TE::IKentenRubyStyle* other) override;
    bool EqualsKentenKind(TE::IKentenRubyStyle* other) override;
    bool HasNoKenten() override;

private:
    ZNTE_HostRef<IKentenAttributes> fKenten;
    ZNTE_HostRef<IRubyAttributes> fRuby;
    // Filled by GetRubyFont from what fRuby names and emptied by Bind, so it always goes with the
    // current ruby interface.
    ZNTE_Font fRubyFont;
    bool fBound = false;
};

class ZNTE_MojikumiStyle final : public TE::IMojikumiStyle, public ZNTE_HostAdapter {
public:
    // Binds the host facet, drops both tables and sets both ask-again flags.
    void Bind(IMojikumiAttributes* adopted);
    bool IsBound() const { return fBound; }

    // Null when the host has no table; otherwise a pointer to a member of this facet, which a
    // later Bind empties.
    TE::IMojikumiTable* GetMojikumiTable() override;
    TE::IKinsokuTable* GetKinsokuTable() override;
    double GetAkiBefore() override;
    double GetAkiAfter() override;
    double GetGlyphTransformValue() override;
    double GetTsume() override;
    double GetMojikumiReal() override;
    bool GetMojikumiFlag() override;
    bool UsesTsume() override;
    double GetProportionalTsume() override;
    // Changes the matrix in place and returns the same reference; amount and outMatrix may be
    // null.
    TE::Matrix& ComputeTsume(TE::Matrix& matrix, bool vertical, double* amount, double widthEm,
                             TE::Matrix* outMatrix) override;
    bool UsesKanaForms() override;
    bool UsesProportionalMetrics() override;
    bool UsesItalicForms() override;
    std::uint32_t GetMojikumiMode() override;
    std::uint32_t GetMojikumiKind() override;
    std::uint32_t GetGridAlignment() override;
    bool UsesInseparableRule() override;
    bool UsesNumeralRule() override;
    bool GetMojikumiSwitchA() override;
    bool GetMojikumiSwitchB() override;

private:
    ZNTE_HostRef<IMojikumiAttributes> fHost;
    ZNTE_MojikumiTable fMojikumi;
    // True until the host has been asked after a Bind. An empty fMojikumi alone could mean either
    // not asked yet or no table.
    bool fAskMojikumi = true;
    ZNTE_KinsokuTable fKinsoku;
    bool fAskKinsoku = true;
    bool fBound = false;
};
