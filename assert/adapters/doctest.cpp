#include "assert/adapters/doctest.h"

#include <doctest/doctest.h>

#include <array>

#include "assert/adapters/hooks.h"
#include "assert/adapters/internal/fatal_failures.h"

namespace {

// doctest's macros name ::doctest, which inside namespace assert would be this adapter's own.
::doctest::String textOf(const assert::FrameworkReport& report) {
  return {report.text.data(), static_cast<::doctest::String::size_type>(report.text.size())};
}

void addFailCheck(const assert::FrameworkReport& report) {
  DOCTEST_ADD_FAIL_CHECK_AT(report.file, report.line, textOf(report));
}

// What ADD_FAIL_AT expands to, but for the exception it throws at once: FailNow, not the report,
// ends the test case.
void addFail(const assert::FrameworkReport& report) {
  ::doctest::detail::MessageBuilder message(report.file, report.line,
                                            ::doctest::assertType::is_require);
  message << textOf(report);
  if (message.log()) DOCTEST_BREAK_INTO_DEBUGGER();
}

// A CHECK that holds, at the assertion's call.
void addPassedCheck(const char* file, unsigned line) {
  ::doctest::detail::decomp_assert(::doctest::assertType::DT_CHECK, file, static_cast<int>(line),
                                   "assertion", ::doctest::detail::Result(true));
}

void endTestCase() { ::doctest::detail::throwException(); }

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

T::T() : madeOn_(std::this_thread::get_id()) { RegisterCheckFunction(&isTestCase); }

void T::Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) {
  const bool fatal = adapters::ReportIsFatal();
  const FrameworkReport report = ReportForFramework(format, args);
  fatal ? addFail(report) : addFailCheck(report);
}

void T::FailNow() {
  if (adapters::FailNowMayEndTheTest(*this, madeOn_)) endTestCase();
}

void T::CountPass(const char* file, unsigned line) { addPassedCheck(file, line); }

}  // namespace assert::doctest
