// A passing Contains over a container of one C++ type against std::find over the same storage.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "assert/assert.h"
#include "discarding_t.h"

namespace {

std::vector<int> countingVector() {
  std::vector<int> v(1000000);
  for (size_t i = 0; i < v.size(); i++) v[i] = static_cast<int>(i);
  return v;
}

// The element searched for is the last one: both walk the whole vector.
void BM_ContainsVector1M(benchmark::State& state) {
  bench::DiscardingT t;
  const std::vector<int> v = countingVector();
  const int last = v.back();
  for (auto _ : state) benchmark::DoNotOptimize(assert::Contains(t, v, last));
}
BENCHMARK(BM_ContainsVector1M);

void BM_StdFindVector1M(benchmark::State& state) {
  const std::vector<int> v = countingVector();
  int last = v.back();
  for (auto _ : state) {
    benchmark::DoNotOptimize(last);
    benchmark::DoNotOptimize(std::find(v.begin(), v.end(), last) != v.end());
  }
}
BENCHMARK(BM_StdFindVector1M);

}  // namespace
