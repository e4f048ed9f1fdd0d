/*
 * Builds the runs of a host wax line from the engine's shaped glyphs. Begin binds the line,
 * SetShapedGlyphs supplies the arrays, and WriteGlyph and WriteTab mostly count records as pending
 * until a flush copies them into the open run. CloseRun places that run and attaches it to the
 * line or to an open group, and End finishes the collection. The array cursors, the pending counts
 * and the pen position fPenX are shared by these steps and have to move together. Tabs are held
 * back separately and grouped into runs by their leaders.
 */
#include "znte/ZNTEWaxBuilder.h"

#include "IDataBase.h"
#include "IRebuildRequest.h"
#include "ITextAttributes.h"
#include "IWaxLine.h"
#include "ShapedGlyph.h"
#include "TEComposeScanner.h"
#include "TEDrawingStyle.h"
#include "TEParagraphFacets.h"
#include "TERecomposeHelper.h"
#include "VXAssert.h"
#include "VXObjectModel.h"
#include "composer/LineRecord.h"
#include "composer/TQGlobals.h"
#include "composer/TQRebuildComposer.h"
#include "node/ComposeContext.h"
#include "node/TextRun.h"
#include "shaping/TEInputOutputMapping.h"
#include "shaping/TQGlyphLayout.h"
#include "TextRunPosition.h"
#include "znte/ZNTEDrawingStyle.h"
#include "znte/ZNTEWaxLine.h"
#include "IFontServices.h"
#include "composer/TabAligner.h"
#include "shaping/TQCharUtils.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

namespace {

// The host's logs know the empty-collection check by this source and line from the module's
// earliest versions; it keeps them so that reports of it stay comparable.
constexpr const char* kEmptyCollectionSource = "ZNTEWaxBuilder";
constexpr int kEmptyCollectionLine = 610;

// Stands in a record that draws nothing, such as a line end. FitSegmentEnd counts it as a trailing
// space.
constexpr std::uint32_t kNoGlyph = 0xFFFFFFFF;
constexpr std::uint32_t kLastLineBit = 1u << 16;
// The segment count sits in bits 6 to 11, so one segment reads as 64. A flag word of 0x80 holds
// two segments, and 128 > 64 makes Begin set fSeveralSegments.
constexpr std::uint32_t kSegmentCountBits = 0xFC0;
constexpr std::uint32_t kClusterRunFlag = 0x40;
// The value left on a line's first run when a tab overflowed the line.
constexpr std::int32_t kTabOverflowValue = -1073781146;
// The parcel interface the runs of a line update themselves for.

// What the host style gives for placing runs: the baseline shift raises them (y grows down).
double BaselineOffset(IDrawingStyleAttributes* style) {
    return style ? -ToDouble(style->GetBaselineShift()) : 0.0;
}

std::vector<VXGlyphPosition> ToHostRecords(const ShapedGlyph* glyphs, std::int32_t count) {
    // One record more than the glyph count is copied, so the array must have count + 1 readable
    // entries. The x of that extra record tells where the last glyph ends; the builder's width
    // calculations read it in the same way.
    std::vector<VXGlyphPosition> records(static_cast<std::size_t>(count) + 1);
    for (std::int32_t i = 0; i <= count; ++i) {
        records[static_cast<std::size_t>(i)].glyph = glyphs[i].glyph;
        records[static_cast<std::size_t>(i)].x = glyphs[i].x;
        records[static_cast<std::size_t>(i)].y = glyphs[i].y;
    }
    return records;
}

}  // namespace

// The composer is its own settings through its TQ_Globals base. The conversion needs the
// composer's full class, which this source includes; a null composer gives null settings.
const TQ_Globals* ZNTE_RebuildComposerSettings(TQ_RebuildComposer* composer) { return composer; }

double ZNTE_WaxBuilder::HostBaselineOffset(IDrawingStyleAttributes* style) { return BaselineOffset(style); }

ZNTE_WaxBuilder::~ZNTE_WaxBuilder() = default;

// Both pointers are borrowed. With null settings ComposerKind answers 0 and RightToLeft false, so
// none of the branches for composer kinds 1 and 3 is taken.
void ZNTE_WaxBuilder::SetComposer(TQ_RebuildComposer* composer, const TQ_Globals* settings) {
    fComposer = composer;
    fSettings = settings;
}

std::uint32_t ZNTE_WaxBuilder::ComposerKind() const {
    return fSettings ? fSettings->fComposerKind : 0;
}

bool ZNTE_WaxBuilder::RightToLeft() const { return fSettings && fSettings->fRightToLeft != 0; }

IWaxLineDirection* ZNTE_WaxBuilder::ShapingData() const {
    if (!fLine) return nullptr;
    // The line keeps its shaping data as long as it lives: no reference is kept.
    InterfacePtr<IWaxLineDirection> data(fLine, IID_IWAXLINEDIRECTION);
    return data.get();
}

// --- line and segment ----------------------------------------------------------------------

void ZNTE_WaxBuilder::Begin(TE::IWaxLine* line, const std::uint32_t* lineFlags) {
    fLine = ZNTE_GetHostWaxLine(line);
    const std::uint32_t flags = lineFlags ? *lineFlags : 0;
    fLastLine = (flags & kLastLineBit) != 0;
    fSeveralSegments = (flags & kSegmentCountBits) > 64;
    fCollection = InterfacePtr<IWaxRunCollection>(fLine, IID_IWAXRUNCOLLECTION);
    if (fCollection) {
        VX_ASSERT_AT(fCollection->Count() == 0, "waxCollection->Count() == 0", kEmptyCollectionSource,
                     kEmptyCollectionLine);
        if (!fCollection->GetOwner()) fCollection->SetOwner(fLine);
    }
    if (IWaxLineDirection* shaping = ShapingData()) {
        shaping->ResetMapping();
        shaping->SetMappedCounts(0, 0);
    }
    // These totals run over the whole line while SetEngineData receives it in batches. A count
    // left from the line before would shift the engine indexes of the new one.
    fLineCharacters = 0;
    fLineGlyphs = 0;
    fLineGlyphMap.clear();
}

std::int32_t ZNTE_WaxBuilder::End() {
    // A run the callers left open goes; groups still open are finished into the line.
    fRun.reset();
    // Must come before the collection and the line are let go, because attaching a run goes
    // through fCollection.
    if (fCurrentGroup) CloseGroups(true);
    if (fCollection) fCollection->Finish();
    fCollection.reset();
    fLine = nullptr;
    fLastLine = false;
    return 0;
}

void ZNTE_WaxBuilder::BeginSegment(std::int32_t segment, double scale, double penX,
                                   bool lastSegment) {
    fSegment = segment;
    fSegmentScale = scale;
    fPenX = penX;
    fLastSegment = lastSegment;
}

