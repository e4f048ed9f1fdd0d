// The adornments a finished line carries: the paragraph rules above its first line and below
// its last, hung on the line's first wax run as rule data the host strokes. A rule runs across
// the frame area at its own height (per line) or across the text of each segment (per segment),
// less the rule's indents.

#include "znte/ZNTEWaxBuilder.h"

#include "IRebuildRequest.h"
#include "IWaxAdornments.h"
#include "IWaxLine.h"
#include "TEComposeScanner.h"
#include "TEDrawingStyle.h"
#include "TEInterfaceRecords.h"
#include "TEParagraphFacets.h"
#include "TERecomposeHelper.h"
#include "TEWaxLine.h"
#include "VXAssert.h"
#include "VXObjectModel.h"
#include "composer/LineRecord.h"
#include "composer/TQGlobals.h"
#include "znte/ZNTEWaxLine.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTolerance = 1e-08;
// The frame extent climbs from the rule's height towards the parcel top in steps this deep,
// asking for the text tiles of a band this deep and at least this wide.
constexpr double kTileStep = 0.1;
constexpr double kTileBandSize = 0.01;
// A parcel more than this many steps deep (100 000 points) is not searched step by step.
constexpr std::int32_t kMaxTileSteps = 1000000;
// A wrapped line has at most this many tiles.
constexpr std::int32_t kMaxTiles = 64;
// Alignments towards (7) and away from (8) the spine.
constexpr std::uint32_t kAlignTowardsSpine = 7;
constexpr std::uint32_t kAlignAwayFromSpine = 8;

// The segments that hold text, the trailing empty ones not counted.
std::int32_t FilledSegmentCount(const LineRecord* record) {
    const LineSegment* segments = record->Segments();
    std::int32_t n = segments ? record->fSegmentCount : 0;
    while (n > 0 && segments[n - 1].characterCount == 0) --n;
    return n;
}

}  // namespace

// The story's last, empty paragraph carries no adornments, and nor does a line of a parcel whose
// flag is off. `linePosition` receives the line's first text position.
bool ZNTE_WaxBuilder::SkipsAdornments(TE::IWaxLine* line, const LineRecord* record,
                                      std::int32_t* linePosition) const {
    const std::int32_t position = line ? line->GetTextStart() : 0;
    if (linePosition) *linePosition = position;
    if (!fSettings) return true;
    TE::IComposeHelperBase* helper = fSettings->ActiveHelper();
    if (helper && position == helper->GetTextLength() - 1 && record->fLineNumber == 1) return true;
    return fSettings->GetParcelFlag(fSettings->fParcelKey) == 0;
}

bool ZNTE_WaxBuilder::AddRuleAdornment(TE::IWaxLine* line, LineRecord* record,
                                       TE::ICompositionStyle* composition, bool above,
                                       std::int32_t mode, double width) {
    std::int32_t linePosition = 0;
    if (!record || !composition || SkipsAdornments(line, record, &linePosition)) return false;
    double a = 0.0, b = 0.0, c = 0.0;
    composition->GetRuleExtents(above, &a, &b, &c);
    std::uint64_t stroke = 0;
    TE::RuleInfo paint, gapPaint;
    double weight = 0.0;
    composition->GetRuleStrokeInfo(stroke, above, &paint, &weight, &gapPaint);
    if (above) c = -c;
    double x = 0.0;
    const double length = mode == 1 ? GetRuleTextExtent(line, record, above, width, &x, a, b)
                                    : GetRuleFrameExtent(line, record, above, linePosition, &x, &c,
                                                         &a, &b, &weight);
    bool attached = false;
    InterfacePtr<IWaxRuleData> rule(GetRuleData(line, above, &attached));
    // Rule data that no run holds would never be drawn: it goes, and the rule is not added.
    if (!rule || !attached || !(length > 0.0)) return false;

    if (paint.value32 == 0 || gapPaint.value32 == 0) {
        // A paint without a swatch takes the text's own rule paint: at the paragraph start for
        // the rule above, at the paragraph's last text character for the rule below.
        TE::IComposeHelperBase* helper = fSettings->ActiveHelper();
        TE::IComposeScanner* scanner = helper ? helper->GetComposeScanner() : nullptr;
        std::int32_t p = static_cast<std::int32_t>(fSettings->fParagraphStart);
        if (!above && helper) {
            std::int32_t end = static_cast<std::int32_t>(helper->GetLineCount());
            // A host may answer a text position past the paragraph (its story's end): the rule
            // below still takes its own paragraph's paint, not a later paragraph's.
            const std::int32_t length = helper->GetParagraphLength();
            if (length > 0) end = std::min(end, p + length);
            p = length > 1 ? end - 2 : end - 1;
        }
        if (TE::IDrawingStyle* style = scanner ? scanner->GetRunDrawingStyle(p, 0) : nullptr) {
            if (paint.value32 == 0) style->GetRuleInfo(paint, 1);
            if (gapPaint.value32 == 0) style->GetRuleInfo(gapPaint, 1);
        }
    }
    rule->Stroke(above ? 1 : 0, paint.value32, paint.real, weight, paint.value16, stroke,
                 gapPaint.value32, gapPaint.real, gapPaint.value16);
    rule->SetGeometry(x, c, length);
    return true;
}

