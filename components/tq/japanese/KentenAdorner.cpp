/*
 * Sets emphasis marks beside the glyphs of a wax run. AdornWaxRun reads the mark settings once
 * through Prepare, then either appends to mark data already attached to the run or creates and
 * attaches new data; both ways end in PlaceMarks, which appends one entry per base glyph so that
 * marks and text stay in step. SetAdornedText has to come first, because an empty text yields no
 * marks. fKentenData and fMarkFont are working state held during a single call.
 */
#include "japanese/KentenAdorner.h"

#include "IFontServices.h"
#include "ISession.h"
#include "ITextAttributes.h"
#include "IWaxAdornments.h"
#include "IWaxKenten.h"
#include "IWaxRun.h"
#include "TEDrawingStyle.h"
#include "VXObjectModel.h"
#include "composer/TQGlobals.h"
#include "japanese/CJKGlyphMetrics.h"
#include "japanese/MarkGlyphMatrix.h"
#include "node/ContextBaseText.h"
#include "node/TextRun.h"
#include "shaping/TQCharUtils.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTolerance = 1e-8;
constexpr uint32_t kNoGlyph = 0xFFFFFFFF;
// The text is copied whole; most leaves fit in this much without growing.
constexpr size_t kReservedUnits = 160;

VXMatrix ToHost(const TE::Matrix& m) { return VXMatrix(m[0], m[1], m[2], m[3], m[4], m[5]); }

TE::Rect ToEngine(const VXRect& r) {
    return TE::Rect{r.Top().Value(), r.Left().Value(), r.Bottom().Value(), r.Right().Value()};
}

// Characters that never receive a mark: they show no ink of their own to emphasise.
bool TakesNoMark(uint32_t c) {
    return TQ_CharUtils::IgnoreThisCharacter(c) || c == 0x3000 || c == 0x0008 || u_isUWhiteSpace(static_cast<UChar32>(c)) ||
           u_ispunct(static_cast<UChar32>(c));
}

// Characters the wax run holds, and the glyphs of its character c.
int32_t WaxRunCharCount(IWaxGlyphData* data) {
    if (!data) return 0;
    return data->KeepsClusters() ? data->GetClusterCount() : data->GetGlyphCount();
}

void GlyphsOfChar(IWaxGlyphData* data, int32_t c, int32_t* first, int32_t* count) {
    *first = c;
    *count = 1;
    // A cluster that cannot be read counts as having no glyphs, so its character gets no entry.
    if (data->KeepsClusters() && !data->GetCluster(c, nullptr, first, count)) *count = 0;
}

}  // namespace

bool KentenAdorner::CreateForRun(Context_BaseText* leaf, int32_t runIndex) {
    if (!leaf) return true;
    leaf->AttachAdorner(new KentenAdorner(leaf->Settings()), runIndex);
    return true;
}

KentenAdorner::KentenAdorner(TQ_Globals* globals) : fGlobals(globals) {
    fText.Reserve(kReservedUnits);
    fVertical = globals && globals->fVertical ? 1 : 0;
}

KentenAdorner::~KentenAdorner() = default;

void KentenAdorner::SetAdornedText(int32_t charOffset, int32_t charCount, const TE::UTF16String& text) {
    fRunStart = charOffset;
    fRunLength = charCount;
    fText = text;
}

