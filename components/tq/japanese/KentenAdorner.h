#pragma once
// Kenten: one emphasis mark beside each character of a run, hung on the host's wax runs as
// kenten data when a line is rebuilt. The Japanese leaf makes one adorner per run with kenten;
// the leaf hands it every wax run made of that run's text, and the adorner fills (or extends) the
// run's one kenten data with the mark font, paints, geometry and one entry per base glyph.

#include "InterfacePtr.h"
#include "TERecords.h"
#include "TEUTF16String.h"
#include "node/TextAdorner.h"

#include <cstdint>

class Context_BaseText;
class IDrawingStyleAttributes;
class IHostFont;
class IHostFontInstance;
class IKentenAttributes;
class IWaxGlyphData;
class IWaxKentenData;
class IWaxRun;
class TQ_Globals;
namespace TE {
class IDrawingStyle;
}

class KentenAdorner final : public TextAdorner {
public:
    // Attaches a new adorner to the leaf's run (the leaf owns it from then on); always true.
    static bool CreateForRun(Context_BaseText* leaf, int32_t runIndex);

    explicit KentenAdorner(TQ_Globals* globals);
    ~KentenAdorner() override;
    KentenAdorner(const KentenAdorner&) = delete;
    KentenAdorner& operator=(const KentenAdorner&) = delete;

    void SetAdornedText(int32_t charOffset, int32_t charCount, const TE::UTF16String& text) override;
    // False when the run's style has no kenten.
    bool AdornWaxRun(TE::IWaxRun* waxRun, const TextRun* run, uint32_t lineStart, int32_t offsetInLine) override;

private:
    bool Prepare(const TextRun* run);
    void FillNewKentenData(int32_t textIndex);
    void AddMarksToExisting(int32_t textIndex, int32_t offsetInWaxRun);
    void PlaceMarks(int32_t textIndex, int32_t firstChar, int32_t count, uint32_t markGlyph, double markAdvance);
    void ComputeMarkOffset(double* out, int32_t textIndex, IWaxGlyphData* base, int32_t glyph, double markAdvance);
    double ComputeMarkGeometry(uint32_t* markGlyph);
    void ComputeBaselineOffset(double* x, double* y, const double centring[2]);
    void GetMarkScaleMatrix(TE::Matrix* out) const;
    IHostFontInstance* QueryMarkFontInstance(bool vertical);  // counted
    // Characters of the run's text from the text index that the wax run holds from its character
    // `firstChar`: no more than either has.
    int32_t MarkCount(int32_t textIndex, int32_t firstChar) const;

    TE::UTF16String fText;
    TE::Matrix fMarkMatrix;
    double fSize = 0.0;
    double fHorizontalScale = 1.0;
    double fVerticalScale = 1.0;
    double fXOffset = 0.0;
    double fYOffset = 0.0;
    IWaxKentenData* fKentenData = nullptr;        // borrowed, within one call
    IWaxRun* fWaxRun = nullptr;                   // borrowed, within one call
    TE::IDrawingStyle* fStyle = nullptr;          // the run's style
    IDrawingStyleAttributes* fHostStyle = nullptr;  // borrowed
    InterfacePtr<IKentenAttributes> fKenten;
    TQ_Globals* fGlobals = nullptr;
    InterfacePtr<IHostFont> fTextFont;
    InterfacePtr<IHostFontInstance> fHorizontalInstance;
    InterfacePtr<IHostFontInstance> fVerticalInstance;
    InterfacePtr<IHostFont> fMarkFont;  // within one call
    int32_t fAlignment = 1;
    int32_t fRunStart = 0;
    int32_t fRunLength = 0;
    uint8_t fPrepared = 0;
    uint8_t fOtherSide = 0;
    uint8_t fVertical = 0;
    uint8_t fVerticalWaxRun = 0;
    uint8_t fFontPositioned = 0;
};
