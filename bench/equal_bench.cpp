// A passing Equal against the peers it must keep up with: GoogleTest's EXPECT_EQ on two ints, and
// the containers' own == on large vectors and maps.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "assert/assert.h"
#include "bench/discarding_t.h"

namespace {

using bench::DiscardingT;

void BM_EqualInt(benchmark::State& state) {
  DiscardingT t;
  int a = 1, b = 1;
  for (auto _ : state) {
    // Handing over the variables themselves makes the compiler treat their values as unknown, so
    // the comparison cannot be folded into a constant.
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    benchmark::DoNotOptimize(assert::Equal(t, a, b));
  }
}
BENCHMARK(BM_EqualInt);

void BM_GTestExpectEqInt(benchmark::State& state) {
  int a = 1, b = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    EXPECT_EQ(a, b);
  }
}
BENCHMARK(BM_GTestExpectEqInt);

// The product is formed as size_t and peaks at 999999 * 7 = 6999993, so the cast to int loses
// nothing. Each call fills its own storage, so two results are equal without sharing elements.
std::vector<int> bigVector() {
  std::vector<int> v(1000000);
  for (size_t i = 0; i < v.size(); i++) v[i] = static_cast<int>(i * 7);
  return v;
}

void BM_EqualVector1M(benchmark::State& state) {
  DiscardingT t;
  auto a = bigVector(), b = bigVector();
  for (auto _ : state) benchmark::DoNotOptimize(assert::Equal(t, a, b));
}
BENCHMARK(BM_EqualVector1M);

void BM_VectorOperatorEq1M(benchmark::State& state) {
  auto a = bigVector(), b = bigVector();
  for (auto _ : state) {
    // Exposes the storage address, so the elements count as possibly changed and the comparison is
    // not hoisted out of the loop.
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(a == b);
  }
}
BENCHMARK(BM_VectorOperatorEq1M);

// Keys sort as text, so "key10" precedes "key2" although it is inserted later.
std::map<std::string, int> bigMap() {
  std::map<std::string, int> m;
  for (int i = 0; i < 100000; i++) m["key" + std::to_string(i)] = i;
  return m;
}

void BM_EqualMap100K(benchmark::State& state) {
  DiscardingT t;
  auto a = bigMap(), b = bigMap();
  for (auto _ : state) benchmark::DoNotOptimize(assert::Equal(t, a, b));
}
BENCHMARK(BM_EqualMap100K);

void BM_MapOperatorEq100K(benchmark::State& state) {
  auto a = bigMap(), b = bigMap();
  for (auto _ : state) {
    benchmark::DoNotOptimize(&a);
    // Sizes match, so == walks both maps in key order, pair by pair, without lookups.
    benchmark::DoNotOptimize(a == b);
  }
}
BENCHMARK(BM_MapOperatorEq100K);

}  // namespace