bool KentenAdorner::AdornWaxRun(TE::IWaxRun* waxRun, const TextRun* run, uint32_t lineStart, int32_t offsetInLine) {
    fWaxRun = reinterpret_cast<IWaxRun*>(waxRun);
    // False means that there is no wax run or that the text run has no marks; from here on the
    // answer is true, even when nothing could be added.
    if (!fWaxRun || !Prepare(run)) return false;
    // Summed in 64 bits, so that a negative offset or a large line start cannot wrap before the
    // range test.
    const int64_t textIndex = static_cast<int64_t>(lineStart) + offsetInLine;
    if (textIndex < 0 || textIndex >= fText.CodePointCount()) return true;
    const auto t = static_cast<int32_t>(textIndex);
    // Whether this wax run is set vertically is its own: an adorner that only appends to the
    // data another one made must still measure its glyphs in the run's direction.
    fVerticalWaxRun = fWaxRun->IsVertical() ? 1 : 0;

    IVXUnknown* found = nullptr;
    // A wax run carries one set of marks, so data found here is extended and no second adornment
    // is added.
    for (int32_t i = 0; i < fWaxRun->GetAdornmentCount(); ++i) {
        IVXUnknown* data = nullptr;
        if (fWaxRun->GetAdornment(i, nullptr, &data) == kKentenAdornmentClass) {
            found = data;
            break;
        }
    }
    if (found) {
        InterfacePtr<IWaxKentenData> existing(found, IID_IWAXKENTENDATA);
        if (existing) {
            // fKentenData borrows from the smart pointer and is cleared before that goes out of
            // scope.
            fKentenData = existing.get();
            AddMarksToExisting(t, offsetInLine);
            fKentenData = nullptr;
        }
        return true;
    }

    InterfacePtr<IWaxKentenData> created(
        static_cast<IWaxKentenData*>(CreateObject(kWaxKentenDataClass, IID_IWAXKENTENDATA, GetObjectModelInstance())));
    if (!created) return true;
    fKentenData = created.get();
    FillNewKentenData(t);
    InterfacePtr<IAdornmentValue> adornment(static_cast<IAdornmentValue*>(
        CreateObject(kKentenAdornmentClass, IID_IADORNMENTVALUE, GetObjectModelInstance())));
    const uint32_t value = adornment ? adornment->GetValue() : 0;
    InterfacePtr<IAdornmentData> data(created.get(), IID_IADORNMENTDATA);
    fWaxRun->AddAdornment(kKentenAdornmentClass, value, data.get());
    fKentenData = nullptr;
    return true;
}

bool KentenAdorner::Prepare(const TextRun* run) {
    // The outcome of the first call is kept, failure included: later calls ignore their run
    // argument. fKenten is set as the very last step, so a non-null value means that style, size,
    // scales and matrix are ready.
    if (fPrepared) return fKenten.get() != nullptr;
    fPrepared = 1;
    if (!run) return false;
    fFontPositioned = (run->fFlags & TextRun::kFontPositioned) != 0 ? 1 : 0;
    fStyle = run->fStyle;
    fHostStyle = fStyle ? static_cast<IDrawingStyleAttributes*>(TE::HostStyleOf(fStyle)) : nullptr;
    if (!fHostStyle) return false;
    InterfacePtr<IKentenAttributes> kenten(fHostStyle, IID_IKENTENATTRIBUTES);
    if (!kenten || kenten->GetKentenKind() == 0) return false;

    const double textSize = fHostStyle->GetPointSize().Value();
    fSize = kenten->GetKentenSize().Value();
    // A negative size or scale means inherit: for 12-point text the mark is then 6 points, and a
    // negative scale takes the text's own. A size of zero is kept and later stops PlaceMarks from
    // adding glyphs.
    if (fSize < -kTolerance) fSize = textSize * 0.5;
    fAlignment = kenten->GetKentenAlignment();
    fHorizontalScale = kenten->GetKentenXScale().Value();
    if (fHorizontalScale < -kTolerance) fHorizontalScale = fHostStyle->GetHorizontalScale().Value();
    fVerticalScale = kenten->GetKentenYScale().Value();
    if (fVerticalScale < -kTolerance) fVerticalScale = fHostStyle->GetVerticalScale().Value();
    // The swap must precede GetMarkScaleMatrix, which builds the matrix from these two fields.
    if (fVertical) std::swap(fHorizontalScale, fVerticalScale);
    fXOffset = kenten->GetKentenXOffset().Value();
    fYOffset = kenten->GetKentenYOffset().Value();
    fOtherSide = kenten->GetKentenPosition() ? 1 : 0;
    GetMarkScaleMatrix(&fMarkMatrix);

    fHorizontalInstance.reset(fHostStyle->QueryFontInstance(0));
    fVerticalInstance.reset(fHostStyle->QueryFontInstance(1));
    fTextFont.reset(fHostStyle->QueryFont());
    fKenten = std::move(kenten);
    return true;
}

