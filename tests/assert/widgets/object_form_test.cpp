// The object form seen from a user's directory, where the call-site trace is not empty: every
// method gives the report and result of the package function it forwards to, trace included.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "assert/assert.h"
#include "dyn/panic.h"
#include "recording_t.h"

namespace {

// `report` with the line numbers of this file's trace entries replaced by "N" and function
// addresses masked: a package function and the method forwarding to it are called from
// different lines, with different copies of the function they run.
std::string withoutLinesAndAddresses(const std::string& report) {
  std::string out = asserttest::withoutAddresses(report);
  const std::string_view file = "object_form_test.cpp:";
  for (size_t at = out.find(file); at != std::string::npos; at = out.find(file, at)) {
    at += file.size();
    out.replace(at, out.find_first_not_of("0123456789", at) - at, "N");
  }
  return out;
}

TEST(Assertions, MethodsGiveThePackageFunctionsReports) {
  asserttest::RecordingT viaFunction, viaMethod;
  auto boom = [] { dyn::Panic(dyn::Value("boom")); };
  auto quiet = [] {};
  assert::Assertions a = assert::NewAssertions(viaMethod);
  EXPECT_EQ(assert::Fail(viaFunction, "f", "m"), a.Fail("f", "m"));
  EXPECT_EQ(assert::Equal(viaFunction, 1, 2, "row %d", 7), a.Equal(1, 2, "row %d", 7));
  EXPECT_EQ(assert::Condition(viaFunction, [] { return false; }),
            a.Condition([] { return false; }));
  EXPECT_EQ(assert::Panics(viaFunction, quiet), a.Panics(quiet));
  EXPECT_EQ(assert::NotPanics(viaFunction, boom), a.NotPanics(boom));
  ASSERT_EQ(viaFunction.reports.size(), 5u);
  ASSERT_EQ(viaMethod.reports.size(), 5u);
  for (size_t i = 0; i < viaFunction.reports.size(); i++) {
    const std::string function = withoutLinesAndAddresses(viaFunction.reports[i]);
    const std::string method = withoutLinesAndAddresses(viaMethod.reports[i]);
    // The method's own frame is the package's, so the trace names this check's call alone.
    EXPECT_EQ(asserttest::section(method, "\r\tError Trace:\t"), "object_form_test.cpp:N")
        << method;
    EXPECT_EQ(function, method) << i;
    EXPECT_EQ(viaFunction.where[i].line(), viaMethod.where[i].line()) << i;
  }
}

}  // namespace