IWaxRuleData* ZNTE_WaxBuilder::GetRuleData(TE::IWaxLine* line, bool above, bool* attached) {
    if (attached) *attached = false;
    const VXClassID side = above ? kRuleAboveAdornmentClass : kRuleBelowAdornmentClass;
    // The line's run walker starts at its first run, in the line's own frame.
    InterfacePtr<IWaxRunCollection> runs(ZNTE_GetHostWaxLine(line), IID_IWAXRUNCOLLECTION);
    IWaxRun* first = runs ? runs->GetRun(0) : nullptr;
    if (first) {
        for (std::int32_t i = 0; i < first->GetAdornmentCount(); ++i) {
            IVXUnknown* data = nullptr;
            if (first->GetAdornment(i, nullptr, &data) != side || !data) continue;
            if (auto* found = static_cast<IWaxRuleData*>(data->QueryInterface(IID_IWAXRULEDATA))) {
                if (attached) *attached = true;
                return found;
            }
        }
    }
    auto* rule = static_cast<IWaxRuleData*>(
        CreateObject(kWaxRuleDataClass, IID_IWAXRULEDATA, GetObjectModelInstance()));
    if (!rule || !first) return rule;
    InterfacePtr<IAdornmentValue> adornment(
        static_cast<IAdornmentValue*>(CreateObject(side, IID_IADORNMENTVALUE, GetObjectModelInstance())));
    InterfacePtr<IAdornmentData> data(rule, IID_IADORNMENTDATA);
    first->AddAdornment(side, adornment ? adornment->GetValue() : 0, data.get());
    if (attached) *attached = true;
    // The walker stands in the line's frame: the rule's matrix takes the run's frame to it.
    const VXMatrix walker;
    const VXMatrix toRun = first->GetMatrix().IsInvertible() ? first->GetMatrix().Inverse() : VXMatrix();
    const VXMatrix combined = walker.Then(toRun);
    rule->SetMatrix(combined.IsInvertible() ? combined.Inverse() : VXMatrix());
    return rule;
}

double ZNTE_WaxBuilder::GetRuleFrameExtent(TE::IWaxLine* line, LineRecord*, bool, std::int32_t linePosition,
                                           double* x, double* offset, double* leftIndent,
                                           double* rightIndent, double*) {
    if (!line || !fSettings) return 0.0;
    std::uint32_t key = fSettings->fParcelKey;
    const double s0 = line->GetSegmentLeft(0);
    double y = line->GetLineY() + *offset;
    InterfacePtr<IRequestParcels> parcels(fRequest, IID_IREQUESTPARCELS);
    TE::Rect bounds;
    if (key == 0 && parcels) {
        key = parcels->GetDefaultParcelKey();
        fSettings->GetLineInfo(&bounds, key);
        y = bounds.bottom - 0.01;
    }
    fSettings->GetLineInfo(&bounds, key);
    if (y < bounds.top - kTolerance) y = bounds.top;
    else if (y > bounds.bottom + kTolerance) y = bounds.bottom - kTileStep;

    VXTextTile tiles[kMaxTiles];
    std::int32_t found = 0;
    // The parcel comes with a reference of its own, which the tiles' interface takes over.
    IVXUnknown* parcelObject = parcels ? parcels->QueryParcel(key) : nullptr;
    InterfacePtr<IParcelTiles> parcel(parcelObject, IID_IPARCELTILES);
    if (parcelObject) parcelObject->Release();
    if (parcel && std::isfinite(y) && std::isfinite(bounds.top)) {
        // From the rule's height up to the parcel top, the first band that has text tiles.
        for (std::int32_t step = 0; step < kMaxTileSteps && y >= bounds.top - kTolerance; ++step) {
            found = parcel->GetTextTiles(y, kTileBandSize, kTileBandSize, 0, 0, linePosition, tiles, kMaxTiles);
            if (found > 0) break;
            y -= kTileStep;
        }
    }
    double length;
    if (found > 0) {
        const std::int32_t last = std::min(found, kMaxTiles) - 1;
        *x = ToDouble(tiles[0].left) - s0 + *x;
        length = ToDouble(tiles[last].right) - ToDouble(tiles[0].left);
    } else {
        length = bounds.right - bounds.left;
    }
    if (length >= -kTolerance) {
        *x += *leftIndent;
        length -= *leftIndent + *rightIndent;
    }
    return length;
}

