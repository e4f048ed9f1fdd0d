// Typing into a story whose paragraphs all have a table in the master cache: each keystroke is
// one insertion notification of the story's table strand (the main-thread table and the cache),
// in the middle paragraph and in the last one. The story's own text is not edited: this measures
// the notifications and the cache only.

#include "InterfacePtr.h"
#include "RangeData.h"
#include "VXObjectModel.h"
#include "composer/TQComposer.h"
#include "composer/TQTable.h"
#include "composer/TQTableMasterCache.h"
#include "core/ObjectModel.h"
#include "core/Session.h"
#include "plugin/TQPlugInYV.h"
#include "plugin/TQTableNotify.h"

#include <benchmark/benchmark.h>

namespace {

IDataBase* const kDocument = reinterpret_cast<IDataBase*>(0x5000);
constexpr VXUID kStory = 3, kStrand = 4;
constexpr int32_t kParagraph = 40;  // characters per paragraph

void Typing(benchmark::State& state, bool atEnd) {
    host::SessionScope session;
    GetTQPlugIn().Load(GetExecutionContextSession());
    GetTQPlugIn().LoadFactories(0x7E, GetExecutionContextSession());
    InterfacePtr<ITQTableMasterCache> cache(QueryMasterCache());
    TQ_Composer composer;
    const auto paragraphs = static_cast<int32_t>(state.range(0));
    const UIDRef story(kDocument, kStory), strand(kDocument, kStrand);
    for (int32_t i = 0; i < paragraphs; ++i) {
        auto* table = new TQTable(&composer, false);
        table->fKey.fStory = story;
        table->fKey.fStrandUID = kStrand;
        table->fStartIndex = i * kParagraph;
        cache->Store(story, RangeData(i * kParagraph, (i + 1) * kParagraph), table);
    }
    // The typed paragraph's table went with the first keystroke; the tables after it move.
    int32_t position = (atEnd ? paragraphs - 1 : paragraphs / 2) * kParagraph + 5;
    for (auto _ : state) {
        TQTableEdit::Notify(strand, TQTableEdit::kInsertion, position++, 1);
    }
    state.SetItemsProcessed(state.iterations());
    cache->Clear();
    cache.reset();
    TQ_Composer::DeleteCachedComposer();
    host::ObjectModel::Instance().UnregisterPlugIn(0x7E);
}

void TypingInTheMiddle(benchmark::State& state) { Typing(state, false); }
void TypingInTheLastParagraph(benchmark::State& state) { Typing(state, true); }
BENCHMARK(TypingInTheMiddle)->Arg(100)->Arg(10000);
BENCHMARK(TypingInTheLastParagraph)->Arg(100)->Arg(10000);

}  // namespace
