// The side-by-side cases with our package's assertions, and the figure its failure report is
// judged against: dumping the two values alone (where the build has the dumper).
#include <string>
#include <vector>

#include "assert/assert.h"
#include "bench/side/side.h"
#if __has_include("dyn/dump.h")
#include "dyn/dump.h"
#define SIDE_HAVE_DUMP 1
#endif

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
};

#ifdef SIDE_HAVE_DUMP
template <long N>
struct DumpBoth {
  const std::vector<int>& a = side::Sequence(N);
  const std::vector<int>& b = side::TenChanged(N);
  void Test() {
    std::string x = dyn::dumpValue(dyn::Value::Borrow(a));
    std::string y = dyn::dumpValue(dyn::Value::Borrow(b));
    benchmark::DoNotOptimize(x.data());
    benchmark::DoNotOptimize(y.data());
  }
};
#endif

}  // namespace

int main(int argc, char** argv) {
  side::Counters counters = side::Register<Ours>();
#ifdef SIDE_HAVE_DUMP
  side::Add<DumpBoth<10000>>(counters, "dump_vectors_10K");
  side::Add<DumpBoth<100000>>(counters, "dump_vectors_100K");
#endif
  return side::Main(argc, argv, counters, side::RunDirectly);
}
