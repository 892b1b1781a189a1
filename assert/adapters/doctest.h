// Our assertions inside doctest (2.4) test cases: a reporting handle whose failures are doctest's
// own, as ADD_FAIL_CHECK_AT reports them.
//
//   TEST_CASE("widgets are counted") {
//     assert::doctest::T t;
//     assert::Equal(t, 3, CountWidgets());
//   }
//
// A failure counts as one failed assertion of the running test case, which goes on (unless the
// run was told to abort after so many failures: then doctest ends it, from inside the assertion,
// as it does for ADD_FAIL_CHECK_AT). doctest reports it at the assertion's call in the user's
// code (found by the call-site walk, since the assertion templates cannot capture a source
// position of their own), with the whole report as its message: "Error Trace:" with the call sites
// from that call out to the test case, "Error:" with the failure text (and the diff of unequal
// values), "Messages:" with the message.
//
// The trace ends at the test case's own function, the one TEST_CASE, SCENARIO,
// TEST_CASE_FIXTURE, TEST_CASE_CLASS or one of the TEST_CASE_TEMPLATE forms generates; doctest's
// runner frames are never listed. A report from a fixture's constructor has a trace that ends at
// the TEST_CASE_FIXTURE line.
//
// doctest's console and XML reporters show the report; its JUnit reporter leaves out the messages
// of ADD_FAIL_CHECK_AT (doctest's own FAIL_CHECK too). Reports from several threads are as safe as
// doctest's own assertions (which are). Passing assertions are not counted: the package tells a
// handle of failures only. The handle holds no state: make one per test case, or share one.
//
// Link `assert::doctest`; that also compiles the test sources without sibling calls
// (-fno-optimize-sibling-calls), so a test case whose last statement is an assertion keeps the
// frame its trace ends at. The test program provides doctest's implementation as usual
// (DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN or DOCTEST_CONFIG_IMPLEMENT in one source file).
#pragma once

#include <vector>

#include "assert/testing_t.h"
#include "dyn/format.h"
#include "dyn/value.h"

namespace assert::doctest {

class T final : public assert::TestingT {
 public:
  T();
  // Formats the report and adds it to the running test case as a failed check.
  void Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) override;
};

}  // namespace assert::doctest
