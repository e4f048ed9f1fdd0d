/*
 * Runs the conversion steps that a document's saved data version calls for when the host sends its
 * conversion signal. Respond keeps the database in fDataBase while it runs, and the steps read it
 * from there, so they work only inside that call. The story step visits each text model and adds
 * the table strand where it is missing. The tab step first decides for all styles at once
 * (StylesToExtend), then walks every story run by run (ConvertStoryTabs) and, at each tab that
 * takes part, measures the line and adds a stop behind it (ConvertTab, RightIndentStop).
 */
#include "plugin/TQPhase2Conversion.h"

#include "ICompositionUtils.h"
#include "IComposeScanner.h"
#include "IBulletNumbering.h"
#include "IDataBase.h"
#include "IParagraphStyles.h"
#include "VXObjectModel.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "VXAssert.h"
#include "VXImplementationIDs.h"
#include "plugin/TQFactory.h"
#include "plugin/TQRegistrations.h"
#include "plugin/TQResponders.h"

#include <algorithm>
#include <utility>

namespace {

// Clears the conversion's per-document fields when the respond call ends, however it ends.
template <class T>
class FieldScope {
public:
    // The destructor sets the field to T(), not to the value it had before, so two scopes on one
    // field must not nest: the inner one would leave the outer one's field null.
    FieldScope(T& field, T value) : fField(field) { fField = value; }
    ~FieldScope() { fField = T(); }
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

private:
    T& fField;
};

}  // namespace

TQPhase2Conversion::TQPhase2Conversion(IVXUnknown* boss)
    : CResponder(boss), fLefts(4), fWidths(4), fCounts(4) {}

void TQPhase2Conversion::Respond(ISignalManager* signalManager) {
    InterfacePtr<IConversionSignal> conversion(signalManager, IID_ICONVERSIONSIGNAL);
    if (!conversion || !conversion->GetDataBase()) return;
    DataVersion saved;
    // Data without a saved version counts as older than 4.0 for the story and tab steps, but never
    // gets the root update. For example, 3.0 runs stories and tabs, 4.1 runs the root update and
    // tabs, 5.0 runs tabs only, and 6.1 runs none of them.
    const bool hasVersion = conversion->GetSavedVersion(kDataID, &saved) != 0;
    // A conversion to any other target version is left alone, before progress steps are announced
    // or anything is changed.
    if (!(conversion->GetTargetVersion() == kCurrentVersion)) return;
    FieldScope<IDataBase*> database(fDataBase, conversion->GetDataBase());
    signalManager->AddProgressSteps(kProgressSteps);

    if (!hasVersion || saved < DataVersion{4, 0}) {
        ConvertStories();
        conversion->ReportConverted(kLegacyDropCapClass);
    }
    if (hasVersion && !(saved < DataVersion{4, 0}) && saved < DataVersion{4, 3}) {
        InterfacePtr<IDocumentUpdate> root(fDataBase->Instantiate(fDataBase->GetRootUID(), IID_IDOCUMENTUPDATE));
        if (root) root->Update(0);
    }
    if (!hasVersion || saved < kCurrentVersion) ConvertRightIndentTabs();
}

void TQPhase2Conversion::ConvertStories() {
    InterfacePtr<IStoryList> stories(fDataBase->Instantiate(fDataBase->GetRootUID(), IID_ISTORYLIST));
    if (!stories) return;
    for (int32_t n = 0; n < stories->GetStoryCount(); ++n) {
        InterfacePtr<IVXUnknown> model(fDataBase->Instantiate(stories->GetNthStoryUID(n), IID_ITEXTMODEL));
        if (!model) continue;
        // fTextModel borrows from the model pointer of this pass; the scope is declared after it
        // and so clears the field before the model is released.
        FieldScope<IVXUnknown*> current(fTextModel, model.get());
        ConvertStory();
    }
}

void TQPhase2Conversion::ConvertStory() {
    // The cast relies on ConvertStories having asked for the object by IID_ITEXTMODEL.
    auto* text = static_cast<ITextModel*>(fTextModel);
    // Legacy drop caps are owned items of their own class.
    InterfacePtr<IPageUtils> owned(static_cast<IPageUtils*>(UtilsBoss::QueryUtils(IID_IPAGEUTILS)));
    if (owned) {
        std::vector<OwnedItemInfo> items;
        owned->GetOwnedItems(text, 0, text->GetLength(), items);
        for (const OwnedItemInfo& item : items) {
            if (item.fKind != kLegacyDropCapClass) continue;
            VX_ASSERT(false, "TQPhase2Conversion::ConvertLegacyDropCap: not built yet");
            break;
        }
    }
    // A story that already has the strand is left as it is, so running this step again adds no
    // second one.
    InterfacePtr<IVXUnknown> strand(text->QueryStrand(kTQTableStrandClass, IID_IBOSS));
    if (!strand) AddTQTableStrandCmd(text);
}

