// Our assertions inside GoogleTest tests: a reporting handle whose failures are GoogleTest's own
// non-fatal failures, as an EXPECT_* macro reports them.
//
//   TEST(Widgets, Count) {
//     assert::gtest::T t;
//     assert::Equal(t, 3, CountWidgets());
//     assert::JSONEq(t, R"({"a": 1})", Render());
//   }
//
// A failure marks the running test failed and the test goes on. GoogleTest reports it at the
// assertion's call in the user's code ("widgets_test.cpp:12: Failure", from the call-site walk,
// since the assertion templates cannot capture a source position of their own), followed by the
// whole report: "Error Trace:" with the call sites from that call out to the test case,
// "Error:" with the failure text (and the diff of unequal values), "Messages:" with the message.
// The console, the XML and JSON files (--gtest_output) and IDEs show that text as it is.
//
// The trace ends at the test case's own function: a TEST's, TEST_F's or TEST_P's TestBody, or a
// fixture's SetUp or TearDown (and SetUpTestSuite, TearDownTestSuite); GoogleTest's runner frames
// are never listed. A report from further out (a thread the test starts, a function GoogleTest
// calls for some other purpose) has an empty trace, still at its call site.
//
// Reports from several threads are safe where GoogleTest's assertions are (on POSIX systems). The
// handle holds no state: make one per test, or share one. Link `assert::gtest`; that also compiles
// the test sources without sibling calls (-fno-optimize-sibling-calls), so a test whose last
// statement is an assertion keeps the frame its trace ends at.
#pragma once

#include <vector>

#include "assert/testing_t.h"
#include "dyn/format.h"
#include "dyn/value.h"

namespace assert::gtest {

class T final : public assert::TestingT {
 public:
  T();
  // Formats the report and adds it to the running test as a non-fatal failure.
  void Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) override;
};

}  // namespace assert::gtest
