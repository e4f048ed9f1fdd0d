#pragma once
// The small adapters that both compose helpers embed to answer the engine's questions about the
// request's document: its text options, the inline graphics anchored in the text, two footnote
// settings, and calculated text (page numbers, footnote numbers, text variables).
//
// None of them has a virtual destructor through its TE:: interface; they live and die with their
// helper.

#include "TETextOptions.h"
#include "TEInterfaceRecords.h"
#include "znte/ZNTECalculatedText.h"

#include <cstdint>

class IDataBase;
class IComposeRequest;
class ITextPreferences;
class IEdgeAlignmentOptions;
class IGridTextOptions;

// The document's text options over three host objects: A (four switches), B (the edge-alignment
// table and its base size, one switch) and C (the layout-grid reals), which B hands out. Each
// operation asks the host anew. A missing object answers neutral values: no edge-alignment table
// (id 547), a base size of 12.0, false, 0.0.
class ZNTE_TextOptions final : public TE::ITextOptions {
public:
    static constexpr double kDefaultBaseSize = 12.0;

    ZNTE_TextOptions() = default;
    ZNTE_TextOptions(const ZNTE_TextOptions&) = delete;
    ZNTE_TextOptions& operator=(const ZNTE_TextOptions&) = delete;
    ~ZNTE_TextOptions();

    bool HasFirst() const { return fA != nullptr; }
    // Fills the options from the request's objects (borrowed); B's third object is kept with a
    // reference, replacing an earlier one.
    void Set(ITextPreferences* a, IEdgeAlignmentOptions* b);
    // Releases the third object.
    void ReleaseThird();

    std::uint32_t GetTableId() override;
    bool IsTableId547() override;
    double GetBaseSize() override;
    bool GetOption3() override;
    bool GetOption4() override;
    bool GetOption5() override;
    bool GetOption6() override;
    bool GetOption7() override;
    double GetRealOption8() override;
    double GetRealOption9() override;
    double GetRealOption10() override;
    double GetRealOption11() override;
    double GetRealOption12() override;

private:
    ITextPreferences* fA = nullptr;
    IEdgeAlignmentOptions* fB = nullptr;
    IGridTextOptions* fC = nullptr;
};

// Inline graphics: each question instantiates the owned item's object from the document.
class ZNTE_InlineGraphicHandler final : public TE::IInlineGraphicHandler {
public:
    explicit ZNTE_InlineGraphicHandler(IDataBase* database = nullptr) : fDataBase(database) {}

    bool IsInlineGraphic(std::uint32_t ownedItemId) override;
    bool HasInlineGraphicType(std::uint32_t ownedItemId) override;
    bool GetGeometry(std::uint32_t ownedItemId, double value, double* out1, double* out2,
                     double* out3) override;

private:
    IDataBase* fDataBase;
};

// Two footnote settings of the document, read through its root object and cached until Reset;
// a cached 0 means "not read" and is read again.
class ZNTE_FootnoteHandler final : public TE::IFootnoteHandler {
public:
    explicit ZNTE_FootnoteHandler(IDataBase* database = nullptr) : fDataBase(database) {}

    std::int32_t Reset() override;
    std::uint32_t GetSetting1() override;
    std::uint32_t GetSetting2() override;

private:
    // The document's two host settings; false when the document has no footnote options.
    bool ReadHostSettings(std::int32_t* first, std::int32_t* second) const;

    IDataBase* fDataBase;
    std::uint32_t fSetting1 = 0;
    std::uint32_t fSetting2 = 0;
};

// Calculated text for one request: the composer that sets the paragraph is its context.
class ZNTE_CalculatedTextUtils final : public TE::ICalculatedTextUtils {
public:
    // One of the two is given: the compose request of a recompose helper, or the rebuild helper.
    ZNTE_CalculatedTextUtils(IComposeRequest* composeRequest, TE::IRebuildHelper* rebuildHelper)
        : fComposeRequest(composeRequest), fRebuildHelper(rebuildHelper) {}

    void SetContext(TQ_Composer* composer, TQ_RebuildComposer* rebuildComposer) override;
    double GetCalculatedTextWidth(std::uint32_t character, std::uint32_t a, std::uint32_t b,
                                  TE::IDrawingStyle* style, std::uint64_t value) override;
    TE::CalculatedTextResult& NewCalculatedText(TE::CalculatedTextResult& out,
                                                std::uint32_t character, std::uint32_t parcelKey,
                                                std::uint64_t position, TE::IDrawingStyle* style,
                                                bool a, bool b) override;

    // The settings of a rebuild, which the rebuild composer keeps (until then measures use plain
    // settings of the standard composer).
    void SetRebuildSettings(TQ_Globals* settings) { fRebuildSettings = settings; }

    TQ_Composer* GetComposerContext() const { return fComposer; }
    TQ_RebuildComposer* GetRebuildContext() const { return fRebuildComposer; }
    // The parcel uid that NewCalculatedText last resolved (0 before the first call).
    std::uint32_t GetLastParcelUID() const { return fLastParcelUID; }

private:
    TQ_Composer* fComposer = nullptr;
    TQ_RebuildComposer* fRebuildComposer = nullptr;
    IComposeRequest* fComposeRequest;
    TE::IRebuildHelper* fRebuildHelper;
    std::uint32_t fLastParcelUID = 0;
    TQ_Globals* fRebuildSettings = nullptr;

    CalculatedTextContext Context() const;
};
