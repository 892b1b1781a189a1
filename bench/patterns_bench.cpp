// The text-judging assertions against the libraries beneath them: JSONEq of two equal 1 MB
// documents against nlohmann-json parsing both into its own document, and Regexp over a 1 MB text
// against RE2's own PartialMatch.
#include <benchmark/benchmark.h>
#include <re2/re2.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "assert/assert.h"
#include "dyn/regexp.h"

namespace {

class DiscardingT final : public assert::TestingT {
 public:
  void Errorf(const dyn::Format&, const std::vector<dyn::Value>& args) override {
    benchmark::DoNotOptimize(args.data());
  }
};

// A document of about 1 MB: records with texts, numbers, booleans, nulls and nested arrays. With
// `reversed` every object lists its members in the opposite order, the outermost one included.
std::string document(bool reversed) {
  std::vector<std::string> records;
  size_t size = 0;
  for (int i = 0; size < (1 << 20); i++) {
    std::vector<std::string> members = {
        "\"name\": \"record number " + std::to_string(i) + "\"",
        "\"id\": " + std::to_string(i * 7919),
        "\"ratio\": " + std::to_string(i) + ".25",
        "\"active\": " + std::string(i % 2 ? "true" : "false"),
        "\"parent\": null",
        "\"tags\": [\"alpha\", \"beta\", " + std::to_string(i % 13) + ", {\"depth\": 2, \"x\": 1}]",
    };
    if (reversed) std::reverse(members.begin(), members.end());
    std::string record = "\"key" + std::to_string(i) + "\": {";
    for (size_t m = 0; m < members.size(); m++) record += (m ? ", " : "") + members[m];
    records.push_back(record + "}");
    size += records.back().size() + 2;
  }
  if (reversed) std::reverse(records.begin(), records.end());
  std::string out = "{";
  for (size_t r = 0; r < records.size(); r++) out += (r ? ",\n" : "") + records[r];
  return out + "}";
}

const std::string& documentA() {
  static const std::string d = document(false);
  return d;
}
const std::string& documentB() {
  static const std::string d = document(true);
  return d;
}

void BM_JSONEqEqual1MB(benchmark::State& state) {
  DiscardingT t;
  const std::string &a = documentA(), &b = documentB();
  for (auto _ : state) benchmark::DoNotOptimize(assert::JSONEq(t, a, b));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (a.size() + b.size())));
}
BENCHMARK(BM_JSONEqEqual1MB)->Unit(benchmark::kMillisecond);

void BM_NlohmannParseBoth1MB(benchmark::State& state) {
  const std::string &a = documentA(), &b = documentB();
  for (auto _ : state) {
    nlohmann::json x = nlohmann::json::parse(a);
    nlohmann::json y = nlohmann::json::parse(b);
    benchmark::DoNotOptimize(&x);
    benchmark::DoNotOptimize(&y);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (a.size() + b.size())));
}
BENCHMARK(BM_NlohmannParseBoth1MB)->Unit(benchmark::kMillisecond);

// About 1 MB of words with a telephone-like number only at the very end.
const std::string& text1MB() {
  static const std::string s = [] {
    std::string t;
    while (t.size() < (1 << 20)) t += "the quick brown fox jumps over the lazy dog 12 34 ";
    return t + "call 650.12.34";
  }();
  return s;
}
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
  for (auto _ : state) benchmark::DoNotOptimize(RE2::PartialMatch(text1MB(), kPhone));
}
BENCHMARK(BM_RE2PartialMatchText1MB)->Unit(benchmark::kMicrosecond);

}  // namespace
