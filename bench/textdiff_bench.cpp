// Unified diffs of dump-like line lists: two dumps of an integer sequence that differ in ten
// scattered elements (the usual failure report), and two whose elements all differ.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "textdiff/unified_diff.h"

namespace {

// The lines of a dump of `count` integers, element k holding value(k), ending in the "\n" line a
// split dump ends with.
template <class Value>
std::vector<std::string> dumpLines(long count, Value value) {
  std::vector<std::string> lines;
  lines.reserve(count + 3);
  lines.push_back("([]int) (len=" + std::to_string(count) + " cap=" + std::to_string(count) +
                  ") {\n");
  for (long k = 0; k < count; k++) lines.push_back("  (int) " + std::to_string(value(k)) + ",\n");
  lines.push_back("}\n");
  lines.push_back("\n");
  return lines;
}

void runDiff(benchmark::State& state, const std::vector<std::string>& a,
             const std::vector<std::string>& b) {
  size_t bytes = 0;
  for (auto _ : state) {
    std::string diff = textdiff::UnifiedDiff(a, b, "Expected", "", "Actual", "", "", 1);
    bytes = diff.size();
    benchmark::DoNotOptimize(diff.data());
  }
  state.counters["diffBytes"] = static_cast<double>(bytes);
}

void BM_UnifiedDiffTenChanges(benchmark::State& state) {
  const long n = state.range(0);
  const long stride = n / 10;
  const auto a = dumpLines(n, [](long k) { return k; });
  const auto b = dumpLines(n, [&](long k) { return k % stride == stride / 2 ? -k : k; });
  runDiff(state, a, b);
}
// Shared machines are noisy; with --benchmark_repetitions the least time is the steadiest figure.
double least(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

BENCHMARK(BM_UnifiedDiffTenChanges)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", least);

void BM_UnifiedDiffAllElementsDiffer(benchmark::State& state) {
  const long n = state.range(0);
  const auto a = dumpLines(n, [](long k) { return k; });
  const auto b = dumpLines(n, [&](long k) { return k + n; });
  runDiff(state, a, b);
}
BENCHMARK(BM_UnifiedDiffAllElementsDiffer)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", least);

}  // namespace
