// Our assertions inside GoogleTest tests: a reporting handle whose failures are GoogleTest's own
// non-fatal failures, as an EXPECT_* macro reports them, and whose require:: failures are fatal
// ones that end the test, as an ASSERT_* macro's do.
//
//   TEST(Widgets, Count) {
//     assert::gtest::T t;
//     require::NotEmpty(t, Widgets());   // the test ends here when there are none
//     assert::Equal(t, 3, CountWidgets());
//     assert::JSONEq(t, R"({"a": 1})", Render());
//   }
//
// A failure of an assert:: function marks the running test failed and the test goes on. A
// failure of a require:: function is recorded as a fatal failure (HasFatalFailure() is true) and
// ends the test: FailNow throws the exception GoogleTest's runner takes for a failure reported
// already (testing::AssertionException), so the rest of the test body does not run, and neither
// does the rest of a SetUp; TearDown still runs, as after an ASSERT_*. That needs GoogleTest's
// catching of exceptions (on unless --gtest_catch_exceptions=0). FailNow ends the test only on
// the thread the handle was made on; on another thread it records the fatal failure and returns.
// GoogleTest reports a failure at the assertion's call in the user's code ("widgets_test.cpp:12:
// Failure", from the call-site walk, since the assertion templates cannot capture a source position
// of their own), followed by the whole report: "Error Trace:" with the call sites from that call
// out to the test case, "Error:" with the failure text (and the diff of unequal values),
// "Messages:" with the message. The console, the XML and JSON files (--gtest_output) and IDEs show
// that text as it is.
//
// The trace ends at the test case's own function: a TEST's, TEST_F's or TEST_P's TestBody, or a
// fixture's SetUp or TearDown (and SetUpTestSuite, TearDownTestSuite); GoogleTest's runner frames
// are never listed. A report from further out (a thread the test starts, a function GoogleTest
// calls for some other purpose) has an empty trace, still at its call site.
//
// Reports from several threads are safe where GoogleTest's assertions are (on POSIX systems). The
// handle holds the thread it was made on and nothing else: make one per test, or share one. Link
// `assert::gtest`; that also compiles the test sources without sibling calls
// (-fno-optimize-sibling-calls), so a test whose last statement is an assertion keeps the frame its
// trace ends at.
#pragma once

#include <thread>
#include <vector>

#include "dyn/format.h"
#include "dyn/value.h"
#include "require/testing_t.h"

namespace assert::gtest {

class T final : public require::TestingT {
 public:
  T();
  // Formats the report and adds it to the running test as a non-fatal failure (a fatal one from a
  // require:: function).
  void Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) override;
  // Ends the running test after a fatal failure (one saying FailNow was called, when no require::
  // function has just reported one).
  void FailNow() override;

 private:
  std::thread::id madeOn_;
};

}  // namespace assert::gtest
