/*
 * Rebuilds one line with changed attributes into a scratch line. PreviewLine copies the composed
 * values of the existing line, wraps both lines in a RebuildRequest and lets the composer write
 * the runs. The copy has to come first, so that the composer finds the scratch line already
 * placed.
 */
#include "layout/Preview.h"

#include "layout/RebuildRequest.h"

namespace host {
namespace {

// The scratch line stands where the line stands: its text, place, segments and marks (not its
// runs, which the preview writes).
void CopyComposedValues(const WaxLine& from, WaxLine& to) {
    to.textStart = from.textStart;
    to.characters = from.characters;
    to.parcelKey = from.parcelKey;
    to.y = from.y;
    to.extentStart = from.extentStart;
    to.extentGap = from.extentGap;
    to.characterAlignmentOffset = from.characterAlignmentOffset;
    to.firstBaselineHeight = from.firstBaselineHeight;
    to.firstBaselineKind = from.firstBaselineKind;
    to.firstBaselineMark = from.firstBaselineMark;
    to.alignmentMode = from.alignmentMode;
    to.gridMode = from.gridMode;
    to.gridOffset = from.gridOffset;
    to.gridAllowanceA = from.gridAllowanceA;
    to.gridAllowanceB = from.gridAllowanceB;
    to.gridAllowanceApplied = from.gridAllowanceApplied;
    to.indentToHere = from.indentToHere;
    to.bulletInset = from.bulletInset;
    to.lineMode = from.lineMode;
    to.segments = from.segments;
    to.multiLineExtents = from.multiLineExtents;
    to.multiLineCounts = from.multiLineCounts;
    to.segmentMark = from.segmentMark;
    to.hyphenAcrossParcels = from.hyphenAcrossParcels;
    to.hyphenated = from.hyphenated;
    to.hyphenationWarning = from.hyphenationWarning;
    to.hasBreakMark = from.hasBreakMark;
    to.paragraphFlag = from.paragraphFlag;
    to.pageSideDependent = from.pageSideDependent;
    to.lastLineOfParagraph = from.lastLineOfParagraph;
    to.startLineState = from.startLineState;
    to.fitnessClass = from.fitnessClass;
    to.justificationGrade = from.justificationGrade;
    to.rightToLeft = from.rightToLeft;
    to.shaperId = from.shaperId;
    to.composedSingleLine = from.composedSingleLine;
}

}  // namespace

WaxLineRef PreviewLine(Document& document, TextChain& chain, std::size_t index, IParagraphComposer* composer,
                       const AttributeBossList& overrides, uint16_t flag) {
    if (!composer || index >= chain.lines.size() || !chain.lines[index].get()) return {};
    WaxLine& existing = *chain.lines[index];
    WaxLineRef scratch(new WaxLine);
    CopyComposedValues(existing, *scratch);
    // This constructor takes the text start and parcel from `existing` and does not call
    // ForgetPieces, so the shade and box pieces of the real line stay in place.
    RebuildRequest request(document, chain, *scratch, existing);
    if (!composer->RebuildPreview(&request, &overrides, flag)) return {};
    return scratch;
}

}  // namespace host