void ZNTE_WaxBuilder::EndSegment() {
    fSegment = -1;
    fLastSegment = false;
}

void ZNTE_WaxBuilder::SetLineExtents(double e1, double e2) {
    fExtent1 = e1;
    fExtent2 = e2;
}

// --- glyphs --------------------------------------------------------------------------------

void ZNTE_WaxBuilder::SetGlyphs(ComposeContext* context, double penX, ShapedGlyph* glyphs,
                                const float* spacing, bool endsLine) {
    fContext = context;
    fPenX = penX;
    fGlyphs = glyphs;
    fSpacing = spacing;
    fEndsLine = endsLine;
    // The pending counts refer to the arrays just replaced, so whatever the old arrays still had
    // waiting must be flushed before this call. The new arrays are borrowed and are walked by
    // moving the pointers.
    fPending = 0;
    fPendingTabs = 0;
}

void ZNTE_WaxBuilder::SetShapedGlyphs(ComposeContext* context, double penX, ShapedGlyph* glyphs,
                                      const float* spacing, bool endsLine, const std::uint32_t* a,
                                      const std::uint32_t* b, const std::uint32_t* c,
                                      TEInputOutputMapping* mapping, std::int32_t charCount,
                                      std::int32_t glyphCount) {
    SetEngineData(a, b, c, mapping, charCount, glyphCount);
    SetGlyphs(context, penX, glyphs, spacing, endsLine);
}

