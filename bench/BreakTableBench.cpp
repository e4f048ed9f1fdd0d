// The break table's per-candidate work: appending a node (run metrics and counters) and the
// counter queries that line pricing makes for every candidate line.

#include "composer/TQBreakIndex.h"
#include "composer/TQTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

void AppendNodes(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    RunMetrics metrics;
    metrics.Field(1) = 12.0;
    for (auto _ : state) {
        TQTable table(nullptr, true);
        table.fNodes.push_back(BreakNode());
        for (int i = 1; i < n; ++i) {
            BreakNode node;
            node.fOffset = 5;
            node.fWidth = 30.0;
            node.fBreakType = (i % 17 == 0) ? BreakType::kTab : BreakType::kOrdinary;
            table.AppendNode(node, metrics, 1.0, false);
        }
        benchmark::DoNotOptimize(table.NodeCount());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(AppendNodes)->Arg(400)->Arg(1600);

void CountBetweenForEveryLine(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TQBreakIndex index;
    for (int i = 1; i < n; ++i) {
        const uint16_t increments[TQBreakIndex::kCounters] = {0, static_cast<uint16_t>(i % 3 == 0), 0, 0, 0, 0};
        index.AppendCounts(static_cast<uint32_t>(i), increments);
    }
    for (auto _ : state) {
        int32_t total = 0;
        // A window of candidate predecessors for every node, as total fit prices them.
        for (int to = 1; to < n; ++to) {
            for (int from = std::max(0, to - 12); from < to; ++from) total += index.CountBetween(from, to, nullptr, 0);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * n * 12);
}
BENCHMARK(CountBetweenForEveryLine)->Arg(20)->Arg(1600);

}  // namespace
