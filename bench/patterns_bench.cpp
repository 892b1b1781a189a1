// The text-judging assertions against the libraries beneath them: JSONEq of two equal 1 MB
// documents against nlohmann-json parsing both into its own documents and comparing them, and
// Regexp over a 1 MB text against RE2's own PartialMatch.
#include <benchmark/benchmark.h>
#include <re2/re2.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "assert/assert.h"
#include "bench/side/side.h"
#include "dyn/regexp.h"

namespace {

class DiscardingT final : public assert::TestingT {
 public:
  void Errorf(const dyn::Format&, const std::vector<dyn::Value>& args) override {
    // Makes the argument vector count as used, so the compiler cannot drop the work of building
    // it.
    benchmark::DoNotOptimize(args.data());
  }
};

// The second document holds the same records and members in reverse order: the texts differ while
// the parsed values are equal, so comparing the texts cannot settle the case.
const std::string& documentA() { return side::JSONDocument(false); }
const std::string& documentB() { return side::JSONDocument(true); }

void BM_JSONEqEqual1MB(benchmark::State& state) {
  DiscardingT t;
  // Fetched before the loop, so building the documents is not timed.
  const std::string &a = documentA(), &b = documentB();
  for (auto _ : state) benchmark::DoNotOptimize(assert::JSONEq(t, a, b));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (a.size() + b.size())));
}
BENCHMARK(BM_JSONEqEqual1MB)->Unit(benchmark::kMillisecond);

void BM_NlohmannParseBothAndCompare1MB(benchmark::State& state) {
  const std::string &a = documentA(), &b = documentB();
  for (auto _ : state)
    benchmark::DoNotOptimize(nlohmann::json::parse(a) == nlohmann::json::parse(b));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (a.size() + b.size())));
}
BENCHMARK(BM_NlohmannParseBothAndCompare1MB)->Unit(benchmark::kMillisecond);

// About 1 MB of words with a telephone-like number only at the very end.
const std::string& text1MB() {
  // Built once, on the first call. The phrase has 50 characters, so 20972 copies give 1048600, the
  // first length not below 1 << 20; the 14 characters of the tail come on top.
  static const std::string s = [] {
    std::string t;
    while (t.size() < (1 << 20)) t += "the quick brown fox jumps over the lazy dog 12 34 ";
    return t + "call 650.12.34";
  }();
  return s;
}
// A match must begin with three digits in a row, which the repeated phrase with its 12 and 34
// never offers, so the search runs on to 650.12.34 at the end of the text.
const char* const kPhone = "[0-9]{3}[.-]?[0-9]{2}[.-]?[0-9]{2}";

void BM_RegexpCompiled1MB(benchmark::State& state) {
  DiscardingT t;
  dyn::Regexp re = dyn::Regexp::MustCompile(kPhone);
  for (auto _ : state) benchmark::DoNotOptimize(assert::Regexp(t, re, text1MB()));
}
BENCHMARK(BM_RegexpCompiled1MB)->Unit(benchmark::kMicrosecond);

void BM_RE2PartialMatchCompiled1MB(benchmark::State& state) {
  RE2 re(kPhone);
  for (auto _ : state) benchmark::DoNotOptimize(RE2::PartialMatch(text1MB(), re));
}
BENCHMARK(BM_RE2PartialMatchCompiled1MB)->Unit(benchmark::kMicrosecond);

void BM_RegexpText1MB(benchmark::State& state) {
  DiscardingT t;
  for (auto _ : state) benchmark::DoNotOptimize(assert::Regexp(t, kPhone, text1MB()));
}
BENCHMARK(BM_RegexpText1MB)->Unit(benchmark::kMicrosecond);

void BM_RE2PartialMatchText1MB(benchmark::State& state) {
  // PartialMatch takes an RE2, so the pattern text becomes a new temporary, compiled again, in
  // each iteration.
  for (auto _ : state) benchmark::DoNotOptimize(RE2::PartialMatch(text1MB(), kPhone));
}
BENCHMARK(BM_RE2PartialMatchText1MB)->Unit(benchmark::kMicrosecond);

}  // namespace
