// What recording throw sites costs a program that throws and catches a million exceptions: the
// same loop as throw_baseline.cpp (built without the package), here with the package's personality
// routine's stand-in linked in, run inside NotPanics (which locates what escapes its function),
// inside a RunLocatingThrows of its own, and outside any.
#include <benchmark/benchmark.h>

#include "assert/assert.h"
#include "bench/discarding_t.h"
#include "bench/throw_loop.h"
#include "callstack/throw_site.h"

namespace {

void BM_ThrowCatchMillionInsideNotPanics(benchmark::State& state) {
  bench::DiscardingT t;
  for (auto _ : state) {
    int caught = 0;
    benchmark::DoNotOptimize(
        assert::NotPanics(t, [&] { caught = bench::throwAndCatchAMillion(); }));
    benchmark::DoNotOptimize(caught);
  }
}
BENCHMARK(BM_ThrowCatchMillionInsideNotPanics)->Unit(benchmark::kMillisecond);

void BM_ThrowCatchMillionInsideRunLocatingThrows(benchmark::State& state) {
  for (auto _ : state) {
    int caught = 0;
    callstack::RunLocatingThrows([&] { caught = bench::throwAndCatchAMillion(); });
    benchmark::DoNotOptimize(caught);
  }
}
BENCHMARK(BM_ThrowCatchMillionInsideRunLocatingThrows)->Unit(benchmark::kMillisecond);

void BM_ThrowCatchMillionOutsideAny(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(bench::throwAndCatchAMillion());
}
BENCHMARK(BM_ThrowCatchMillionOutsideAny)->Unit(benchmark::kMillisecond);

}  // namespace
