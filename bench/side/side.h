// The cases of the side-by-side comparison, written once for every library under test.
//
// Each benchmark binary of this folder measures one variant: our package, one peer framework, or
// the raw baseline (the containers' own == and std::find). It describes its assertions as a
// library type `Lib` with static members, all forced inline so that the loop holds what a test
// body holding the assertion would:
//
//   template <class A, class B> static void Equal(const A& a, const B& b);   // every variant
//   static void Contains(const std::vector<int>& v, int x);                   // optional
//   static void JSONEq(const std::string& a, const std::string& b);            // optional
//   static constexpr bool kReportsFailures;    // whether the failing cases apply to it
//
// A case is a struct whose members are the operands and whose Test() is one iteration. Test() is
// named like a check function, so our package's call-site walk stops there, as it stops at a
// user's check, instead of running on through the benchmark library into the C library.
//
// Register<Lib>() registers the cases that apply under the same names in every binary, so the
// runner (side_bench.py) can line the variants up by name. Main() runs the binary: Google
// Benchmark's command line, or `--count=CASE:N`, which runs one iteration of a case to warm up and
// then N inside CountLoop, for callgrind's --toggle-collect=*CountLoop* to count.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace side {

// The inputs, built once per process: Google Benchmark calls a case's function several times
// while it settles on an iteration count, and building a 100,000-entry map each time would
// dwarf the measurement.
const std::vector<int>& Sequence(long n);
// Sequence(n) with ten evenly spread elements changed.
const std::vector<int>& TenChanged(long n);
// A copy of Sequence(n) in storage of its own, so no comparison can stop at equal addresses.
const std::vector<int>& SequenceCopy(long n);
// Entries "key0" -> 0 ... "key<n-1>" -> n-1; `copy` selects the second instance.
const std::map<std::string, int>& Keyed(long n, bool copy);

// A JSON document of about 1 MB: records with texts, numbers, booleans, nulls and nested arrays.
// With `reversed` every object lists its members in the opposite order, the outermost one
// included, so the two documents are equivalent but not equal as texts.
const std::string& JSONDocument(bool reversed);

// The minor page faults of the process so far.
long MinorFaults();

// Runs `c` n times; the only function whose instructions a count run collects.
template <class Case>
[[gnu::noinline]] void CountLoop(Case& c, long n) {
  for (long i = 0; i < n; i++) c.Test();
}

// Equal over the two operands given by `Inputs`: equal ones for the passing cases, unequal ones
// for the failing cases. Scalars are held by value, as a check holds its local ints.
template <class Lib, class Inputs>
struct EqInputs {
  using Operand = std::conditional_t<std::is_scalar_v<typename Inputs::Type>, typename Inputs::Type,
                                     const typename Inputs::Type&>;
  Operand a = Inputs::A();
  Operand b = Inputs::B();
  void Test() {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    Lib::Equal(a, b);
  }
};

template <class Lib>
struct ContainsLast {
  const std::vector<int>& v = Sequence(1000000);
  int x = v.back();
  void Test() {
    benchmark::DoNotOptimize(v);
    benchmark::DoNotOptimize(x);
    Lib::Contains(v, x);
  }
};

// Two equivalent 1 MB JSON documents judged equal.
template <class Lib>
struct JSONEqDocuments {
  const std::string& a = JSONDocument(false);
  const std::string& b = JSONDocument(true);
  void Test() { Lib::JSONEq(a, b); }
};

struct EqualInts {
  using Type = int;
  static const Type& A() {
    static const int a = 1;
    return a;
  }
  static const Type& B() {
    static const int b = 1;
    return b;
  }
};
// Longer than the strings held in place, as the texts of most checks are.
struct EqualTexts {
  using Type = std::string;
  static const Type& A() {
    static const std::string a = "the quick brown fox jumps over the lazy dog";
    return a;
  }
  static const Type& B() {
    static const std::string b = A();
    return b;
  }
};
template <long N>
struct EqualVectors {
  using Type = std::vector<int>;
  static const Type& A() { return Sequence(N); }
  static const Type& B() { return SequenceCopy(N); }
};
template <long N>
struct UnequalVectors {
  using Type = std::vector<int>;
  static const Type& A() { return Sequence(N); }
  static const Type& B() { return TenChanged(N); }
};
template <long N>
struct EqualMaps {
  using Type = std::map<std::string, int>;
  static const Type& A() { return Keyed(N, false); }
  static const Type& B() { return Keyed(N, true); }
};

// Count runs by case name.
using Counters = std::map<std::string, std::function<void(long)>>;

template <class Case>
void Add(Counters& counters, const char* name) {
  benchmark::RegisterBenchmark(name, [](benchmark::State& state) {
    Case c;
    // Once untimed: the figures are of an assertion in a warm process. What the first failure
    // report of a process costs is measured apart (first_report.cpp).
    c.Test();
    // Page faults per iteration show the cost that instruction counts miss: the pages of large
    // buffers that malloc maps anew for each report.
    long faults = MinorFaults();
    for (auto _ : state) c.Test();
    state.counters["page_faults"] = benchmark::Counter(static_cast<double>(MinorFaults() - faults),
                                                       benchmark::Counter::kAvgIterations);
  });
  counters[name] = [](long n) {
    Case c;
    c.Test();
    CountLoop(c, n);
  };
}

template <class Lib>
Counters Register() {
  Counters counters;
  Add<EqInputs<Lib, EqualInts>>(counters, "eq_int");
  Add<EqInputs<Lib, EqualTexts>>(counters, "eq_string");
  Add<EqInputs<Lib, EqualVectors<1000000>>>(counters, "eq_vector_1M");
  Add<EqInputs<Lib, EqualMaps<100000>>>(counters, "eq_map_100K");
  if constexpr (requires(const std::vector<int>& v) { Lib::Contains(v, 0); }) {
    Add<ContainsLast<Lib>>(counters, "contains_vector_1M");
  }
  if constexpr (requires(const std::string& s) { Lib::JSONEq(s, s); }) {
    Add<JSONEqDocuments<Lib>>(counters, "json_eq_1MB");
  }
  if constexpr (Lib::kReportsFailures) {
    Add<EqInputs<Lib, UnequalVectors<10000>>>(counters, "fail_vector_10K");
    Add<EqInputs<Lib, UnequalVectors<100000>>>(counters, "fail_vector_100K");
  }
  return counters;
}

// Runs `body` where the library's assertions work: inside a running test case for frameworks
// that need one, directly otherwise.
using InContext = std::function<void(const std::function<void()>& body)>;
void RunDirectly(const std::function<void()>& body);

// The entry of a benchmark binary; returns its exit status. A failing assertion of the
// framework under test never changes it: failing is what some cases measure.
int Main(int argc, char** argv, const Counters& counters, const InContext& inContext);

}  // namespace side