namespace {

// The leader length of a table's last stop; -1 without stops.
int32_t LastLeaderLength(const TabStopTable& stops) {
    return stops.Length() == 0 ? -1 : stops.At(stops.Length() - 1).GetLeaderLength();
}

// An object without the tab-stop interface counts like a table without stops: -1, which fails the
// callers' "> 0" tests.
int32_t LastLeaderLength(IVXUnknown* tabStopAttribute) {
    InterfacePtr<ITabStopAttribute> attribute(tabStopAttribute, IID_ITABSTOPATTRIBUTE);
    return attribute ? LastLeaderLength(attribute->GetTabStops()) : -1;
}

}  // namespace

void TQPhase2Conversion::ConvertRightIndentTabs() {
    InterfacePtr<IParagraphStyleTable> table(fDataBase->Instantiate(fDataBase->GetRootUID(), IID_IPARAGRAPHSTYLETABLE));
    InterfacePtr<IStoryList> stories(fDataBase->Instantiate(fDataBase->GetRootUID(), IID_ISTORYLIST));
    if (!table || !stories) return;
    // A negative count is raised to 0 first; cast to size_t as it is, it would ask for a huge
    // list.
    std::vector<StyleInfo> styles(static_cast<size_t>(std::max(table->GetStyleCount(), 0)));
    for (size_t i = 0; i < styles.size(); ++i) {
        InterfacePtr<IParagraphStyle> style(
            static_cast<IParagraphStyle*>(table->QueryNthStyle(static_cast<int32_t>(i), IID_IPARAGRAPHSTYLE)));
        // A style that can't be had keeps its slot with the default values (no base, no leader),
        // because basedOn and the paragraphs' style numbers index this list by position.
        if (!style) continue;
        InterfacePtr<IVXUnknown> own(style->QueryOwnTabStops());
        styles[i] = StyleInfo{style->GetBasedOn(), style->IsRootStyle() != 0, LastLeaderLength(own.get())};
    }
    const std::vector<bool> extended = StylesToExtend(styles);
    for (int32_t n = 0; n < stories->GetStoryCount(); ++n) {
        const VXUID uid = stories->GetNthStoryUID(n);
        InterfacePtr<IStoryWaxData> wax(fDataBase->Instantiate(uid, IID_ISTORYWAXDATA));
        InterfacePtr<IStoryParagraphs> paragraphs(fDataBase->Instantiate(uid, IID_ISTORYPARAGRAPHS));
        InterfacePtr<ITextModel> text(fDataBase->Instantiate(uid, IID_ITEXTMODEL));
        if (!wax || !paragraphs || !text) continue;
        // The context lives on the stack for one story; the scope below clears fTabContext before
        // the context and the interfaces it borrows go.
        TabContext context{wax.get(), paragraphs.get()};
        FieldScope<TabContext*> current(fTabContext, &context);
        wax->SetUpdateMode(1);
        ConvertStoryTabs(extended, text->GetLength());
        wax->SetUpdateMode(0);
    }
}

void TQPhase2Conversion::ConvertStoryTabs(const std::vector<bool>& extended, int32_t length) {
    IStoryParagraphs* paragraphs = fTabContext->paragraphs;
    int32_t pos = 0;
    while (pos < length) {
        int32_t styleRun = 0, localRun = 0;
        const int32_t style = paragraphs->GetStyleRun(pos, &styleRun);
        InterfacePtr<IVXUnknown> local(paragraphs->QueryLocalAttribute(pos, kTabStopAttributeClass,
                                                                       IID_ITABSTOPATTRIBUTE, &localRun));
        // The run ends where either the style or the local attribute changes: a style run of 20
        // with a local run of 8 gives 8, and a local run of 0 leaves the 20. At least 1 is taken,
        // or the outer loop would stand still on an empty run.
        const int32_t run = std::max(1, localRun > 0 ? std::min(styleRun, localRun) : styleRun);
        // A style number outside the list, negative or too large, takes no part.
        bool takesPart = style >= 0 && static_cast<size_t>(style) < extended.size() && extended[static_cast<size_t>(style)];
        // A tab-stop attribute of the paragraph's own decides: one whose last stop has a leader
        // makes the run take part, an empty one or one without a leader keeps it out.
        if (local) takesPart = LastLeaderLength(local.get()) > 0;
        const int32_t end = std::min(length, pos + run);
        int32_t q = pos;
        while (q < end) {
            // Every step moves on, whatever a conversion reports.
            q += takesPart && paragraphs->GetCharacter(q) == 0x0008 ? std::max(1, ConvertTab(q)) : 1;
        }
        // A conversion may carry q past the end of the run; the walk then goes on from q, so text
        // already dealt with is not visited twice.
        pos = std::max(end, q);
    }
}

