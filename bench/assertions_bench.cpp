// The cost of the package's common paths: a passing assertion, a failure report, formatting.
#include <benchmark/benchmark.h>

#include "assert/assert.h"

namespace {

// A handle that throws every report away.
class DiscardingT final : public assert::TestingT {
 public:
  void Errorf(const dyn::Format&, const std::vector<dyn::Value>& args) override {
    benchmark::DoNotOptimize(args.data());
  }
};

void BM_ConditionPassing(benchmark::State& state) {
  DiscardingT t;
  int x = 1;
  for (auto _ : state) benchmark::DoNotOptimize(assert::Condition(t, [&] { return x == 1; }));
}
BENCHMARK(BM_ConditionPassing);

void BM_FailIntoDiscardingHandle(benchmark::State& state) {
  DiscardingT t;
  for (auto _ : state)
    benchmark::DoNotOptimize(assert::Fail(t, "Widget count wrong", "checking %s", "widgets"));
}
BENCHMARK(BM_FailIntoDiscardingHandle);

void BM_SprintfInt(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(dyn::Sprintf("%v", 123));
}
BENCHMARK(BM_SprintfInt);

}  // namespace