// Where the text of the record's current segment starts (added to x) under the rule's or the
// adornment's alignment.
void ZNTE_WaxBuilder::PlaceOnSegmentText(LineRecord* record, TE::IWaxLine* line, std::uint32_t alignment,
                                         double width, double* x, std::int32_t* segment,
                                         std::int32_t* segments) const {
    const std::int32_t s = static_cast<std::int32_t>(record->fSegmentIndex);
    const std::int32_t n = FilledSegmentCount(record);
    *segment = s;
    *segments = n;
    const LineSegment* all = record->Segments();
    const bool inside = all && s >= 0 && s < record->fSegmentCount;
    const double sw = inside ? all[s].width : 0.0;
    if (alignment == kAlignTowardsSpine || alignment == kAlignAwayFromSpine) {
        if (fSettings->fVertical) {
            alignment = 0;
        } else {
            const std::uint32_t side = fHelper ? fHelper->GetPageSide(record->fParcelId) : 0;
            const bool towards = alignment == kAlignTowardsSpine;
            alignment = side == 0 ? (towards ? 2 : 0) : (towards ? 0 : 2);
        }
    }
    alignment = fSettings->AlignmentForItem(static_cast<std::uint32_t>(n), s, alignment);

    double indent = fSettings->fLeftIndent + (record->fLineNumber == 1 ? fSettings->fFirstLineIndent : 0.0);
    const double startOffset = record->fIndentToHere;
    if (record->fSegmentMark || startOffset > 0.0) indent = 0.0;
    if (s > 0) {
        *x = inside ? all[s].left : *x;
    } else {
        std::vector<double> extents;
        std::vector<std::uint32_t> counts;
        if (line && record->fLineNumber != 1) line->GetPositionValues(extents, counts);
        if (record->fLineNumber == 1 || extents.empty()) *x += indent;
    }
    switch (alignment) {
        case 1: *x += (sw - width) * 0.5 + startOffset; break;
        case 2: *x += sw - width + startOffset; break;
        default: *x += startOffset; break;
    }
}

double ZNTE_WaxBuilder::GetRuleTextExtent(TE::IWaxLine* line, LineRecord* record, bool above, double width,
                                          double* x, double leftIndent, double rightIndent) {
    if (!record || !fSettings) return 0.0;
    const std::uint32_t alignment =
        above && !record->fLastLine ? fSettings->fAlignment : fSettings->fLastLineAlignment;
    std::int32_t s = 0, n = 0;
    PlaceOnSegmentText(record, line, alignment, width, x, &s, &n);
    double length = width;
    if (s == 0) {
        *x += leftIndent;
        length -= leftIndent;
    }
    if (s == n - 1) length -= rightIndent;
    return length;
}

double ZNTE_WaxBuilder::GetAdornmentFrameExtent(TE::IWaxLine* line, LineRecord*, std::int32_t, double* x) {
    if (!fSettings) return 0.0;
    TE::Rect bounds;
    fSettings->GetLineInfo(&bounds, fSettings->fParcelKey);
    *x = *x + bounds.left - (line ? line->GetSegmentLeft(0) : 0.0);
    return bounds.right - bounds.left;
}

double ZNTE_WaxBuilder::GetAdornmentTextExtent(TE::IWaxLine* line, LineRecord* record, double width, double* x) {
    if (!record || !fSettings) return width;
    const std::uint32_t alignment = record->fLastLine ? fSettings->fLastLineAlignment : fSettings->fAlignment;
    // Placed from 0, then added to the caller's x.
    double start = 0.0;
    std::int32_t s = 0, n = 0;
    PlaceOnSegmentText(record, line, alignment, width, &start, &s, &n);
    *x += start;
    return width;
}
