#include "assert/adapters/catch2.h"

#include <array>
#include <catch2/catch.hpp>
#include <mutex>

#include "assert/adapters/hooks.h"
#include "assert/adapters/internal/fatal_failures.h"

namespace assert::catch2 {

namespace {

// The names Catch2's test case macros generate, each followed by a counter: functions for
// TEST_CASE and the template forms, classes whose test() holds the body for the fixture forms.
constexpr std::array<GeneratedName, 2> kTestCaseFunctions{{
    {"C_A_T_C_H_T_E_S_T_", true},
    {"C_A_T_C_H_T_E_M_P_L_A_T_E_T_E_S_T_F_U_N_C_", true},
}};
constexpr std::array<GeneratedName, 3> kTestCaseFixtures{{
    {"C_A_T_C_H_T_E_S_T_", true},
    {"C_A_T_C_H_T_E_M_P_L_A_T_E_T_E_S_T_", true},
    {"C_A_T_C_H_T_E_M_P_L_A_T_E_T_E_S_T_F_U_N_C_", true},
}};

bool isTestCase(const callstack::Frame& frame) {
  return RunsTestCase(frame, {kTestCaseFunctions, kTestCaseFixtures, "test"});
}

// What FAIL_CHECK (FAIL, for a failure that ends the test case) and SUCCEED expand to, at the
// call site of the assertion. The failure that ends the test case is recorded as one that lets it
// go on: FailNow, not the report, ends it. Catch2's reporting is not safe from several threads at
// once.
std::mutex reporting;

void addResult(const char* macro, Catch::ResultWas::OfType result, const char* file, unsigned line,
               Catch::StringRef message) {
  std::lock_guard<std::mutex> lock(reporting);
  Catch::AssertionHandler handler(macro, Catch::SourceLineInfo(file, line), Catch::StringRef(),
                                  Catch::ResultDisposition::ContinueOnFailure);
  handler.handleMessage(result, message);
  handler.complete();
}

}  // namespace

T::T() : madeOn_(std::this_thread::get_id()) { RegisterCheckFunction(&isTestCase); }

void T::Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) {
  const char* macro = adapters::ReportIsFatal() ? "FAIL" : "FAIL_CHECK";
  const FrameworkReport report = ReportForFramework(format, args);
  addResult(macro, Catch::ResultWas::ExplicitFailure, report.file,
            static_cast<unsigned>(report.line), report.text);
}

void T::FailNow() {
  if (!adapters::FailNowMayEndTheTest(*this, madeOn_)) return;
  throw Catch::TestFailureException();
}

void T::CountPass(const char* file, unsigned line) {
  addResult("SUCCEED", Catch::ResultWas::Ok, file, line, Catch::StringRef());
}

}  // namespace assert::catch2
