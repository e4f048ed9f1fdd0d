// The wax builder's groups: tate-chu-yoko groups (a few horizontal characters standing upright
// in a vertical line) and warichu (a note set in small lines inside one main line: a set holding
// lines). The contexts open and close them around their children's writing; the runs closed
// meanwhile are held by the group and, when it closes, placed inside a host group run that goes
// into the wax line (a line into its set).
#include "znte/ZNTEWaxBuilder.h"

#include "ITextAttributes.h"
#include "IWaxLine.h"
#include "TEDrawingStyle.h"
#include "VXAssert.h"
#include "VXObjectModel.h"
#include "composer/TQGlobals.h"
#include "japanese/CJKGlyphMetrics.h"
#include "node/ContextBaseText.h"
#include "znte/ZNTEDrawingStyle.h"
#include "znte/ZNTEWaxGroup.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kEmTolerance = 1e-08;
constexpr std::uint32_t kParagraphEndGlyph = 0xFFFFFFFF;  // the paragraph end, drawn as no glyph
constexpr std::uint32_t kAlignedRunFlag = 4;      // the run is aligned by the character alignment
constexpr double kTateChuYokoTurn = -90.0;          // degrees: the group's x axis runs down the line

VXClassID GroupRunClass(std::uint32_t kind) {
    switch (kind) {
    case ZNTE_WaxGroup::kWarichuSet: return kWaxWarichuSetClass;
    case ZNTE_WaxGroup::kWarichuLine: return kWaxWarichuLineClass;
    default: return kWaxTateChuYokoClass;
    }
}

void MarkAligned(IWaxRun* run) {
    InterfacePtr<IWaxRunFlags> flags(run, IID_IWAXRUNFLAGS);
    if (flags) flags->Set(flags->Get() | kAlignedRunFlag);
}

bool IsInlineObjectRun(IWaxRun* run) {
    InterfacePtr<IVXUnknown> object(run, IID_IWAXRUNOBJECT);
    return object != nullptr;
}

void Adorn(ComposeContext* context, IWaxRun* run, const ZNTE_WaxGroup::StyleRecord* record) {
    if (!context) return;
    auto* leaf = dynamic_cast<Context_BaseText*>(context);
    if (leaf && record && record->endRun > 0) {
        int32_t first = static_cast<int32_t>(record->firstRun);
        leaf->ApplyAdorners(ZNTE_EngineWaxRun(run), record->lineStart, &first, static_cast<int32_t>(record->endRun));
    } else {
        context->AdornWaxRun(ZNTE_EngineWaxRun(run));
    }
}

}  // namespace

double ZNTE_WaxBuilder::LineHeight() const { return fLine ? ToDouble(fLine->GetExtentStart()) : 0.0; }

void ZNTE_WaxBuilder::OpenGroup(std::uint32_t kind, double akiBefore, double a, double b) {
    if (kind == ZNTE_WaxGroup::kTateChuYoko) {
        ZNTE_WaxGroup* group = CreateGroup(kind);
        if (!group) return;
        if (akiBefore != 0.0) group->startX += akiBefore;
        group->a = a;
        group->b = b;
        fInTateChuYoko = true;
        return;
    }
    if (kind != ZNTE_WaxGroup::kWarichuSet && kind != ZNTE_WaxGroup::kWarichuLine) return;
    if (kind == ZNTE_WaxGroup::kWarichuSet || !fCurrentSet) {
        ZNTE_WaxGroup* set = CreateGroup(ZNTE_WaxGroup::kWarichuSet);
        if (!set) return;
        InterfacePtr<IWaxRunCollection> collection(set->groupRun.get(), IID_IWAXRUNCOLLECTION);
        if (collection) collection->SetSwitch(1);
    }
    if (!CreateGroup(ZNTE_WaxGroup::kWarichuLine)) return;
    if (kind == ZNTE_WaxGroup::kWarichuSet) fInWarichuSet = true;
    else if (fCurrentSet) fPenX = fCurrentSet->startX;  // every small line starts where its set does
}

ZNTE_WaxGroup* ZNTE_WaxBuilder::CreateGroup(std::uint32_t kind) {
    InterfacePtr<IWaxRun> run(static_cast<IWaxRun*>(CreateObject(GroupRunClass(kind), IID_IWAXRUN, GetObjectModelInstance())));
    if (!run) return nullptr;
    run->SetVertical(fVertical ? 1 : 0);
    run->SetX(fPenX);
    run->SetY(0.0);
    InterfacePtr<IWaxRunCollection> collection(run.get(), IID_IWAXRUNCOLLECTION);
    if (collection) collection->SetOwner(fLine);
    auto group = std::make_unique<ZNTE_WaxGroup>();
    group->kind = kind;
    group->groupRun = std::move(run);
    group->startX = kind == ZNTE_WaxGroup::kWarichuLine && fCurrentSet ? fCurrentSet->startX : fPenX;
    ZNTE_WaxGroup* raw = group.get();
    fGroups.push_back(std::move(group));
    fCurrentGroup = raw;
    if (kind == ZNTE_WaxGroup::kWarichuSet) {
        fSets.push_back(raw);
        fCurrentSet = raw;
    }
    return raw;
}

