// The engine's string on text without surrogate pairs (direct indexing) and with them (walks).

#include "TEUTF16String.h"
#include "WideString.h"
#include "znte/ZNTEConvert.h"

#include <benchmark/benchmark.h>

namespace {

// With pairs, every 16th code point from the first lies outside the BMP and takes two units: 150
// code points hold 10 of them, 160 units in all.
TE::UTF16String MakeText(int n, bool withPairs) {
    TE::UTF16String s;
    for (int i = 0; i < n; ++i) s.AppendCodePoint(withPairs && i % 16 == 0 ? 0x1F600 : U'a' + i % 26);
    return s;
}

void BM_IndexCodePoints(benchmark::State& state) {
    TE::UTF16String s = MakeText(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        uint32_t sum = 0;
        // Indexes count code points, so both texts give the same 22 reads, at 0, 7, up to 147.
        for (int64_t i = 0; i < s.CodePointCount(); i += 7) sum += s[i];
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_IndexCodePoints)->Args({150, 0})->Args({150, 1});

void BM_AppendCodePoints(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(MakeText(static_cast<int>(state.range(0)), false));
}
BENCHMARK(BM_AppendCodePoints)->Arg(150);

void BM_ConvertHostString(benchmark::State& state) {
    // Built before the loop, so only the conversion is timed.
    WideString host(std::u16string(static_cast<size_t>(state.range(0)), u'x'));
    for (auto _ : state) benchmark::DoNotOptimize(ZNTEConvert_String(host));
}
BENCHMARK(BM_ConvertHostString)->Arg(150);

}  // namespace
