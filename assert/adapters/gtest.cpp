/*
 * Errorf turns each report into a fatal or non-fatal GoogleTest failure and FailNow then unwinds
 * the test, the two linked by a per-thread flag that ReportIsFatal sets and FailNow clears.
 */
#include "assert/adapters/gtest.h"

#include <gtest/gtest.h>

#include <array>

#include "assert/adapters/hooks.h"
#include "assert/adapters/internal/fatal_failures.h"

namespace assert::gtest {

namespace {

// The functions GoogleTest calls to run a test case's own code.
constexpr std::array<GeneratedName, 7> kTestCaseFunctions{{
    {"TestBody", false},
    {"SetUp", false},
    {"TearDown", false},
    {"SetUpTestSuite", false},
    {"TearDownTestSuite", false},
    {"SetUpTestCase", false},
    {"TearDownTestCase", false},
}};

bool isTestCase(const callstack::Frame& frame) {
  // With no fixtures and no method, only the last name part decides, and it must match exactly:
  // "SetUp" is accepted, "SetUp2" is not.
  return RunsTestCase(frame, {kTestCaseFunctions, {}, {}});
}

void addFailure(const FrameworkReport& report, ::testing::TestPartResult::Type type) {
  // Even a fatal type only records here; the macro does not return or throw.
  GTEST_MESSAGE_AT_(report.file, report.line, report.text.c_str(), type);
}

}  // namespace

T::T() : madeOn_(std::this_thread::get_id()) { RegisterCheckFunction(&isTestCase); }

void T::Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) {
  const auto type = adapters::ReportIsFatal() ? ::testing::TestPartResult::kFatalFailure
                                              : ::testing::TestPartResult::kNonFatalFailure;
  addFailure(ReportForFramework(format, args), type);
}

void T::FailNow() {
  // Without a pending fatal report on this thread, this call first makes one through Errorf, so a
  // failure is recorded even when it returns false.
  if (!adapters::FailNowMayEndTheTest(*this, madeOn_)) return;
  // The runner takes this exception for a failure that was reported already.
  throw ::testing::AssertionException(::testing::TestPartResult(
      ::testing::TestPartResult::kFatalFailure, nullptr, -1, "FailNow ended the test"));
}

}  // namespace assert::gtest
