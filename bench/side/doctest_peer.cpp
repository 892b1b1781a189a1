// The side-by-side cases with doctest's CHECK_EQ, its fastest assertion form. The benchmarks run
// inside a test case, as users' assertions do (outside one, doctest skips its bookkeeping and
// reporters), reported to a reporter that writes nothing. doctest builds a failure's operand text
// in the assertion itself ("{?}" for types without operator<<, such as std::vector).
#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest/doctest.h>

#include "bench/side/side.h"

namespace {

struct Doctest {
  static constexpr bool kReportsFailures = true;
  template <class A, class B>
  [[gnu::always_inline]] static void Equal(const A& a, const B& b) {
    CHECK_EQ(a, b);
  }
};

struct DiscardingReporter : doctest::IReporter {
  explicit DiscardingReporter(const doctest::ContextOptions&) {}
  void report_query(const doctest::QueryData&) override {}
  void test_run_start() override {}
  void test_run_end(const doctest::TestRunStats&) override {}
  void test_case_start(const doctest::TestCaseData&) override {}
  void test_case_reenter(const doctest::TestCaseData&) override {}
  void test_case_end(const doctest::CurrentTestCaseStats&) override {}
  void test_case_exception(const doctest::TestCaseException&) override {}
  void subcase_start(const doctest::SubcaseSignature&) override {}
  void subcase_end() override {}
  void log_assert(const doctest::AssertData& data) override {
    if (data.m_failed) benchmark::DoNotOptimize(data.m_decomp.c_str());
  }
  void log_message(const doctest::MessageData&) override {}
  void test_case_skipped(const doctest::TestCaseData&) override {}
};

std::function<void()> body;

}  // namespace

REGISTER_REPORTER("discard", 1, DiscardingReporter);

TEST_CASE("side by side") { body(); }

int main(int argc, char** argv) {
  return side::Main(argc, argv, side::Register<Doctest>(), [](const std::function<void()>& b) {
    body = b;
    doctest::Context context;
    context.setOption("reporters", "discard");
    context.setOption("no-breaks", true);
    context.run();
  });
}