int32_t KentenAdorner::MarkCount(int32_t textIndex, int32_t firstChar) const {
    InterfacePtr<IWaxGlyphData> base(fWaxRun, IID_IWAXGLYPHDATA);
    // The marks of this run end where the wax run ends, where the run's own text ends and where
    // the adorned text ends, whichever comes first.
    const int64_t inWaxRun = static_cast<int64_t>(WaxRunCharCount(base.get())) - firstChar;
    const int64_t inRun = static_cast<int64_t>(fRunStart) + fRunLength - textIndex;
    const int64_t inText = fText.CodePointCount() - textIndex;
    // With 10 characters in the wax run and a first of 4, a run of 8 starting at 20, a text of 40
    // and an index of 25, the three limits are 6, 3 and 15, so 3 marks are placed. The floor of 0
    // covers an index beyond any of them.
    return static_cast<int32_t>(std::max<int64_t>(0, std::min({inWaxRun, inRun, inText})));
}

void KentenAdorner::FillNewKentenData(int32_t textIndex) {
    InterfacePtr<IWaxDrawingAttributes> drawing(fKentenData, IID_IWAXDRAWINGATTRIBUTES);
    if (drawing) {
        drawing->FillFromStyle(fHostStyle, 0);
        // The text's horizontal scale is undone, because the marks bring their own scales through
        // the matrix.
        drawing->SetHorizontalScale(1.0);
        VXReal tint = 0.0;
        if (fKenten->GetKentenTint(&tint)) drawing->SetExtraDrawingValue(tint);
    }
    InterfacePtr<IWaxRun> asRun(fKentenData, IID_IWAXRUN);
    if (asRun) asRun->SetVertical(fVertical);
    fKentenData->SetWaxRun(fWaxRun);

    const int32_t count = MarkCount(textIndex, 0);
    fKentenData->SetKenten(fKenten->GetKentenKind(), 0, count);

    std::uint32_t family = fKenten->GetKentenFontFamily();
    VXString style = fKenten->GetKentenFontStyle();
    // The style must be settled before the family: a style name set without a family is dropped,
    // and this test could no longer see that once family is replaced.
    if (family == 0 || style.IsEmpty()) style = fHostStyle->GetFontStyleName();
    if (family == 0) family = fHostStyle->GetFontFamily();
    fKentenData->SetFont(family, fSize, style);

    if (drawing) {
        for (int32_t paint = 0; paint < 2; ++paint) {
            // These starting values stand for unset. A paint value left at them is not written, so
            // what FillFromStyle put there stays.
            VXReal tint = -1.0;
            std::int16_t opacity = -1;
            std::uint32_t colour = 0;
            fKenten->GetKentenPaint(paint, &tint, &opacity, &colour);
            if (!(tint.Value() < -kTolerance)) drawing->SetPaintReal(paint, tint);
            if (opacity >= 0) drawing->SetPaintShort(paint, opacity);
            if (colour != 0) drawing->SetPaintWord(paint, colour);
        }
        VXMatrix m = drawing->GetMatrix();
        m.Scale(fHorizontalScale, fVerticalScale);
        drawing->SetMatrix(m);
    }

    fMarkFont.reset(fKentenData->QueryFont(fHostStyle->GetDataBase()));
    // Without a mark font the data keeps its settings but gets no glyphs.
    if (!fMarkFont) return;
    uint32_t markGlyph = kNoGlyph;
    const double advance = ComputeMarkGeometry(&markGlyph);
    PlaceMarks(textIndex, 0, count, markGlyph, advance);
    fMarkFont.reset();
}

void KentenAdorner::AddMarksToExisting(int32_t textIndex, int32_t offsetInWaxRun) {
    fMarkFont.reset(fKentenData->QueryFont(fHostStyle->GetDataBase()));
    if (!fMarkFont) return;
    // Glyph and advance are looked up as ComputeMarkGeometry does, but the matrix, transform and
    // position of the data are left alone, since the marks already in it share them.
    InterfacePtr<IHostFontInstance> instance(QueryMarkFontInstance(fVertical != 0));
    uint32_t markGlyph = kNoGlyph;
    double advance = 0.0;
    if (instance) {
        markGlyph = instance->GetGlyphForChar(fKenten->GetKentenCharacter());
        advance = instance->GetGlyphWidth(markGlyph).Value();
    }
    const int32_t count = MarkCount(textIndex, offsetInWaxRun);
    fKentenData->AddCharacters(count);
    PlaceMarks(textIndex, offsetInWaxRun, count, markGlyph, advance);
    fMarkFont.reset();
}