void ZNTE_WaxBuilder::CloseGroup(std::uint32_t kind) {
    if (kind == ZNTE_WaxGroup::kTateChuYoko) {
        if (fCurrentGroup) CloseGroups(false);
        fInTateChuYoko = false;
    } else if ((kind == ZNTE_WaxGroup::kWarichuSet || kind == ZNTE_WaxGroup::kWarichuLine) && fCurrentGroup &&
               (fCurrentGroup->kind == ZNTE_WaxGroup::kWarichuSet || fCurrentGroup->kind == ZNTE_WaxGroup::kWarichuLine)) {
        CloseGroups(kind == ZNTE_WaxGroup::kWarichuSet);
        if (kind == ZNTE_WaxGroup::kWarichuSet) fInWarichuSet = false;
    }
    fEndsLine = false;
}

void ZNTE_WaxBuilder::AttachRunToGroup(IWaxRun* run) {
    ZNTE_WaxGroup& group = *fCurrentGroup;
    group.AddRun(run, fContext);
    InterfacePtr<IWaxGlyphData> data(run, IID_IWAXGLYPHDATA);
    if (data) group.width += ToDouble(data->GetTotalWidth());
    if (fStyle) {
        const bool vertical = run->IsVertical() != 0;
        const double t = fStyle->GetEmBoxStart(vertical, false);
        const double b = fStyle->GetEmBoxEnd(vertical, false);
        if ((t < group.emStart - kEmTolerance || b > group.emEnd + kEmTolerance) &&
            b - t > group.emEnd - group.emStart + kEmTolerance) {
            group.emStart = t;
            group.emEnd = b;
        }
        group.emHeight = std::max(group.emHeight, group.emEnd - group.emStart);
    }
    // Every run keeps its style (a set takes its facet from its first line's first run); the line
    // range for the adorners comes from the text leaf that wrote it.
    ZNTE_WaxGroup::StyleRecord record;
    if (fHostStyle) {
        fHostStyle->AddRef();
        record.style.reset(fHostStyle);
    }
    if (auto* leaf = dynamic_cast<Context_BaseText*>(fContext))
        leaf->GetLineRange(&record.lineStart, &record.firstRun, &record.endRun);
    group.records.push_back(std::move(record));
}

void ZNTE_WaxBuilder::CloseGroups(bool all) {
    do {
        ZNTE_WaxGroup* group = fCurrentGroup;
        if (!group) break;
        switch (group->kind) {
        case ZNTE_WaxGroup::kTateChuYoko: FinishTateChuYokoGroup(*group); break;
        case ZNTE_WaxGroup::kWarichuLine: FinishWarichuLine(*group, fCurrentSet); break;
        case ZNTE_WaxGroup::kWarichuSet:
            FinishWarichuSet(*group);
            if (!fSets.empty()) fSets.pop_back();
            fCurrentSet = fSets.empty() ? nullptr : fSets.back();
            break;
        default: break;
        }
        fGroups.pop_back();
        fCurrentGroup = fGroups.empty() ? nullptr : fGroups.back().get();
    } while (all && fCurrentGroup);
}

// The runs stand upright in the vertical line: the group run turns them by -90 degrees and
// centres them across the line by their width (a paragraph end's advance left out).
void ZNTE_WaxBuilder::FinishTateChuYokoGroup(ZNTE_WaxGroup& group) {
    InterfacePtr<IWaxRunCollection> collection(group.groupRun.get(), IID_IWAXRUNCOLLECTION);
    double trailing = 0.0;
    const size_t n = group.runs.size();
    for (size_t i = 0; i < n; ++i) {
        IWaxRun* run = group.runs[i].get();
        if (i + 1 == n && fLastLine && fLastSegment && fEndsLine) {
            InterfacePtr<IWaxGlyphData> data(run, IID_IWAXGLYPHDATA);
            // A run without glyphs has no last glyph to read.
            if (data && data->GetGlyphCount() > 0 && data->GetGlyph(data->GetGlyphCount() - 1) == kParagraphEndGlyph)
                trailing = data->GetAdvance(data->GetGlyphCount() - 1);
        }
        if (ComposerKind() == 1) MarkAligned(run);
        if (fStyle) {
            const double s = ComputeCharAlignmentOffset(fStyle, run->IsVertical() != 0, fInDropCap, group.emHeight,
                                                        fExtent1, fExtent2);
            if (!IsInlineObjectRun(run)) run->SetY(ToDouble(run->GetY()) + s);
        }
        run->SetX(ToDouble(run->GetX()) - group.startX);
        if (collection) collection->Append(run);
        Adorn(group.contexts[i], run, i < group.records.size() ? &group.records[i] : nullptr);
    }
    group.runs.clear();
    group.contexts.clear();
    group.records.clear();
    const double h = LineHeight();
    VXMatrix matrix;
    matrix.Rotate(kTateChuYokoTurn);
    matrix.Translate(group.emHeight + group.startX - group.a, ((group.width - trailing) - h) * 0.5 - group.b);
    group.groupRun->SetMatrix(matrix);
    if (fCollection) fCollection->Append(group.groupRun.get());
}

