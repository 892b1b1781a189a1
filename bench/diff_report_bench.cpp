// The failure report of Equal on two large composite values (dump, diff and report, into a
// handle that drops it) against dumping the two values alone: the report should cost at most a
// few dumps, and grow near-linearly with the values.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assert/assert.h"
#include "bench/discarding_t.h"
#include "dyn/dump.h"
#include "dyn/register.h"

namespace benchrecords {

struct Reading {
  std::string Sensor;
  int Value;
  double Scale;
};
DYN_STRUCT(Reading, "bench", Sensor, Value, Scale);

}  // namespace benchrecords

namespace {

using benchrecords::Reading;

// Shared machines are noisy; with --benchmark_repetitions the least time is the steadiest figure.
double least(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

std::vector<int> sequence(int n) {
  std::vector<int> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[i] = i;
  return v;
}

// The sequence with ten scattered elements changed.
template <class T, class Change>
std::vector<T> tenChanged(std::vector<T> v, Change change) {
  size_t stride = v.size() / 10;
  for (size_t i = stride / 2; i < v.size(); i += stride) change(v[i]);
  return v;
}

std::vector<Reading> readings(int n) {
  std::vector<Reading> v;
  v.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v.push_back({"probe-" + std::to_string(i % 16), i, 0.5});
  return v;
}

template <class T>
void dumpBoth(benchmark::State& state, const std::vector<T>& a, const std::vector<T>& b) {
  for (auto _ : state) {
    std::string x = dyn::dumpValue(dyn::Value::Borrow(a));
    std::string y = dyn::dumpValue(dyn::Value::Borrow(b));
    benchmark::DoNotOptimize(x.data());
    benchmark::DoNotOptimize(y.data());
  }
}

template <class T>
void report(benchmark::State& state, const std::vector<T>& a, const std::vector<T>& b) {
  bench::DiscardingT t;
  for (auto _ : state) benchmark::DoNotOptimize(assert::Equal(t, a, b));
}

void BM_DumpTwoIntVectors(benchmark::State& state) {
  auto a = sequence(static_cast<int>(state.range(0)));
  auto b = tenChanged(a, [](int& x) { x = -x - 1; });
  dumpBoth(state, a, b);
}

void BM_EqualReportTenChanges(benchmark::State& state) {
  auto a = sequence(static_cast<int>(state.range(0)));
  auto b = tenChanged(a, [](int& x) { x = -x - 1; });
  report(state, a, b);
}

void BM_EqualReportAllDiffer(benchmark::State& state) {
  auto a = sequence(static_cast<int>(state.range(0)));
  auto b = a;
  for (int& x : b) x = -x - 1;
  report(state, a, b);
}

void BM_DumpTwoStructVectors(benchmark::State& state) {
  auto a = readings(static_cast<int>(state.range(0)));
  auto b = tenChanged(a, [](Reading& r) { r.Value = -1; });
  dumpBoth(state, a, b);
}

void BM_EqualReportStructs(benchmark::State& state) {
  auto a = readings(static_cast<int>(state.range(0)));
  auto b = tenChanged(a, [](Reading& r) { r.Value = -1; });
  report(state, a, b);
}

// Microseconds, with the least time of the repetitions as a statistic.
void timed(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", least);
}

}  // namespace

BENCHMARK(BM_DumpTwoIntVectors)->Arg(10000)->Arg(100000)->Arg(1000000)->Apply(timed);
BENCHMARK(BM_EqualReportTenChanges)->Arg(10000)->Arg(100000)->Arg(1000000)->Apply(timed);
BENCHMARK(BM_EqualReportAllDiffer)->Arg(10000)->Apply(timed);
BENCHMARK(BM_DumpTwoStructVectors)->Arg(10000)->Apply(timed);
BENCHMARK(BM_EqualReportStructs)->Arg(10000)->Apply(timed);