int32_t TQPhase2Conversion::ConvertTab(int32_t q) {
    InterfacePtr<IWaxLine> line(fTabContext->wax->QueryLineAt(q));
    if (!line) return 1;
    // A tab in an overset line gets no stop; the walk skips by the line's character count instead.
    if (fTabContext->wax->IsOverset(line.get())) return static_cast<int32_t>(line->GetCharacterCount());
    const int32_t segments = line->GetSegmentCount();
    if (segments < 1) return 1;
    // The extent runs from the left of the first segment to the right edge of the last, gaps
    // included: lefts 10 and 200 with a last width of 50 give 200 - 10 + 50 = 240.
    const double extent = segments == 1 ? static_cast<double>(line->GetSegmentWidth(0))
                                        : static_cast<double>(line->GetSegmentLeft(segments - 1)) -
                                              static_cast<double>(line->GetSegmentLeft(0)) +
                                              static_cast<double>(line->GetSegmentWidth(segments - 1));
    InterfacePtr<ITabStopAttribute> inForce(static_cast<ITabStopAttribute*>(
        fTabContext->paragraphs->QueryAttributeInForce(q, kTabStopAttributeClass, IID_ITABSTOPATTRIBUTE)));
    if (!inForce) return 1;
    // The new attribute is filled with the stops in force plus the added one, so applying it to
    // the paragraph does not lose the existing stops.
    TabStopTable stops = inForce->GetTabStops();
    std::vector<TabStop> copied;
    for (int32_t i = 0; i < stops.Length(); ++i) copied.push_back(stops.At(i));
    stops.Insert(RightIndentStop(copied, extent));
    InterfacePtr<ITabStopAttribute> attribute(static_cast<ITabStopAttribute*>(
        CreateObject(kTabStopAttributeClass, IID_ITABSTOPATTRIBUTE, GetObjectModelInstance())));
    if (!attribute) return 1;
    attribute->SetTabStops(stops);
    AttributeBossList list;
    list.Add(kTabStopAttributeClass, attribute.get());
    const int32_t changed = fTabContext->paragraphs->ApplyParagraphAttributes(q, list);
    // A result of 0 or less still moves the walk on by one character.
    return changed > 0 ? changed : 1;
}

std::vector<bool> TQPhase2Conversion::StylesToExtend(const std::vector<StyleInfo>& styles) {
    const auto n = static_cast<int32_t>(styles.size());
    std::vector<bool> listed(styles.size(), false);
    auto valid = [n](int32_t i) { return i >= 0 && i < n; };
    // This pass goes upwards, so a base with a lower index is already decided when it is looked
    // up, while one with a higher index still reads false and is left to the second pass. The root
    // style is never listed, so its own leader is not passed on to the styles based on it.
    for (int32_t i = 0; i < n; ++i) {
        const StyleInfo& style = styles[static_cast<size_t>(i)];
        if (style.root) continue;
        listed[static_cast<size_t>(i)] = style.lastLeaderLength > 0 ||
                                         (valid(style.basedOn) && listed[static_cast<size_t>(style.basedOn)]);
    }
    // Styles based on a listed one further down the list, and those on the way. The walk stops at
    // a style it has seen: based-on chains may loop.
    for (int32_t i = n - 1; i >= 0; --i) {
        // Example: style 1 is based on 0, 0 on 2, and only 2 has a leader. The first pass lists
        // just 2. Here, from 1, the walk notes 0 on the way and reaches 2, so 1 and 0 are both
        // listed. If 0 and 1 were based on each other, the walk would end at the first style seen
        // twice and list neither.
        if (listed[static_cast<size_t>(i)] || styles[static_cast<size_t>(i)].root) continue;
        std::vector<bool> seen(styles.size(), false);
        std::vector<int32_t> way;
        int32_t at = styles[static_cast<size_t>(i)].basedOn;
        bool reaches = false;
        while (valid(at) && !seen[static_cast<size_t>(at)]) {
            seen[static_cast<size_t>(at)] = true;
            if (listed[static_cast<size_t>(at)]) {
                reaches = true;
                break;
            }
            way.push_back(at);
            at = styles[static_cast<size_t>(at)].basedOn;
        }
        if (!reaches) continue;
        listed[static_cast<size_t>(i)] = true;
        for (int32_t w : way)
            if (!styles[static_cast<size_t>(w)].root) listed[static_cast<size_t>(w)] = true;
    }
    return listed;
}

TabStop TQPhase2Conversion::RightIndentStop(const std::vector<TabStop>& stops, double lineExtent) {
    TabStop stop = stops.empty() ? TabStop() : stops.back();
    stop.SetLeader(nullptr);
    const double last = stops.empty() ? 0.0 : static_cast<double>(stops.back().GetPosition());
    const double afterLine = lineExtent + 12.0;
    // With the last stop at 100, an extent of 200 gives 212, as that lies beyond 112; an extent of
    // 50 gives only 62, so the stop goes to 112. The 1e-8 lets a tie within rounding fall to the
    // last stop plus 12. Without stops, last is 0 and the position is at least 12.
    stop.SetPosition(afterLine - 1e-8 > last + 12.0 ? afterLine : last + 12.0);
    return stop;
}

FactoryRecord TQPhase2Conversion_Registration() {
    return TQFactory<TQPhase2Conversion>::Record(kTQPhase2ConversionImpl);
}
