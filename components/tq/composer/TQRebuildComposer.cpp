/*
 * Sets the glyphs of a single line whose breaks are already decided. Both entry points of the
 * rebuild composer meet in Rebuild, which reads the line into a LineRecord, corrects its indents,
 * then takes the segments in text order through one context root: refill, compose, write, reset.
 * The root, the wax builder and the calculated-text utilities are each handed this composer, so
 * Setup comes before them and Reset ends each path that got past Setup. The ParagraphComposer
 * methods at the end put their own steps before and after a rebuild.
 */
#include "composer/TQRebuildComposer.h"

#include "TERecomposeHelper.h"
#include "TETextOptions.h"
#include "TEWaxBuilder.h"
#include "TEWaxLine.h"
#include "VXAssert.h"
#include "composer/LineRecord.h"
#include "composer/TQComposer.h"
#include "node/ContextRoot.h"
#include "node/PreviewComposeContext.h"
#include "shaping/TQGlyphLayout.h"

#include <algorithm>
#include <optional>

namespace {

constexpr uint32_t kJapaneseComposer = 1;
constexpr uint32_t kComplexComposer = 3;
// These two numbers only tell a first line from a later one: a later line gets 10 wherever it
// stands in the paragraph.
constexpr uint16_t kFirstLineNumber = 1;
constexpr uint16_t kLaterLineNumber = 10;

// The end indent the paragraph's last line has not used comes off its first segment (on the
// left too in a right-to-left line).
void GiveUpPendingEndIndent(LineRecord* record, double pending) {
    // The fLastLine test makes a second call do nothing, so callers run this before they set that
    // flag. With 12 pending, a width of 200 becomes 188, and in a right-to-left line a left edge
    // of 0 becomes 12.
    if (record->fLastLine || record->fSegmentMark || record->fSegmentCount < 1) return;
    LineSegment& first = record->Segments()[0];
    first.width -= pending;
    if (record->fRightToLeft) first.left += pending;
}

// Segments up to and including the last that holds characters (at least one).
int32_t CountedSegments(const LineRecord* record) {
    // Only trailing empty segments drop out: character counts of 5, 0, 3, 0 give 3. The empty one
    // in the middle still counts, so indexes keep matching the record.
    int32_t n = record->fSegmentCount;
    while (n > 0 && record->Segments()[n - 1].characterCount == 0) --n;
    return std::max(n, 1);
}

// Lets the calculated-text utilities read this composer while it rebuilds, and forgets it after:
// the composer lives on the caller's stack.
class CalculatedTextScope {
public:
    CalculatedTextScope(TE::ICalculatedTextUtils* utils, TQ_RebuildComposer* composer) : fUtils(utils) {
        if (fUtils) fUtils->SetContext(nullptr, composer);
    }
    ~CalculatedTextScope() {
        if (fUtils) fUtils->SetContext(nullptr, nullptr);
    }
    CalculatedTextScope(const CalculatedTextScope&) = delete;
    CalculatedTextScope& operator=(const CalculatedTextScope&) = delete;

private:
    TE::ICalculatedTextUtils* fUtils;
};

}  // namespace

// Defined here, like the destructor, because the unique_ptr member needs the complete
// TQ_GlyphLayout, which the header only declares.
TQ_RebuildComposer::TQ_RebuildComposer() = default;

TQ_RebuildComposer::~TQ_RebuildComposer() { fBulletRuns.clear(); }

bool TQ_RebuildComposer::RebuildLine(TE::IRebuildHelper* helper, uint32_t kind) {
    return Rebuild(helper, kind, nullptr);
}

bool TQ_RebuildComposer::RebuildLinePreview(TE::IRebuildHelper* helper, uint32_t kind,
                                            const AttributeBossList* overrides, uint16_t flag) {
    // Lives in this stack frame, so the pointer is good only until Rebuild returns; a null pointer
    // there means an ordinary rebuild.
    const Preview preview{overrides, flag};
    return Rebuild(helper, kind, &preview);
}

