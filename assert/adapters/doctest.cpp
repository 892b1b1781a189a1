#include "assert/adapters/doctest.h"

#include <doctest/doctest.h>

#include <array>

#include "assert/adapters/hooks.h"

namespace {

// doctest's macros name ::doctest, which inside namespace assert would be this adapter's own.
void addFailCheck(const assert::FrameworkReport& report) {
  const ::doctest::String text(report.text.data(),
                               static_cast<::doctest::String::size_type>(report.text.size()));
  DOCTEST_ADD_FAIL_CHECK_AT(report.file, report.line, text);
}

}  // namespace

namespace assert::doctest {

namespace {

// The names doctest's test case macros generate, each followed by a counter: functions for
// TEST_CASE, TEST_CASE_CLASS and the template forms, classes whose f() holds the body for
// TEST_CASE_FIXTURE.
constexpr std::array<GeneratedName, 2> kTestCaseFunctions{{
    {"DOCTEST_ANON_FUNC_", true},
    {"DOCTEST_ANON_TMP_", true},
}};
constexpr std::array<GeneratedName, 1> kTestCaseFixtures{{
    {"DOCTEST_ANON_CLASS_", true},
}};

bool isTestCase(const callstack::Frame& frame) {
  return RunsTestCase(frame, {kTestCaseFunctions, kTestCaseFixtures, "f"});
}

}  // namespace

T::T() { RegisterCheckFunction(&isTestCase); }

void T::Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) {
  addFailCheck(ReportForFramework(format, args));
}

}  // namespace assert::doctest
