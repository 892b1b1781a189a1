// The side-by-side cases with our package's assertions, and the pieces of its failure report.
#include <string>
#include <vector>

#include "assert/assert.h"
#include "bench/side/side.h"
#include "dyn/dump.h"
#include "textdiff/unified_diff.h"

namespace {

// A handle that builds each report's whole text, as the harness's handle does, and drops it.
class FormattingDiscardT final : public assert::TestingT {
 public:
  void Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) override {
    std::string text = dyn::Sprintf(format.text, args);
    benchmark::DoNotOptimize(text.data());
  }
};

FormattingDiscardT handle;

struct Ours {
  static constexpr bool kReportsFailures = true;
  template <class A, class B>
  [[gnu::always_inline]] static void Equal(const A& a, const B& b) {
    assert::Equal(handle, a, b);
  }
  [[gnu::always_inline]] static void Contains(const std::vector<int>& v, int x) {
    assert::Contains(handle, v, x);
  }
  [[gnu::always_inline]] static void JSONEq(const std::string& a, const std::string& b) {
    assert::JSONEq(handle, a, b);
  }
};

// The pieces of a failure report of Equal on two vectors, each alone on the same operands, for the
// figure the whole report is judged against (dumping the two values) and for what the rest of it
// is made of.
template <long N>
struct Unequal {
  const std::vector<int>& a = side::Sequence(N);
  const std::vector<int>& b = side::TenChanged(N);
};

void keep(const std::string& text) { benchmark::DoNotOptimize(text.data()); }

template <long N>
struct DumpBoth : Unequal<N> {
  void Test() {
    keep(dyn::dumpValue(dyn::Value::Borrow(this->a)));
    keep(dyn::dumpValue(dyn::Value::Borrow(this->b)));
  }
};

// The operands as the first line of the failure text prints them.
template <long N>
struct FormatBoth : Unequal<N> {
  void Test() {
    keep(dyn::Sprintf("%#v", this->a));
    keep(dyn::Sprintf("%#v", this->b));
  }
};

template <long N>
struct DiffDumps : Unequal<N> {
  std::vector<std::string> x = textdiff::SplitLines(dyn::dumpValue(dyn::Value::Borrow(this->a)));
  std::vector<std::string> y = textdiff::SplitLines(dyn::dumpValue(dyn::Value::Borrow(this->b)));
  void Test() { keep(textdiff::UnifiedDiff(x, y, "Expected", "", "Actual", "", "", 1)); }
};

}  // namespace

int main(int argc, char** argv) {
  side::Counters counters = side::Register<Ours>();
  side::Add<DumpBoth<10000>>(counters, "dump_vectors_10K");
  side::Add<DumpBoth<100000>>(counters, "dump_vectors_100K");
  side::Add<FormatBoth<10000>>(counters, "format_vectors_10K");
  side::Add<DiffDumps<10000>>(counters, "diff_dumps_10K");
  return side::Main(argc, argv, counters, side::RunDirectly);
}