// A small line's runs move into the line run, aligned across it; the line takes its place in
// its set, below the lines before it.
void ZNTE_WaxBuilder::FinishWarichuLine(ZNTE_WaxGroup& line, ZNTE_WaxGroup* set) {
    if (set && !set->setStyle) {
        for (ZNTE_WaxGroup::StyleRecord& r : line.records) {
            if (!r.style) continue;
            r.style->AddRef();
            set->setStyle.reset(r.style.get());
            break;
        }
    }
    const double y0 = line.runs.empty() ? 0.0 : ToDouble(line.runs.front()->GetY());
    const double m = line.runs.empty() ? 0.0 : line.emHeight;
    InterfacePtr<IWaxRunCollection> collection(line.groupRun.get(), IID_IWAXRUNCOLLECTION);
    for (size_t i = 0; i < line.runs.size(); ++i) {
        IWaxRun* run = line.runs[i].get();
        run->SetX(ToDouble(run->GetX()) - line.startX);
        if (ComposerKind() == 1) MarkAligned(run);
        const ZNTE_WaxGroup::StyleRecord* record = i < line.records.size() ? &line.records[i] : nullptr;
        double s = 0.0;
        // A run without its style record is placed by its own y alone.
        if (record && record->style) {
            ZNTE_DrawingStyle style(record->style.get(), true);
            s = ComputeCharAlignmentOffset(&style, run->IsVertical() != 0, fInDropCap, m, fExtent1, fExtent2);
        }
        if (!IsInlineObjectRun(run)) run->SetY((ToDouble(run->GetY()) - y0) + s);
        if (collection) collection->Append(run);
        Adorn(line.contexts[i], run, record);
    }
    line.runs.clear();
    line.contexts.clear();
    line.records.clear();
    if (!set) return;
    line.groupRun->SetX(line.startX - set->startX);
    line.groupRun->SetY(y0);
    set->lineHeights.push_back(m);
    set->emHeight += m;
    set->width = std::max(set->width, line.width);
    set->AddRun(line.groupRun.get(), fContext);
}

// The set's lines stack across the main line, centred on it, with the facet's gap between them.
void ZNTE_WaxBuilder::FinishWarichuSet(ZNTE_WaxGroup& set) {
    double gap = 0.0;
    double count = 0.0;
    if (set.setStyle) {
        InterfacePtr<IWarichuAttributes> facet(set.setStyle.get(), IID_IWARICHUATTRIBUTES);
        if (facet) {
            gap = ToDouble(facet->GetLineGap());
            count = facet->GetLineCount();
        }
    }
    const double n = static_cast<double>(set.lineHeights.size());
    double total = set.emHeight;
    // Without its facet the set stacks the lines it received; a count of 0 or less is no count.
    if (count < 1.0) count = n;
    if (n > 0.0 && n != count) total = total / n * count;
    total = (count - 1.0) * gap + total;
    const double h = LineHeight();
    double y = (total * 0.5 - h * 0.5) - total;
    InterfacePtr<IWaxRunCollection> collection(set.groupRun.get(), IID_IWAXRUNCOLLECTION);
    const double firstHeight = set.lineHeights.empty() ? 1.0 : set.lineHeights.front();
    for (size_t i = 0; i < set.runs.size(); ++i) {
        IWaxRun* lineRun = set.runs[i].get();
        InterfacePtr<IWaxRunCollection> lineRuns(lineRun, IID_IWAXRUNCOLLECTION);
        if (!lineRuns || lineRuns->Count() == 0) {
            y += firstHeight;
            continue;
        }
        y += i < set.lineHeights.size() ? set.lineHeights[i] : firstHeight;
        lineRun->SetY(ToDouble(lineRun->GetY()) + y);
        if (collection) collection->Append(lineRun);
        if (gap != 0.0) y += gap;
    }
    set.runs.clear();
    set.contexts.clear();
    set.groupRun->SetX(set.startX);
    set.groupRun->SetY(0.0);
    if (fCollection) fCollection->Append(set.groupRun.get());
    set.setStyle.reset();
    fPenX = set.startX + set.width;
}
