#pragma once
// A tate-chu-yoko group: a short horizontal run (a date's digits, say) set upright inside a
// vertical line. The text is shaped as horizontal text; towards its neighbours the group is one
// full-width character of class 12; the line breaker sees one unbreakable candidate as long as
// the group's em height; it is written inside a wax-builder group that turns it upright.

#include "node/ContextBaseText.h"

#include <cstdint>

namespace TE {
class IVerticalRelatedStyle;
}

class Context_TCY : public Context_BaseText {
public:
    // The class the group shows its neighbours: one ideographic character.
    static constexpr uint16_t kGroupClass = 12;

    Context_TCY(ComposeContext* parent, TE::IVerticalRelatedStyle* vertical, uint32_t start);

    uint32_t Fill(LineRecord* lineRecord, uint32_t start, uint32_t* lineFlags, int32_t maxChars, bool* stop,
                  uint32_t* leadingIgnorables) override;
    void ApplyMojikumi(uint32_t* lineFlags, double* maxOriginX, double* maxOriginY) override;
    bool NextBreak(BreakNode* node, RunMetrics* lineMetrics, double* runMaximum, int32_t maxChars,
                   CompositionPolicy* policy) override;
    bool FitLine(double width, int32_t alignment, double* scale, double* startShift, uint32_t* lineFlags) override;
    void WriteToWax(double* origin, TE::IWaxBuilder* builder) override;
    void AdornWaxRun(TE::IWaxRun* waxRun) override;
    bool GetFirstCharInfo(uint16_t* mojikumiClass, uint32_t* codePoint, TextRun* runCopy, bool skipIgnorables) override;
    bool GetLastCharInfo(uint16_t* mojikumiClass, uint32_t* codePoint, TextRun* runCopy, bool skipIgnorables) override;
    double GetWidth(double* lineEndHang, double* lineEndHangLimit) override;
    void GetLineEndAdjustment(double* trail, double* tailAdjust, int32_t* trailingCount, double* letterAmount,
                              double* hang) override;
    void CollectJustification(int32_t alignment, uint32_t* lineFlags, AkiInformation* table) override;

    // Fits the group into `width` by its own aki; answers the grade (5: it does not fit).
    uint8_t FitAki(double width, int32_t alignment, double* shift, uint32_t* lineFlags);

    double AkiBefore() const { return fAkiBefore; }
    double AkiAfter() const { return fAkiAfter; }

private:
    // The class before the group: 23 at the paragraph's start when the paragraph-start aki applies.
    uint16_t ClassBefore(const uint32_t* lineFlags);
    uint16_t ClassAfter();

    double fOffsetA = 0.0;              // the vertical facet's two offsets, for the wax group
    double fOffsetB = 0.0;
    double fAkiBefore = 0.0;            // aki before and after the group
    double fAkiAfter = 0.0;
    double fTrailingTracking = 0.0;     // the last run's line-end tracking and manual kerning
    double fCharSpacing = 0.0;          // the paragraph's character spacing of the group
    double fLineStartCorrection = 0.0;  // change of the aki before when the group starts a line
    double fLineEndCorrection = 0.0;    // change of the aki after when it ends one
    uint8_t fBreakDone = 0;
};