double KentenAdorner::ComputeMarkGeometry(uint32_t* markGlyph) {
    InterfacePtr<IWaxDrawingAttributes> drawing(fKentenData, IID_IWAXDRAWINGATTRIBUTES);
    // Replaces the matrix scaled in FillNewKentenData with one that holds the mark size and scales
    // together.
    if (drawing) drawing->SetMatrix(ToHost(fMarkMatrix));
    InterfacePtr<IHostFontInstance> instance(QueryMarkFontInstance(fVertical != 0));
    if (!instance) return 0.0;
    *markGlyph = instance->GetGlyphForChar(fKenten->GetKentenCharacter());

    InterfacePtr<IHostFontInstance> horizontal(QueryMarkFontInstance(false));
    InterfacePtr<IHostFontInstance> vertical(QueryMarkFontInstance(true));
    MarkGlyphFontMetrics metrics;
    metrics.unitBounds = ToEngine(fMarkFont->GetBounds());
    metrics.hasHorizontal = horizontal.get() != nullptr;
    metrics.hasVertical = vertical.get() != nullptr;
    if (horizontal) metrics.horizontalAdvance = horizontal->GetGlyphWidth(*markGlyph).Value();
    if (vertical && fVertical) metrics.verticalAdvance = vertical->GetGlyphWidth(*markGlyph).Value();
    TE::Matrix M;
    double centring[2] = {0.0, 0.0};
    ComputeMarkGlyphMatrix(metrics, fSize, fHorizontalScale, fVerticalScale, fVertical != 0, *markGlyph, &M,
                           centring);
    InterfacePtr<IWaxGlyphData> marks(fKentenData, IID_IWAXGLYPHDATA);
    if (marks) marks->SetRunTransform(ToHost(M), centring[0], centring[1]);

    double x = 0.0, y = 0.0;
    ComputeBaselineOffset(&x, &y, centring);
    InterfacePtr<IWaxRun> asRun(fKentenData, IID_IWAXRUN);
    if (asRun) {
        asRun->SetX(x);
        asRun->SetY(y);
    }
    return instance->GetGlyphWidth(*markGlyph).Value();
}

void KentenAdorner::ComputeBaselineOffset(double* x, double* y, const double centring[2]) {
    *x += fXOffset;
    *y -= fYOffset;
    const bool16 v = fWaxRun->IsVertical();
    const double e1 = fHostStyle->GetEmBoxStart(v, 0).Value();
    const double e2 = fHostStyle->GetEmBoxEnd(v, 0).Value();
    const double A = fMarkFont->GetEmExtent(fSize, fVertical).Value();
    const double B = fSize * fMarkFont->GetEmOffsetRatio().Value();
    double d = fVertical ? -centring[1] : 0.0;
    // With e1 -9, e2 3, A 6 and B 1.5, and centring aside, horizontal marks get d = -10.5 by
    // default and 7.5 on the other side; vertical ones get -9 and 9, since B drops out for them.
    if (fOtherSide) {
        d += e2 + (A - B);
        if (fVertical) d += B;
    } else {
        d += e1;
        if (!fVertical) d -= B;
    }
    *y += d;
}

