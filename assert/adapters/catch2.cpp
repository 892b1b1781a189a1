#include "assert/adapters/catch2.h"

#include <array>
#include <catch2/catch.hpp>
#include <mutex>

#include "assert/adapters/hooks.h"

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

// What FAIL_CHECK expands to, at the call site of the report. Catch2's reporting is not safe from
// several threads at once.
void addFailedCheck(const FrameworkReport& report) {
  static std::mutex reporting;
  std::lock_guard<std::mutex> lock(reporting);
  Catch::AssertionHandler handler("FAIL_CHECK"_catch_sr,
                                  Catch::SourceLineInfo(report.file, report.line),
                                  Catch::StringRef(), Catch::ResultDisposition::ContinueOnFailure);
  handler.handleMessage(Catch::ResultWas::ExplicitFailure, report.text);
  handler.complete();
}

}  // namespace

T::T() { RegisterCheckFunction(&isTestCase); }

void T::Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) {
  addFailedCheck(ReportForFramework(format, args));
}

}  // namespace assert::catch2