bool TQ_RebuildComposer::Rebuild(TE::IRebuildHelper* helper, uint32_t kind, const Preview* preview) {
    if (!VX_ASSERT(helper != nullptr, "TQ_RebuildComposer::RebuildLine without a request")) return false;
    TE::IWaxLine* wax = helper->GetWaxLine();
    TE::IWaxBuilder* builder = helper->GetWaxBuilder(this);
    if (!VX_ASSERT(wax && builder, "TQ_RebuildComposer::RebuildLine: the request has no wax line or wax builder"))
        return false;
    // A preview writes into a scratch line the geometry of the existing line, its adjacent one;
    // without that line it takes the geometry of the line it writes.
    TE::IWaxLine* source = wax;
    if (preview) {
        if (TE::IWaxLine* adjacent = helper->GetAdjacentWaxLine()) source = adjacent;
    }
    uint32_t start = static_cast<uint32_t>(helper->GetRebuildStart());
    const uint32_t paragraphStart = static_cast<uint32_t>(helper->GetParagraphStart());
    const uint32_t paragraphEnd = paragraphStart + static_cast<uint32_t>(helper->GetParagraphLength());
    const uint32_t rangeStart = static_cast<uint32_t>(helper->GetTextRangeStart());
    const uint32_t rangeEnd = rangeStart + static_cast<uint32_t>(helper->GetTextRangeLength());

    fBidiRequest = static_cast<int32_t>(paragraphStart);
    Setup(helper, kind);
    LineRecord* record = LineRecord::CreateFromWaxLine(this, source, static_cast<int32_t>(start),
                                                       start == paragraphStart ? kFirstLineNumber : kLaterLineNumber);
    if (!record) {
        Reset();
        return false;
    }

    // A paragraph of nothing but its end character is written as an empty line.
    if (!preview && paragraphEnd == paragraphStart + 1 && kind != kJapaneseComposer && fBNType == 0) {
        // Has to come before fLastLine is set, which would turn it into a no-op.
        GiveUpPendingEndIndent(record, fPendingEndIndent);
        record->fLastLine = 1;
        builder->WriteEmptyParagraphLine(record);
        LineRecord::Release(record);
        Reset();
        return true;
    }

    {
        // Declared before the context roots, so it is destroyed after them and the utilities can
        // still reach the composer while the roots go.
        CalculatedTextScope calculated(fCalculatedTextUtils, this);
        const uint32_t parcelId = record->fParcelId;

        // The indent-to-here the line inherits from the line before it.
        if (start == paragraphStart || !(record->fNextIndentToHere > 0.0)) {
            // When the record has a positive value but the request has no adjacent line, neither
            // branch runs and the record keeps what it was created with.
            LineRecord::SetIndentToHere(record, 0.0);
        } else if (TE::IWaxLine* adjacent = helper->GetAdjacentWaxLine()) {
            LineRecord::SetIndentToHere(record, adjacent->GetLineBaseline());
        }

        const int32_t segments = CountedSegments(record);
        // Worked out while start is still the line's first character. In a paragraph that ends at
        // 140, a line from 120 with 20 characters is the last; with 19 it is not.
        const bool endsParagraph = paragraphEnd <= start + static_cast<uint32_t>(LineRecord::CountCharacters(record));
        if (endsParagraph) GiveUpPendingEndIndent(record, fPendingEndIndent);
        record->fLastLine = endsParagraph ? 1 : 0;

        std::optional<Context_Root> plainRoot;
        std::optional<PreviewComposeContext> previewRoot;
        Context_Root& root = preview ? static_cast<Context_Root&>(previewRoot.emplace(this, preview->overrides, preview->flag))
                                     : plainRoot.emplace(this, this);
        uint32_t flags = static_cast<uint32_t>(segments) << LineFlags::kSegmentCountShift;
        if (record->fLineNumber == kFirstLineNumber) flags |= LineFlags::kFirstLine;
        if (record->fLastLine) flags |= LineFlags::kLastLine;
        builder->Begin(wax, &flags);

        const double extent = MeasureLineExtent(record);
        // Remembered before the segments are composed, so that the test after FinishLine can tell
        // whether the pending state was settled in between.
        const bool shapingPending = fShapingModePending != 0;
        if (!record->fSegmentMark && extent - fFirstLineIndent > 0.0 && record->fSegmentCount > 0) {
            // With an indent of 12 and an extent of 30, the segment's left edge moves by 18 and
            // its width shrinks by 18, so the far edge stays put. The difference must be taken
            // before fFirstLineIndent is overwritten with the extent.
            LineSegment& first = record->Segments()[0];
            first.left += extent - fFirstLineIndent;
            first.width -= extent - fFirstLineIndent;
        }
        fFirstLineIndent = extent;

        const bool hyphenationMark = wax->GetLineFlagD();
        int32_t tabLine = -1;
        for (int32_t i = 0; i < segments && i < record->fSegmentCount; ++i) {
            const int32_t characters = static_cast<int32_t>(record->Segments()[i].characterCount);
            if (characters <= 0) continue;
            record->fSegmentIndex = static_cast<uint32_t>(i);
            // The line-wide bits carry over from segment to segment; the index and the hyphenation
            // bit of the previous one must go first, or the indexes would be merged by the OR.
            flags = (flags & ~(LineFlags::kSegmentIndexMask | LineFlags::kRebuildHyphenation)) | static_cast<uint32_t>(i);
            if (i == segments - 1 && hyphenationMark) flags |= LineFlags::kRebuildHyphenation;

            root.RefillForLine(start, rangeStart, rangeEnd, record, &flags, characters);
            // Settled once, by the first text run of the first segment that has characters: -1 is
            // undecided, 1 a tate-chu-yoko run, 0 anything else, including no leaf or no runs.
            if (tabLine == -1) {
                ComposeContext* leaf = root.FirstLeaf();
                std::vector<TextRun>* runs = leaf ? leaf->GetTextRuns() : nullptr;
                tabLine = runs && !runs->empty() && ((*runs)[0].fFlags & TextRun::kTateChuYoko) ? 1 : 0;
            }
            double scale = 1.0, shift = 0.0;
            const bool fits = root.ComposeLine(wax, record, &flags, i, &scale, &shift);
            if (!fits && !fInRebuildPass) {
                // Once more without the letter-spacing limits; written whatever it gives.
                fInRebuildPass = 1;
                // The second attempt must begin from the same characters as the first, so the
                // contexts are emptied and refilled, and scale and shift go back to neutral.
                root.Reset();
                root.RefillForLine(start, rangeStart, rangeEnd, record, &flags, characters);
                scale = 1.0;
                shift = 0.0;
                root.ComposeLine(wax, record, &flags, i, &scale, &shift);
                double origin[2] = {shift + LineRecord::LeftOffset(record, i), 0.0};
                root.WriteLine(wax, record, &flags, i, origin, scale, builder);
                // Cleared only after the write, so WriteLine runs in the mode the segment was
                // composed in and the next segment gets its limits back.
                fInRebuildPass = 0;
            } else {
                double origin[2] = {shift + LineRecord::LeftOffset(record, i), 0.0};
                root.WriteLine(wax, record, &flags, i, origin, scale, builder);
            }
            root.Reset();
            // In a line from 120 with segments of 8, 0 and 5 characters, the contexts are filled
            // from 120 and then from 128.
            start += static_cast<uint32_t>(characters);
        }

        builder->End();
        builder->FinishLine(wax, record, tabLine == 1);
        builder->UpdateRunsForParcel(wax, &parcelId);
        if (!preview && shapingPending && !fShapingModePending)
            wax->SetCarriedState(kind == kComplexComposer && ShapingMappingKind() == 0 ? 1 : 0);
        LineRecord::Release(record);
    }
    // Kept until now because the builder reads the bullet's layout and runs in FinishLine.
    fBulletLayout.reset();
    fBulletRuns.clear();
    Reset();
    return true;
}

bool ParagraphComposer::RebuildLine(TE::IRebuildHelper* helper) {
    TQ_RebuildComposer composer;
    PreRebuild(helper, &composer);
    const bool result = composer.RebuildLine(helper, fComposerKind);
    // Runs after a failed rebuild too, so it stays paired with PreRebuild.
    PostRebuild(helper, &composer);
    return result;
}

bool ParagraphComposer::RebuildLinePreview(TE::IRebuildHelper* helper, const AttributeBossList* overrides,
                                           uint16_t flag) {
    TQ_RebuildComposer composer;
    PreRebuild(helper, &composer);
    const bool result = composer.RebuildLinePreview(helper, fComposerKind, overrides, flag);
    PostRebuild(helper, &composer);
    return result;
}