void KentenAdorner::PlaceMarks(int32_t textIndex, int32_t firstChar, int32_t count, uint32_t markGlyph,
                               double markAdvance) {
    InterfacePtr<IWaxGlyphData> base(fWaxRun, IID_IWAXGLYPHDATA);
    InterfacePtr<IWaxGlyphData> marks(fKentenData, IID_IWAXGLYPHDATA);
    if (!base || !marks) return;
    const TE::Rect bounds = ToEngine(fMarkFont->GetBounds());
    const double sy = fMarkMatrix[3];
    fKentenData->SetMarkLength(std::fabs(sy * bounds.bottom - sy * bounds.top));
    // A mark of no width, from a size or scale of zero, gets no entries; the mark length is
    // already set by then.
    if (std::fabs(fMarkMatrix[0]) <= kTolerance) return;

    InterfacePtr<IHostFontInstance> horizontal(QueryMarkFontInstance(false));
    // Glyphs without a mark get this space glyph with the base advance, which keeps the later
    // marks in place.
    const uint32_t blank = horizontal ? horizontal->GetGlyphForChar(0x20) : kNoGlyph;
    uint32_t reserved[2] = {kNoGlyph, kNoGlyph};
    InterfacePtr<IWaxDrawingAttributes> drawing(fKentenData, IID_IWAXDRAWINGATTRIBUTES);
    if (drawing) reserved[0] = drawing->GetReservedGlyphs(&reserved[1]);
    else reserved[0] = fHostStyle->GetSpaceGlyph();
    InterfacePtr<IVXUnknown> object(fWaxRun, IID_IWAXRUNOBJECT);

    for (int32_t i = 0; i < count; ++i) {
        const int32_t t = textIndex + i;
        int32_t first = 0, glyphs = 0;
        GlyphsOfChar(base.get(), firstChar + i, &first, &glyphs);
        const uint32_t c = fText[t];
        // All the glyphs of a character share its code point but are tested one by one, so a
        // character of two glyphs may receive two marks.
        for (int32_t g = first; g < first + glyphs; ++g) {
            const uint32_t id = base->GetGlyph(g);
            const double w = base->GetAdvance(g);
            uint32_t mark = blank;
            double offset = 0.0;
            if (id == kNoGlyph && object) {
                // An inline object is emphasised as its text would be. Its character is the
                // text's object mark, which is ignorable, so the object is asked first.
                mark = markGlyph;
                ComputeMarkOffset(&offset, t, base.get(), g, markAdvance);
            } else if (id == reserved[0] || id == reserved[1] || id == kNoGlyph || TakesNoMark(c)) {
                // the blank entry stays
            } else if (std::fabs(w) < kTolerance) {
                // A glyph of no advance still gets its mark, at offset 0, since there is no width
                // to align it in.
                mark = markGlyph;
            } else {
                mark = markGlyph;
                ComputeMarkOffset(&offset, t, base.get(), g, markAdvance);
            }
            marks->AppendGlyph(mark, static_cast<float>(w), static_cast<float>(offset));
        }
    }
}

void KentenAdorner::ComputeMarkOffset(double* out, int32_t textIndex, IWaxGlyphData* base, int32_t g,
                                      double markAdvance) {
    double x = 0.0, W = 0.0;
    if (g < base->GetGlyphCount()) {
        const uint32_t id = base->GetGlyph(g);
        if (!fHorizontalInstance || id == kNoGlyph) {
            W = base->GetWidthThrough(0).Value();
        } else {
            // The vertical instance is used when paragraph and wax run are both vertical; a
            // horizontal run inside vertical text is measured horizontally.
            IHostFontInstance* instance =
                fVertical && fVerticalWaxRun && fVerticalInstance ? fVerticalInstance.get() : fHorizontalInstance.get();
            W = instance->GetGlyphWidth(id).Value();
            const uint32_t c = fText[textIndex];
            double before = 0.0, after = 0.0;
            if (!TQ_CharUtils::IgnoreThisCharacter(c) &&
                GetPunctuationAki(fGlobals, c, W, fStyle, fGlobals ? fGlobals->GetMojikumiTable() : nullptr,
                                  fVertical != 0, fFontPositioned != 0, &before, &after, id)) {
                // Trims are zero or negative. With a width of 12 and a trim of -6 before the
                // glyph, the mark is aligned from 6 on in a width of 6, the part that remains
                // after trimming.
                if (before != 0.0) {
                    x = -before;
                    W += before;
                }
                if (after != 0.0) W += after;
            }
        }
        x += base->GetOffset(g);
    }
    // A mark wider than its glyph is centred whatever the alignment: 8 over 6 starts at -1.
    // Alignment 2 sets it flush with the end, so 6 over 12 starts at 6; values other than 1 and 2
    // keep the start.
    if (markAdvance > W + kTolerance || fAlignment == 1) x += (W - markAdvance) * 0.5;
    else if (fAlignment == 2) x += W - markAdvance;
    *out = x;
}

// The size is part of the matrix: 6 points with scales 1 and 0.5 give 6 and 3 on the diagonal.
void KentenAdorner::GetMarkScaleMatrix(TE::Matrix* out) const {
    *out = TE::Matrix{{fSize * fHorizontalScale, 0.0, 0.0, fSize * fVerticalScale, 0.0, 0.0}};
}

// Needs fMarkFont and the session's font services; the answer is null without either, and each
// caller tests for that.
IHostFontInstance* KentenAdorner::QueryMarkFontInstance(bool vertical) {
    if (!fMarkFont) return nullptr;
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IFontServices> services(session, IID_IFONTSERVICES);
    return services ? services->QueryFontInstance(fMarkFont.get(), ToHost(fMarkMatrix), vertical ? 2 : 0) : nullptr;
}
