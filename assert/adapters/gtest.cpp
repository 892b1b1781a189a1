/*
 * Turns a failed assertion into a non-fatal GoogleTest failure at the user's call site.
 */
#include "assert/adapters/gtest.h"

#include <gtest/gtest.h>

#include <array>

#include "assert/adapters/hooks.h"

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
  // With no fixtures and an empty method name, only the exact function names above can match.
  return RunsTestCase(frame, {kTestCaseFunctions, {}, {}});
}

void addFailure(const FrameworkReport& report) {
  // The position is passed explicitly because a plain failure macro would report this line
  // instead.
  GTEST_MESSAGE_AT_(report.file, report.line, report.text.c_str(),
                    ::testing::TestPartResult::kNonFatalFailure);
}

}  // namespace

// Repeated construction is cheap, as an already registered predicate is not added again.
T::T() { RegisterCheckFunction(&isTestCase); }

void T::Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) {
  addFailure(ReportForFramework(format, args));
}

}  // namespace assert::gtest
