// The loop of throw_site_bench.cpp in a program that does not link the package: the C++ runtime's
// own throw entry, with nothing recorded.
#include <benchmark/benchmark.h>

#include "bench/throw_loop.h"

namespace {

void BM_ThrowCatchMillionWithoutThePackage(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(bench::throwAndCatchAMillion());
}
BENCHMARK(BM_ThrowCatchMillionWithoutThePackage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