void ZNTE_WaxBuilder::SetEngineData(const std::uint32_t* a, const std::uint32_t* b,
                                    const std::uint32_t* c, TEInputOutputMapping* mapping,
                                    std::int32_t charCount, std::int32_t glyphCount) {
    // Taken before the totals grow, this is the line index of the batch's first glyph: after a
    // first batch of 5 glyphs the second batch starts at 5. FindEngineBase adds the cursor's
    // progress to it.
    fEngineStart = fLineGlyphs;
    fEngineA = a;
    fEngineB = b;
    fEngineC = c;
    charCount = std::max(charCount, 0);
    glyphCount = std::max(glyphCount, 0);
    fLineCharacters += charCount;
    fLineGlyphs += glyphCount;
    IWaxLineDirection* shaping = ShapingData();
    if (!shaping) return;
    if (mapping) {
        shaping->SetMappingKind(mapping->GetKind());
        std::vector<std::int32_t> first(static_cast<std::size_t>(charCount));
        std::vector<std::int32_t> count(static_cast<std::size_t>(charCount));
        for (std::int32_t i = 0; i < charCount; ++i) {
            // A mapping that leaves the count as it is maps one glyph (the identity does).
            std::uint32_t n = 1, out = static_cast<std::uint32_t>(i);
            mapping->InputToOutput(static_cast<std::uint32_t>(i), &n, &out);
            // Records where a character's glyphs start and how many there are. A character 2 that
            // becomes glyphs 3 and 4 gives first[2] = 3 and count[2] = 2.
            first[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(out);
            count[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(n);
        }
        shaping->AppendMapping(charCount, first.data(), count.data(), glyphCount);
    }
    shaping->SetMappedCounts(shaping->GetMappedCharacterCount() + charCount,
                             shaping->GetMappedGlyphCount() + glyphCount);
    // For each glyph of the line so far, the character it maps from.
    const std::int32_t n = shaping->GetMappedCharacterCount();
    // The buffer goes in with one value per character and comes back with one per glyph, so it has
    // to hold the larger of the two counts.
    const std::int32_t m = std::max(shaping->GetOutputExtent(n), n);
    fLineGlyphMap.assign(static_cast<std::size_t>(m), 0);
    for (std::int32_t i = 0; i < n; ++i) fLineGlyphMap[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i);
    const std::int32_t k = shaping->MapValuesToGlyphs(fLineGlyphMap.data(), n, m);
    // The count returned is kept within the buffer, since FindEngineBase uses the vector's size as
    // its bound.
    fLineGlyphMap.resize(static_cast<std::size_t>(std::clamp(k, 0, m)));
    fEngineCBase = c;
}

std::int32_t ZNTE_WaxBuilder::ClearGlyphs() {
    fGlyphs = nullptr;
    fSpacing = nullptr;
    fEngineA = fEngineB = fEngineC = nullptr;
    fContext = nullptr;
    // Groups keep the switch while they are open; none can be while groups are not built.
    fEndsLine = false;
    return 0;
}

// Pending glyphs are flushed while fHostStyle is still the old style, because the flush takes the
// glyph matrix and the space glyph from it. Equal advances are kept for vertical text alone.
void ZNTE_WaxBuilder::SetDrawingStyle(TE::IDrawingStyle* style, bool vertical, bool equalAdvances) {
    IDrawingStyleAttributes* host = ZNTE_HostStyleOf(style);
    // Another adapter over the same host style goes on in the same run.
    if (fHostStyle && host != fHostStyle) FlushGlyphs(nullptr);
    fStyle = style;
    fHostStyle = host;
    fVertical = vertical;
    fEqualAdvances = vertical && equalAdvances;
}

// Counts the glyph without copying it; its data stays in the caller's array until a flush. Waiting
// tabs are written first, which moves the cursors past them, so the new count begins at this
// glyph. The result is true when writing those tabs closed a run.
bool ZNTE_WaxBuilder::WriteGlyph() {
    const bool finished = fPendingTabs ? WritePendingTabs(fPendingTabs) : false;
    ++fPending;
    return finished;
}

bool ZNTE_WaxBuilder::WriteLineEnd() {
    const bool finished = fPendingTabs ? WritePendingTabs(fPendingTabs) : false;
    // The line end's record is drawn as no glyph; right to left it is the first one pending.
    if (fGlyphs) fGlyphs[RightToLeft() ? 0 : fPending].glyph = kNoGlyph;
    ++fPending;
    return finished;
}

void ZNTE_WaxBuilder::MarkSpecialCharacter(bool mark) {
    if (!mark) return;
    if (IWaxLineDirection* shaping = ShapingData()) shaping->Mark(1);
}

// Moves the arrays in step so that index 0 is again the first record not yet written. An array
// that was not supplied stays null instead of becoming a stray pointer.
void ZNTE_WaxBuilder::AdvanceCursors(std::int32_t n) {
    if (fGlyphs) fGlyphs += n;
    if (fSpacing) fSpacing += n;
    if (fEngineA) fEngineA += n;
    if (fEngineB) fEngineB += n;
    if (fEngineC) fEngineC += n;
}

// Copies the pending glyphs into the open run, opening one if needed, and then moves the pen and
// the cursors past them. Without a host style or glyph array nothing is copied and the glyphs stay
// pending. The result reports whether waiting tabs closed a run, not whether glyphs were written.
bool ZNTE_WaxBuilder::FlushGlyphs(const std::vector<Cluster>* clusters) {
    const bool finished = fPendingTabs ? WritePendingTabs(fPendingTabs) : false;
    if (fPending < 1 || !fHostStyle || !fGlyphs) return finished;
    if (!fRun && !CreateGlyphRun(fGlyphs[0].y, kWaxGlyphRunClass)) return finished;
    InterfacePtr<IWaxGlyphData> data(fRun, IID_IWAXGLYPHDATA);
    if (!data) return finished;
    // Both counts are read before anything is appended: they are the indexes at which this flush's
    // glyphs and clusters begin in the run.
    const std::int32_t g0 = data->GetGlyphCount();
    const std::int32_t c0 = data->GetClusterCount();
    const std::vector<VXGlyphPosition> records = ToHostRecords(fGlyphs, fPending);
    data->AppendGlyphs(records.data(), fPending, fSpacing);

    if (ComposerKind() == 3 && fEngineA && fEngineB && fEngineC) {
        InterfacePtr<IWaxRunEngineData> engine(fRun, IID_IWAXRUNENGINEDATA);
        if (engine) {
            std::int32_t first = engine->GetFirstEngineIndex();
            std::int32_t least = -1;
            // The count covers the run's earlier glyphs as well as the pending ones, because the
            // least character index is wanted for the run as a whole.
            FindEngineBase(fPending + g0, fEngineC, &first, &least);
            engine->Receive(fPending, fEngineA, fEngineB, fEngineC, first, least);
        }
    }

    if (!clusters) {
        // A run that already maps clusters must go on doing so, hence one cluster per new glyph. A
        // plain run needs no mapping.
        if (data->KeepsClusters())
            for (std::int32_t k = 0; k < fPending; ++k) {
                data->AppendCluster(data->GetAdvance(g0 + k));
                data->MapCluster(c0 + k, g0 + k, 1);
            }
    } else {
        // The run had no clusters so far, so its earlier glyphs first get one each. With 4 plain
        // glyphs and an entry for glyphs 4 and 5, clusters 0 to 3 map the old glyphs and cluster 4
        // maps the two new ones.
        if (!data->KeepsClusters() && g0 > 0)
            for (std::int32_t i = 0; i < g0; ++i) {
                data->AppendCluster(data->GetAdvance(i));
                data->MapCluster(i, i, 1);
            }
        // Each entry maps the cluster it appends (after any clusters just made for the run's
        // earlier glyphs).
        for (const Cluster& entry : *clusters) {
            const std::int32_t index = data->GetClusterCount();
            data->AppendCluster(entry.width);
            data->MapCluster(index, static_cast<std::int32_t>(entry.firstGlyph),
                             static_cast<std::int32_t>(entry.glyphCount));
        }
    }

    if (ComposerKind() == 1) {
        // The Japanese glyph transforms centre each glyph in its em box.
        SetJapaneseGlyphTransforms(data.get(), g0);
    } else {
        VXMatrix matrix;
        fHostStyle->GetGlyphMatrix(matrix, fVertical);
        data->SetRunTransform(matrix, 0.0, 0.0);
    }

    // Counts just the glyphs of this flush: the run's total width less the width up to the glyph
    // before them. Earlier flushes have already moved the pen over the rest.
    double width = ToDouble(data->GetTotalWidth()) - ToDouble(data->GetWidthThrough(g0 - 1));
    width = FitSegmentEnd(data.get(), g0, width);
    fPenX += width;
    AdvanceCursors(fPending);
    fPending = 0;
    return finished;
}

double ZNTE_WaxBuilder::FitSegmentEnd(IWaxGlyphData* data, std::int32_t firstAppended,
                                      double width) {
    // Outside a segment there is no edge to fit to. The caller has made sure that fHostStyle is
    // set, which the space glyph below needs.
    if (!fLine || fSegment < 0) return width;
    double limit = ToDouble(fLine->GetSegmentWidth(fSegment));
    // The first segment's limit is its width alone; a later one adds its left edge, because the
    // pen runs on across the segments.
    if (fSegment > 0) limit += ToDouble(fLine->GetSegmentLeft(fSegment));
    if (!(fPenX + width > limit + kFitTolerance)) return width;
    const std::uint32_t space = fHostStyle->GetSpaceGlyph();
    const std::int32_t last = data->GetGlyphCount() - 1;
    std::int32_t n = 0;
    // Looks back from the end of the run, but no further than this flush's first glyph. If the
    // last glyph is visible, n stays 0 and the text is left overhanging.
    for (std::int32_t i = last; i >= firstAppended; --i) {
        const std::uint32_t glyph = data->GetGlyph(i);
        if (glyph != space && glyph != kNoGlyph) break;
        ++n;
    }
    if (n == 0) return width;
    // Each trailing space gives an equal share; a space too narrow for its share gives all it
    // has and carries the rest to the spaces before it.
    const double share = (fPenX + width - limit) / n;
    // With an overflow of 6 and trailing spaces 3, 3 and 1 wide, the share is 2. The last space
    // gives 1 and carries 1, the middle one gives 3, and the first gives 2, which leaves 1, 0 and
    // 0.
    double carry = 0.0;
    for (std::int32_t i = last; i > last - n; --i) {
        const double a = data->GetAdvance(i);
        double shrink;
        if (share > a) {
            shrink = a;
            carry += share - a;
        } else if (carry + share > a) {
            shrink = a;
            carry -= a - share;
        } else {
            shrink = carry + share;
            carry = 0.0;
        }
        data->SetAdvance(i, static_cast<float>(a - shrink));
    }
    // The pen ends at the segment's end whether or not the spaces could take it all.
    return limit - fPenX;
}

void ZNTE_WaxBuilder::FindEngineBase(std::int32_t count, const std::uint32_t* cCursor,
                                     std::int32_t* first, std::int32_t* least) const {
    // A negative index means the run has no engine data yet, so its start is worked out from how
    // far the cursor has moved in this batch plus the batch's place in the line. A batch that
    // starts at 5 with the cursor moved by 3 gives 8.
    if (*first < 0) {
        const std::int32_t done =
            cCursor && fEngineCBase ? static_cast<std::int32_t>(cCursor - fEngineCBase) : 0;
        *first = done + fEngineStart;
        *least = -1;
        if (*first < 0) {
            *first = 0;
            return;
        }
    }
    const auto size = static_cast<std::int64_t>(fLineGlyphMap.size());
    // The range would run past the glyph map, so it cannot be searched; 0 is reported as the least
    // character.
    if (static_cast<std::int64_t>(*first) + count > size) {
        *least = 0;
        return;
    }
    // Glyphs can stand in another order than their characters, so the whole range is searched.
    // With the map 0, 1, 3, 2, 4, a start of 2 and a count of 2, the answer is 2 and not the 3
    // found first.
    std::uint32_t smallest = 0x7FFFFFFF;
    for (std::int32_t i = *first; i < *first + count; ++i)
        smallest = std::min(smallest, fLineGlyphMap[static_cast<std::size_t>(i)]);
    *least = static_cast<std::int32_t>(smallest);
}

// Opens a run at the current pen position, so the pen must already stand behind everything written
// before. fRun is set as the last step; if the object cannot be created it keeps its former value
// and the callers give up.
bool ZNTE_WaxBuilder::CreateGlyphRun(double yOffset, VXClassID runClass) {
    InterfacePtr<IWaxRun> run(static_cast<IWaxRun*>(
        CreateObject(runClass, IID_IWAXRUN, GetObjectModelInstance())));
    if (!run) return false;
    run->SetVertical(fVertical ? 1 : 0);
    InterfacePtr<IWaxDrawingAttributes> drawing(run, IID_IWAXDRAWINGATTRIBUTES);
    if (drawing) {
        drawing->FillFromStyle(fHostStyle, fVertical ? 1 : 0);
        if (fSegmentScale != 1.0) drawing->SetHorizontalScale(fSegmentScale);
    }
    run->ApplyStyle(fHostStyle);
    run->SetX(fPenX);
    // A baseline shift of 3 on a glyph at y 0 places the run at -3, which is higher on the page.
    run->SetY(yOffset + BaselineOffset(fHostStyle));
    fRun = std::move(run);
    return true;
}

// Flushes what is pending, applies the position corrections and hands the run over. Without an
// open run it just returns the pen, so a second call in a row does no harm. With taken set, the
// caller receives the run after it has been attached.
double ZNTE_WaxBuilder::CloseRun(const std::vector<Cluster>* clusters, InterfacePtr<IWaxRun>* taken) {
    FlushGlyphs(clusters);
    if (!fRun || !fHostStyle) return fPenX;
    // A group aligns the runs it holds when it closes.
    if (ComposerKind() == 1 && !fCurrentGroup) AlignRunToCharacterAlignment(fRun.get(), CharacterAlignmentHeight());
    if (fInDropCap && fDropCapOffset != 0.0) PlaceDropCapRun(fRun.get());
    if (fCentringX != 0.0 || fCentringY != 0.0) {
        fRun->SetX(ToDouble(fRun->GetX()) - fCentringX);
        fRun->SetY(ToDouble(fRun->GetY()) - fCentringY);
    }
    // Attached after the corrections, because adorners hang their marks on the run here and need
    // its final place.
    AttachRun(fRun.get());
    if (taken) *taken = std::move(fRun);
    fRun.reset();
    return fPenX;
}

void ZNTE_WaxBuilder::AttachRun(IWaxRun* run) {
    // A group holds its runs until it closes; then its contexts' adorners run.
    if (fCurrentGroup) {
        AttachRunToGroup(run);
        return;
    }
    // Otherwise the run goes into the line; the context's adorners (kenten and ruby) then hang
    // their marks on it.
    if (fCollection) fCollection->Append(run);
    if (fContext) fContext->AdornWaxRun(ZNTE_EngineWaxRun(run));
}

double ZNTE_WaxBuilder::FinishRun() { return CloseRun(nullptr, nullptr); }

// Closes the run so that its last n + 1 pending glyphs form one cluster, and flags it. With 5
// pending and n = 1, three glyphs are flushed singly and two share a cluster; with n = 9 the five
// form it together. For composer kind 3 no cluster is built and the run is just flagged.
double ZNTE_WaxBuilder::FinishRunWithCluster(std::int32_t n) {
    if (fPending < 1) return FinishRun();
    InterfacePtr<IWaxRun> closed;
    if (ComposerKind() == 3) {
        CloseRun(nullptr, &closed);
    } else {
        // The last n + 1 pending glyphs are one cluster (never more than are pending).
        const std::int32_t k = std::clamp(n + 1, 1, fPending);
        fPending -= k;
        FlushGlyphs(nullptr);
        // The flush has moved the cursors to the first glyph of the cluster, so the x difference
        // below between records k and 0 is the cluster's width.
        fPending = k;
        InterfacePtr<IWaxGlyphData> data(fRun, IID_IWAXGLYPHDATA);
        const std::vector<Cluster> cluster{
            {fGlyphs ? fGlyphs[k].GetX() - fGlyphs[0].GetX() : 0.0,
             static_cast<std::uint32_t>(data ? data->GetGlyphCount() : 0),
             static_cast<std::uint32_t>(k)}};
        CloseRun(&cluster, &closed);
    }
    // The flag goes through the pointer CloseRun handed back, since fRun is empty by now.
    if (closed) closed->SetRunFlags(closed->GetRunFlags() | kClusterRunFlag);
    return fPenX;
}

// Writes a character that expands to several glyphs. Earlier glyphs are flushed first so that the
// cluster holds this character's glyphs alone. Fewer than two glyphs need no cluster and simply
// wait like ordinary ones.
bool ZNTE_WaxBuilder::WriteExpandedCharacter(TextRunPosition* position, std::int32_t glyphCount,
                                             bool mark) {
    const bool finished = FlushGlyphs(nullptr);
    if (glyphCount < 2) {
        fPending += std::max(glyphCount, 0);
    } else {
        fPending = glyphCount;
        InterfacePtr<IWaxGlyphData> data(fRun, IID_IWAXGLYPHDATA);
        // Read before the flush, because this is the index in the run that the first expanded
        // glyph will get.
        const std::int32_t firstGlyph = data ? data->GetGlyphCount() : 0;
        const std::vector<Cluster> cluster{
            {fGlyphs ? fGlyphs[glyphCount].GetX() - fGlyphs[0].GetX() : 0.0,
             static_cast<std::uint32_t>(firstGlyph), static_cast<std::uint32_t>(glyphCount)}};
        FlushGlyphs(&cluster);
        // An expansion over several text runs turns the glyphs of the runs set across the
        // run's orientation.
        TurnExpandedGlyphs(position, glyphCount, firstGlyph);
    }
    if (mark) MarkSpecialCharacter(true);
    return finished;
}

// --- tabs and tab leaders -----------------------------------------------------------------

namespace {

// Characters that leave no mark in a leader, such as the soft hyphen (00AD), the zero-width space
// (200B) and variation selectors.
bool IsIgnorableInLeader(std::uint32_t c) {
    switch (c) {
        case 0x0003: case 0x0007: case 0x00AD: case 0x200B: case 0x200C: case 0x200D: case 0x2063: case 0xFEFF:
            return true;
        default:
            return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_VARIATION_SELECTOR) != 0;
    }
}

bool IsBlankInLeader(std::uint32_t c) {
    // The ideographic space 3000 is white space in Unicode but is excluded here, so a leader made
    // of it is drawn as a leader.
    return c == 0x0008 || (c != 0x3000 && u_isUWhiteSpace(static_cast<UChar32>(c)));
}

// Reads as many characters as leaderLength says, so the lengths must already lie within the
// record's array; WritePendingTabs limits them beforehand.
bool SameLeader(const TE::TabStopRecord& a, const TE::TabStopRecord& b) {
    if (a.leaderLength != b.leaderLength) return false;
    for (std::int32_t i = 0; i < a.leaderLength; ++i)
        if (a.leader[i] != b.leader[i]) return false;
    return true;
}

std::int32_t LeaderLength(const TE::TabStopRecord& record) {
    return std::clamp(record.leaderLength, 0, TE::TabStopRecord::kMaxLeader);
}

}  // namespace

// A leader is empty when it has no characters or just blank and ignorable ones. One visible
// character is enough to make it drawn, wherever it stands.
bool ZNTE_WaxBuilder::IsLeaderEmpty(const TE::TabStopRecord& record) {
    const std::int32_t n = LeaderLength(record);
    for (std::int32_t i = 0; i < n; ++i) {
        const std::uint32_t c = record.leader[i];
        if (IsIgnorableInLeader(c)) {
            VX_ASSERT_AT(false, "ignoreable character in tab leader. Where did this come from?", "ZNTEWaxBuilder",
                         1099);
            continue;
        }
        if (!IsBlankInLeader(c)) return false;
    }
    return true;
}

void ZNTE_WaxBuilder::AppendTabSpace(IWaxGlyphData* data, double width) {
    // A tab without a leader is a single space glyph whose advance is the tab's own width,
    // whatever the font's space measures.
    data->AppendGlyph(fHostStyle ? fHostStyle->GetSpaceGlyph() : kNoGlyph, static_cast<float>(width), 0.0f);
    if (ComposerKind() == 3 && fEngineA && fEngineB && fEngineC) {
        InterfacePtr<IWaxRunEngineData> engine(fRun, IID_IWAXRUNENGINEDATA);
        if (engine) {
            std::int32_t first = engine->GetFirstEngineIndex();
            std::int32_t least = -1;
            FindEngineBase(data->GetGlyphCount(), fEngineC, &first, &least);
            engine->Receive(1, fEngineA, fEngineB, fEngineC, first, least);
        }
    }
}

// Writes the waiting tabs, putting neighbours with the same leader into one run. Tabs with the
// leaders ".", "." and none give two runs: the first two share one, and the third closes it and
// opens its own. Leader tabs first enter the run as clusters without glyphs; FinishTabRun fills in
// the glyphs once the full width is known. Returns true if a run was closed inside the loop.
bool ZNTE_WaxBuilder::WritePendingTabs(std::uint32_t count) {
    if (!fGlyphs || !fHostStyle || count == 0) {
        // Nothing to write the tabs with: their records are stepped over as the composition set them.
        if (fGlyphs && count) fPenX += fGlyphs[count].GetX() - fGlyphs[0].GetX();
        AdvanceCursors(static_cast<std::int32_t>(count));
        fPending = 0;
        fPendingTabs = 0;
        return false;
    }
    // Kept because finishing a run moves fGlyphs, while the loop goes on indexing from the first
    // waiting tab.
    const ShapedGlyph* base = fGlyphs;
    // The distance between the records' x and the pen. With the pen at 30 and a first record at
    // 20, d is 10 and a tab at x 50 stands at 60 on the line.
    const double d = fPenX - base[0].GetX();
    bool mirrored = false;
    double lineWidth = 0.0;
    if (IWaxLineDirection* shaping = ShapingData(); shaping && shaping->IsRightToLeft()) {
        mirrored = true;
        if (fSettings && fLine) {
            TE::Rect info;
            fSettings->GetLineInfo(&info, fLine->GetParcelKey().Get());
            lineWidth = info.right - info.left;
        }
    }
    TE::IWaxLine* waxLine = fHelper ? fHelper->GetWaxLine() : nullptr;
    bool closed = false;
    std::uint32_t inRun = 0;
    double accumulated = 0.0;
    TE::TabStopRecord previous;
    for (std::uint32_t i = 0; i < count; ++i) {
        const double xi = base[i].GetX();
        const double p = mirrored ? lineWidth - xi - d - 0.2 : d + xi;
        TE::TabStopRecord record;
        TabAligner::NextTabStopForWaxLine(&record, fSettings, waxLine, p);
        if (IsLeaderEmpty(record)) record.leaderLength = 0;
        // Limits the length before it is used to compare or copy characters of the record's fixed
        // array.
        record.leaderLength = LeaderLength(record);
        const double w = base[i + 1].GetX() - xi;
        const std::int32_t length = record.leaderLength;

        InterfacePtr<IWaxGlyphData> current(fRun, IID_IWAXGLYPHDATA);
        const bool keepsClusters = current && current->KeepsClusters();
        // A tab without width can join just a run without a leader. The last condition keeps tabs
        // without a leader out of a run that maps clusters, and leader tabs out of a run of plain
        // glyphs.
        const bool joins = fRun && length == previous.leaderLength &&
                           ((w <= 0.0 && length == 0) || (w > 0.0 && SameLeader(record, previous))) &&
                           keepsClusters == (length != 0);
        if (!joins) {
            if (fRun) {
                // The counts must be cut down to the tabs in this run. FinishTabRun moves the
                // cursors by that number, and with waiting tabs left in the count CloseRun would
                // flush and enter this method again. With inRun 0 the open run holds ordinary text
                // and is just closed.
                fPending = static_cast<std::int32_t>(inRun);
                fPendingTabs = inRun;
                if (inRun > 0) FinishTabRun(previous, accumulated);
                CloseRun(nullptr, nullptr);
                closed = true;
            }
            fPending = static_cast<std::int32_t>(count - i);
            fPendingTabs = count - i;
            inRun = 0;
            accumulated = 0.0;
            if (!CreateGlyphRun(0.0, kWaxGlyphRunClass)) break;
        }
        InterfacePtr<IWaxGlyphData> data(fRun, IID_IWAXGLYPHDATA);
        if (data) {
            if (length == 0 || w <= 0.0) AppendTabSpace(data.get(), w);
            else data->AppendCluster(w);
        }
        accumulated += w;
        previous = record;
        ++inRun;
    }
    // The last run is still unfinished after the loop, so its own number of tabs is set for the
    // final cursor step.
    fPending = static_cast<std::int32_t>(inRun);
    fPendingTabs = inRun;
    FinishTabRun(previous, accumulated);
    return closed;
}

// Ends a group of tabs in the open run: fills in the leader glyphs if there are any, then moves
// the pen by the tabs' width and the cursors by their number.
void ZNTE_WaxBuilder::FinishTabRun(const TE::TabStopRecord& record, double width) {
    InterfacePtr<IWaxGlyphData> data(fRun, IID_IWAXGLYPHDATA);
    const bool leader = data && data->KeepsClusters() && record.leaderLength > 0 && !IsLeaderEmpty(record);
    if (leader) WriteLeader(data.get(), record);
    fPenX += width;
    AdvanceCursors(fPending);
    // Cleared before CloseRun, whose flush would otherwise write the tab records a second time.
    fPending = 0;
    fPendingTabs = 0;
    // A leader run takes no further text and is closed at once. A run of plain tabs stays open,
    // and following glyphs can go on in it.
    if (leader) CloseRun(nullptr, nullptr);
}

// Needs at least one leader character, which FinishTabRun has checked. In a vertical composition
// the first character decides the orientation for the whole leader, and the run's own setting is
// changed to match at the end.
void ZNTE_WaxBuilder::WriteLeader(IWaxGlyphData* data, const TE::TabStopRecord& record) {
    bool vertical = false;
    if (fSettings && fSettings->fVertical && fHostStyle)
        vertical = TQ_CharUtils::IsFullWidth(record.leader[0], fHostStyle->GetFontScript(), false,
                                             fSettings->UseFullWidthForms(fStyle));
    WriteLeaderGlyphs(data, vertical, record.leaderLength, record.leader);
    if (ComposerKind() == 1) {
        SetJapaneseLeaderTransform(data, vertical, record.leader[0]);
    } else {
        VXMatrix matrix;
        fHostStyle->GetGlyphMatrix(matrix, vertical);
        data->SetRunTransform(matrix, 0.0, 0.0);
    }
    fRun->SetVertical(vertical ? 1 : 0);
}

void ZNTE_WaxBuilder::WriteLeaderGlyphs(IWaxGlyphData* data, bool vertical, std::int32_t length,
                                        const std::uint32_t* characters) {
    double total = 0.0;
    // The run holds a cluster for each of its tabs but no glyphs yet, so the sum of the cluster
    // widths is the space the leader has to fill.
    for (std::int32_t c = 0; c < data->GetClusterCount(); ++c) {
        VXReal width = 0.0;
        if (data->GetCluster(c, &width, nullptr, nullptr)) total += ToDouble(width);
    }
    std::vector<std::uint32_t> glyphs;
    std::vector<float> advances;
    const double a = MakeLeaderGlyphs(vertical, characters, length, &glyphs, &advances);
    double s = ToDouble(fRun->GetX());
    if (fLine && fSettings) {
        TE::Rect info;
        fSettings->GetLineInfo(&info, fLine->GetParcelKey().Get());
        // Turns the run's x into a distance from the parcel's left edge, the common origin for the
        // lines of the parcel.
        s += ToDouble(fLine->GetSegmentLeft(0)) - info.left;
    }
    // The lead-in reaches the next multiple of the pattern from the parcel's left edge, so that
    // the leaders of different lines line up.
    double r = 0.0;
    // With a pattern 10 wide and a leader starting at 23, q is 2.3 and the lead-in r is 10 - 3 =
    // 7, so whole copies begin at 30. A start of 20 needs no lead-in.
    if (s != 0.0 && a > 0.0) {
        const double q = s / a;
        const double f = q - std::trunc(q);
        if (f != 0.0) r = a - f * a;
    }
    FillLeader(r, glyphs, advances, data, total, a);
    AssignLeaderClusters(data);
}

// Turns the leader's characters into glyphs and advances, one of each per character, and returns
// the pattern's total width. The vectors are emptied first, so a missing style or font gives an
// empty pattern of width 0, which FillLeader replaces by a space.
double ZNTE_WaxBuilder::MakeLeaderGlyphs(bool vertical, const std::uint32_t* characters, std::int32_t length,
                                         std::vector<std::uint32_t>* glyphs, std::vector<float>* advances) {
    glyphs->clear();
    advances->clear();
    if (!fHostStyle) return 0.0;
    InterfacePtr<IHostFontInstance> font(fHostStyle->QueryFontInstance(vertical ? 1 : 0));
    if (!font) return 0.0;
    TE::IJustificationStyle* justification = fStyle ? fStyle->GetJustificationStyle() : nullptr;
    const double tracking = justification ? justification->GetTracking(vertical) : 0.0;
    double a = 0.0;
    for (std::int32_t i = 0; i < length; ++i) {
        std::uint32_t g = font->GetGlyphForChar(characters[i]);
        if (vertical) {
            // The vertical form the font gives the glyph ("vert"), when it has one.
            if (std::vector<std::uint32_t>* forms = font->GetGlyphValues(g, kVerticalFeature)) {
                if (forms->size() > 1) g = (*forms)[1];
                InterfacePtr<IHostFont> face(fHostStyle->QueryFont());
                if (face) face->FreeVector(forms);
            }
        }
        // Tracking is added to each glyph, so the pattern repeats at the same pitch as tracked
        // text.
        const float advance = static_cast<float>(ToDouble(font->GetGlyphWidth(g)) + tracking);
        glyphs->push_back(g);
        advances->push_back(advance);
        a += advance;
    }
    return a;
}

// Fills the tab with a lead-in, whole copies of the pattern and a partial copy, and makes the sum
// exact. Take glyphs 4 and 6 wide, r = 7 and a tab 49 wide: the lead-in uses the 6 and widens it
// to 7, which leaves 42; four copies take 40; the 4 does not fit into the remaining 2, so the last
// glyph is widened by 2.
void ZNTE_WaxBuilder::FillLeader(double r, const std::vector<std::uint32_t>& glyphs,
                                 const std::vector<float>& advances, IWaxGlyphData* data, double width, double a) {
    const std::uint32_t space = fHostStyle ? fHostStyle->GetSpaceGlyph() : kNoGlyph;
    constexpr double kFit = 0.1;
    const std::size_t count = glyphs.size();
    // A pattern that does not advance cannot fill the tab, and a tab wider than the copies the
    // run may hold gets no leader either: one space glyph as wide as the tab stands for it.
    const bool unusable = !(a > 0.0) || count == 0 || !std::isfinite(width) ||
                          (width > 0.0 && (width + 0.000488) / a > kMaxLeaderCopies);
    // Also true when not even the pattern's first glyph fits behind the lead-in; the tab is then a
    // plain space.
    if (width < 0.0 || unusable || advances[0] - (width - r) > kFit) {
        data->AppendGlyph(space, static_cast<float>(width), 0.0f);
        return;
    }
    const std::int32_t first = data->GetGlyphCount();
    if (r > 0.0) {
        double taken = 0.0;
        std::size_t k = count;
        // The lead-in is taken from the pattern's end backwards, so that it reads as the tail of a
        // copy and runs on into the first whole one.
        while (k > 0 && r - taken > kFit && taken + advances[k - 1] <= r + kFit) {
            taken += advances[k - 1];
            --k;
        }
        if (k < count) {
            for (std::size_t j = k; j < count; ++j) data->AppendGlyph(glyphs[j], advances[j], 0.0f);
            // The rest of the lead-in goes in front of its first glyph: advance and offset grow by
            // the same amount, which keeps the following glyphs on the common grid.
            if (r - taken != 0.0) {
                const float more = static_cast<float>(r - taken);
                data->SetAdvance(first, data->GetAdvance(first) + more);
                data->SetOffset(first, data->GetOffset(first) + more);
            }
        } else {
            data->AppendGlyph(space, static_cast<float>(r), 0.0f);
        }
        width -= r;
    }
    // The small addition lets a width that rounding left just short of a whole number of copies
    // still count as that number.
    const auto copies = static_cast<std::int64_t>(std::trunc((width + 0.000488) / a));
    for (std::int64_t c = 0; c < copies; ++c)
        for (std::size_t j = 0; j < count; ++j) data->AppendGlyph(glyphs[j], advances[j], 0.0f);
    double done = static_cast<double>(copies) * a;
    for (std::size_t j = 0; j < count && width - done > kFit && done + advances[j] <= width + kFit; ++j) {
        data->AppendGlyph(glyphs[j], advances[j], 0.0f);
        done += advances[j];
    }
    // Nothing was written at all, so one space takes the full width.
    if (data->GetGlyphCount() == first) {
        data->AppendGlyph(space, static_cast<float>(width), 0.0f);
    } else if (done != width) {
        // The run is exactly as wide as its tabs.
        const std::int32_t last = data->GetGlyphCount() - 1;
        // The difference can be negative too, when the tolerance let the copies run slightly over;
        // the last glyph is then narrowed.
        data->SetAdvance(last, data->GetAdvance(last) + static_cast<float>(width - done));
    }
}

// Shares the leader's glyphs out among the tabs of the run, in order and without overlap. For two
// tabs 20 wide and five glyphs of 8, the first tab takes three glyphs, since the third has its
// middle exactly at 20, and the second tab gets the other two.
void ZNTE_WaxBuilder::AssignLeaderClusters(IWaxGlyphData* data) {
    const std::int32_t clusters = data->GetClusterCount();
    const std::int32_t glyphs = data->GetGlyphCount();
    std::int32_t g = 0;
    double sum = 0.0;
    double end = 0.0;
    for (std::int32_t c = 0; c < clusters; ++c) {
        VXReal width = 0.0;
        data->GetCluster(c, &width, nullptr, nullptr);
        // Both end and sum run on from the start of the run and are not reset per tab, so an
        // overhang in one tab is taken off the next.
        end += ToDouble(width);
        const std::int32_t first = g;
        if (c == clusters - 1) {
            // The last tab takes whatever is left, so rounding cannot leave a glyph without a
            // cluster.
            g = glyphs;
        } else {
            while (g < glyphs) {
                if (glyphs - g <= clusters - c) {
                    // As many glyphs as clusters remain: each glyph closes a cluster.
                    sum += data->GetAdvance(g++);
                    break;
                }
                const double advance = data->GetAdvance(g);
                if (sum + advance > end + kFitTolerance && sum + advance * 0.5 > end + kFitTolerance) {
                    break;  // a glyph mostly beyond the cluster's end goes to the next one
                }
                sum += advance;
                ++g;
                if (sum >= end - 0.000488) break;
            }
        }
        if (g > first) data->MapCluster(c, first, g - first);
    }
}

// Holds the tab back instead of writing it, because neighbouring tabs may share one run. The next
// glyph, line end or flush writes the waiting ones.
bool ZNTE_WaxBuilder::WriteTab() {
    bool finished = false;
    // Ordinary glyphs stand before this tab and have to reach the run first. More pending records
    // than tabs means that some of them are glyphs.
    if (fPending > static_cast<std::int32_t>(fPendingTabs)) finished = FlushGlyphs(nullptr);
    ++fPendingTabs;
    ++fPending;
    return finished;
}

// Writes a tab at once, without waiting for neighbours. Its leader comes from the last tab stop of
// the composition style and is not looked up by position; without tab stops it has none.
bool ZNTE_WaxBuilder::WriteSpecialTab() {
    const bool finished = FlushGlyphs(nullptr);
    if (!fGlyphs) {
        ++fPending;
        return finished;
    }
    const double w = fGlyphs[1].GetX() - fGlyphs[0].GetX();
    TE::TabStopRecord record;
    record.leaderLength = 0;
    if (TE::ICompositionStyle* composition = fSettings ? fSettings->fCompositionStyle : nullptr) {
        const std::int32_t stops = composition->GetTabStopCount();
        if (stops > 0) record = composition->GetTabStop(stops - 1);
    }
    record.leaderLength = LeaderLength(record);
    const bool visible = record.leaderLength > 0 && !IsLeaderEmpty(record);
    if (!visible || w <= 0.0) {
        InterfacePtr<IWaxGlyphData> current(fRun, IID_IWAXGLYPHDATA);
        // A run that maps clusters cannot take the plain space glyph appended below, so a new run
        // is opened for it.
        if (current && current->KeepsClusters()) CloseRun(nullptr, nullptr);
        fPending = 1;
        if (!fRun && !CreateGlyphRun(0.0, kWaxGlyphRunClass)) return finished;
        if (InterfacePtr<IWaxGlyphData> data(fRun, IID_IWAXGLYPHDATA); data) AppendTabSpace(data.get(), w);
        AdvanceCursors(1);
        fPending = 0;
        fPenX += w;
        return finished;
    }
    // A leader needs a run of its own. The tab becomes pending after this call and not before, as
    // CloseRun would otherwise flush its record as a glyph.
    CloseRun(nullptr, nullptr);
    fPending = 1;
    if (!fRun && !CreateGlyphRun(0.0, kWaxGlyphRunClass)) return finished;
    if (InterfacePtr<IWaxGlyphData> data(fRun, IID_IWAXGLYPHDATA); data) data->AppendCluster(w);
    FinishTabRun(record, w);
    return finished;
}


void ZNTE_WaxBuilder::SetDropCap(double offset, double scale, bool axis) {
    fDropCapOffset = offset;
    fDropCapScale = scale;
    fDropCapShift = 0.0;
    fDropCapAxis = axis;
}

// The offsets are subtracted from a run's position in CloseRun and stay in force until they are
// set to 0 again.
void ZNTE_WaxBuilder::SetDropCapCentring(double dx, double dy) {
    fCentringX = dx;
    fCentringY = dy;
}

// --- whole lines ---------------------------------------------------------------------------

TE::IWaxLine* ZNTE_WaxBuilder::WriteEmptyParagraphLine(LineRecord* record) {
    // Writes the line of an empty paragraph straight into the helper's wax line, without Begin and
    // End: one run holding one invisible glyph as wide as a space. If the record, the host line or
    // the style is missing, the line comes back unfilled.
    TE::IWaxLine* line = fHelper ? fHelper->GetWaxLine() : nullptr;
    ::IWaxLine* host = ZNTE_GetHostWaxLine(line);
    TE::IComposeScanner* scanner = fHelper ? fHelper->GetComposeScanner() : nullptr;
    TE::IDrawingStyle* style =
        scanner ? scanner->GetDrawingStyle(fHelper->GetRebuildStart(), 0, 0) : nullptr;
    IDrawingStyleAttributes* hostStyle = ZNTE_HostStyleOf(style);
    if (!record || !host || !hostStyle) return line;

    record->fSegmentIndex = 0;
    double x = LineRecord::LeftOffset(record, 0);
    std::uint32_t alignment = fSettings ? fSettings->fLastLineAlignment : 0;
    if (alignment == 7 || alignment == 8) {
        // Towards or away from the spine, by the side of the page the parcel lies on.
        const std::uint32_t side = fHelper->GetPageSide(record->fParcelId);
        // On side 0 alignment 7 becomes 2 and alignment 8 becomes 0; on the other side they change
        // places. The code below then handles just 1 and 2, and other values stay at the left
        // offset.
        if (side == 0) alignment = alignment == 7 ? 2 : 0;
        else alignment = alignment == 7 ? 0 : 2;
    }
    const double width =
        record->fSegmentCount > 0 && record->Segments() ? record->Segments()[0].width : 0.0;
    // With a left offset of 10 and a segment 100 wide, x becomes 60 for alignment 1 and 110 for
    // alignment 2.
    if (alignment == 1) x += width * 0.5;
    else if (alignment == 2) x += width;

    InterfacePtr<IWaxRun> run(static_cast<IWaxRun*>(
        CreateObject(kWaxGlyphRunClass, IID_IWAXRUN, GetObjectModelInstance())));
    if (!run) return line;
    const double space = style->GetSpaceWidth();
    run->SetVertical(0);
    run->SetY(BaselineOffset(hostStyle));
    if (InterfacePtr<IWaxDrawingAttributes> drawing(run, IID_IWAXDRAWINGATTRIBUTES); drawing)
        drawing->FillFromStyle(hostStyle, 0);
    run->ApplyStyle(hostStyle);
    if (InterfacePtr<IWaxGlyphData> data(run, IID_IWAXGLYPHDATA); data)
        data->AppendGlyph(kNoGlyph, static_cast<float>(space), 0.0f);
    if (record->fRightToLeft) {
        // Right to left the run has to end at x, so it starts one space width earlier: 105 instead
        // of 110 for a space 5 wide.
        x -= space;
        InterfacePtr<IWaxLineDirection> shaping(host, IID_IWAXLINEDIRECTION);
        if (shaping) shaping->RecordReverse(1, 0);
    }
    run->SetX(x);
    if (InterfacePtr<IWaxRunCollection> runs(host, IID_IWAXRUNCOLLECTION); runs) {
        runs->Append(run.get());
        runs->Finish();
    }
    // Runs after the run is in the collection, because FinishLine looks up the line's first run
    // there.
    FinishLine(line, record, false);
    UpdateRunsForParcel(line, &record->fParcelKey);
    return line;
}

void ZNTE_WaxBuilder::AddRules(TE::IWaxLine* line, LineRecord* record, std::int32_t mode, double width) {
    TE::ICompositionStyle* composition = fSettings ? fSettings->fCompositionStyle : nullptr;
    if (!record || !composition) return;
    const std::uint32_t m = static_cast<std::uint32_t>(mode);
    if (record->fLineNumber == 1 && composition->GetParagraphRuleMode(true) == m)
        AddRuleAdornment(line, record, composition, true, mode, width);
    if (record->fLastLine && composition->GetParagraphRuleMode(false) == m)
        AddRuleAdornment(line, record, composition, false, mode, width);
}

void ZNTE_WaxBuilder::FinishSegment(TE::IWaxLine* line, LineRecord* record, double width) {
    AddRules(line, record, 1, width);
    AddParagraphAdornments(line, record, 1, width, false);
}

void ZNTE_WaxBuilder::FinishLine(TE::IWaxLine* line, LineRecord* record, bool firstRunIsTateChuYoko) {
    if (!record) return;
    double width = 0.0;
    // Adds up the segments without the gaps between them: 120 and 80 give 200. A record without
    // segments leaves the width at 0.
    for (std::int16_t i = 0; record->Segments() && i < record->fSegmentCount; ++i) width += record->Segments()[i].width;
    AddRules(line, record, 0, width);
    if (record->fTabOverflow) {
        InterfacePtr<IWaxRunCollection> runs(ZNTE_GetHostWaxLine(line), IID_IWAXRUNCOLLECTION);
        IWaxRun* first = runs ? runs->GetRun(0) : nullptr;
        // The mark is written once; a value already on the run is left as it is.
        if (first && !first->HasValue(kWaxRunTabOverflowKey))
            first->SetValue(kWaxRunTabOverflowKey, kTabOverflowValue);
    }
    if (fSettings && fSettings->fBNType != 0 && fComposer) {
        // The bullet's layout and runs belong to the composer, so this step needs it alive; an
        // empty layout has nothing to attach.
        TQ_GlyphLayout* bullet = fComposer->BulletLayout();
        if (bullet && bullet->EndIndex() > 0)
            AddRunAdornments(line, record, bullet, fComposer->BulletRuns(), fSettings->fBNTextOffset,
                             firstRunIsTateChuYoko);
    }
    AddParagraphAdornments(line, record, 0, width, true);
}

// A parcel that keeps its runs up to date (a value other than 0) has each run of the line, in
// the line's order, updated.
void ZNTE_WaxBuilder::UpdateRunsForParcel(TE::IWaxLine* line, const std::uint32_t* parcelKey) {
    // The parcel is instantiated from the request's database, so without a request there is
    // nothing to update.
    IDataBase* database = fRequest ? fRequest->GetDataBase() : nullptr;
    if (!parcelKey || !database) return;
    InterfacePtr<IParcelRunUpdate> parcel(database->Instantiate(*parcelKey, IID_IPARCELRUNUPDATE));
    if (!parcel || parcel->GetValue() == 0) return;
    InterfacePtr<IWaxRunCollection> runs(ZNTE_GetHostWaxLine(line), IID_IWAXRUNCOLLECTION);
    for (std::int32_t i = 0; runs && i < runs->Count(); ++i) {
        if (InterfacePtr<IWaxRunUpdate> update(runs->GetRun(i), IID_IWAXRUNUPDATE); update) update->Update();
    }
}
