// The side-by-side cases with Catch2's CHECK(a == b). Catch2 v2 assertions need a running test
// case, so the benchmarks run inside one, reported to a reporter that writes nothing. Catch2
// expands a failed expression's operands only when a reporter asks for them; this reporter asks
// for the text the console reporter would print (both operands in full) and drops it.
#define CATCH_CONFIG_RUNNER
#include <catch2/catch.hpp>

#include "bench/side/side.h"

namespace {

struct Catch2 {
  static constexpr bool kReportsFailures = true;
  template <class A, class B>
  [[gnu::always_inline]] static void Equal(const A& a, const B& b) {
    CHECK(a == b);
  }
};

struct DiscardingReporter : Catch::StreamingReporterBase<DiscardingReporter> {
  using StreamingReporterBase::StreamingReporterBase;
  static std::string getDescription() { return "builds each failure's text and drops it"; }
  void assertionStarting(const Catch::AssertionInfo&) override {}
  bool assertionEnded(const Catch::AssertionStats& stats) override {
    if (!stats.assertionResult.isOk()) {
      std::string text = stats.assertionResult.getExpandedExpression();
      benchmark::DoNotOptimize(text.data());
    }
    return true;
  }
};

std::function<void()> body;

}  // namespace

CATCH_REGISTER_REPORTER("discard", DiscardingReporter)

TEST_CASE("side by side") { body(); }

int main(int argc, char** argv) {
  return side::Main(argc, argv, side::Register<Catch2>(), [](const std::function<void()>& b) {
    body = b;
    Catch::Session session;
    const char* args[] = {"catch2_peer", "--reporter", "discard"};
    if (session.applyCommandLine(3, args) == 0) session.run();
  });
}
