#include "plugin/TQPhase2Conversion.h"

#include "ICompositionUtils.h"
#include "IComposeScanner.h"
#include "IDataBase.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "VXAssert.h"
#include "VXImplementationIDs.h"
#include "plugin/TQFactory.h"
#include "plugin/TQRegistrations.h"
#include "plugin/TQResponders.h"

#include <utility>

namespace {

// Clears the conversion's per-document fields when the respond call ends, however it ends.
template <class T>
class FieldScope {
public:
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
    const bool hasVersion = conversion->GetSavedVersion(kDataID, &saved) != 0;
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
        FieldScope<IVXUnknown*> current(fTextModel, model.get());
        ConvertStory();
    }
}

void TQPhase2Conversion::ConvertStory() {
    auto* text = static_cast<ITextModel*>(fTextModel);
    // Legacy drop caps are owned items of their own class.
    InterfacePtr<IOwnedItemUtils> owned(static_cast<IOwnedItemUtils*>(UtilsBoss::QueryUtils(IID_IOWNEDITEMUTILS)));
    if (owned) {
        std::vector<OwnedItemInfo> items;
        owned->GetOwnedItems(text, 0, text->GetLength(), items);
        for (const OwnedItemInfo& item : items) {
            if (item.fKind != kLegacyDropCapClass) continue;
            VX_ASSERT(false, "TQPhase2Conversion::ConvertLegacyDropCap: not built yet");
            break;
        }
    }
    InterfacePtr<IVXUnknown> strand(text->QueryStrand(kTQTableStrandClass, IID_IBOSS));
    if (!strand) AddTQTableStrandCmd(text);
}

void TQPhase2Conversion::ConvertRightIndentTabs() {
    // The host's paragraph styles with their tab stops, the paragraph strand's runs and the wax
    // lines of a tab are not read here yet.
    VX_ASSERT(false, "TQPhase2Conversion::ConvertRightIndentTabs: not built yet");
}

std::vector<bool> TQPhase2Conversion::StylesToExtend(const std::vector<StyleInfo>& styles) {
    const auto n = static_cast<int32_t>(styles.size());
    std::vector<bool> listed(styles.size(), false);
    auto valid = [n](int32_t i) { return i >= 0 && i < n; };
    for (int32_t i = 0; i < n; ++i) {
        const StyleInfo& style = styles[static_cast<size_t>(i)];
        if (style.root) continue;
        listed[static_cast<size_t>(i)] = style.lastLeaderLength > 0 ||
                                         (valid(style.basedOn) && listed[static_cast<size_t>(style.basedOn)]);
    }
    // Styles based on a listed one further down the list, and those on the way. The walk stops at
    // a style it has seen: based-on chains may loop.
    for (int32_t i = n - 1; i >= 0; --i) {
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
    stop.SetPosition(afterLine - 1e-8 > last + 12.0 ? afterLine : last + 12.0);
    return stop;
}

FactoryRecord TQPhase2Conversion_Registration() {
    return TQFactory<TQPhase2Conversion>::Record(kTQPhase2ConversionImpl);
}
