// Our assertions inside Catch2 (2.13) test cases: a reporting handle whose failures are Catch2's
// own, as FAIL_CHECK reports them.
//
//   TEST_CASE("widgets are counted") {
//     assert::catch2::T t;
//     assert::Equal(t, 3, CountWidgets());
//   }
//
// A failure counts as one failed assertion of the running test case, which goes on (unless the
// run was told to abort after so many failures: then Catch2 ends the test case, from inside the
// assertion, as it does for FAIL_CHECK). Catch2 reports it at the assertion's call in the user's
// code (found by the call-site walk, since the assertion templates cannot capture a source
// position of their own), with the whole report as its message: "Error Trace:" with the call sites
// from that call out to the test case, "Error:" with the failure text (and the diff of unequal
// values), "Messages:" with the message. The XML and JUnit reporters keep the text as it is; the
// console reporter wraps lines longer than its width.
//
// The trace ends at the test case's own function, the one TEST_CASE, SCENARIO, TEST_CASE_METHOD
// or one of the TEMPLATE_ forms generates; Catch2's runner frames are never listed. A report from
// a method registered with METHOD_AS_TEST_CASE or REGISTER_TEST_CASE, which carries the user's own
// name, or from a fixture's constructor, has an empty trace, still at its call site.
//
// Catch2's assertions may not be used from several threads at once. This handle serialises the
// reports made through it, so a test case's threads may report through it as long as nothing else
// uses Catch2 meanwhile. Passing assertions are not counted: the package tells a handle of
// failures only. The handle holds no state: make one per test case, or share one.
// Link `assert::catch2`; that also compiles the test sources without sibling calls
// (-fno-optimize-sibling-calls), so a test case whose last statement is an assertion keeps the
// frame its trace ends at. The test program provides Catch2's implementation as usual
// (CATCH_CONFIG_MAIN or CATCH_CONFIG_RUNNER in one source file), built with the same
// CATCH_CONFIG_ options as this adapter (none).
#pragma once

#include <vector>

#include "assert/testing_t.h"
#include "dyn/format.h"
#include "dyn/value.h"

namespace assert::catch2 {

class T final : public assert::TestingT {
 public:
  T();
  // Formats the report and adds it to the running test case as a failed check.
  void Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) override;
};

}  // namespace assert::catch2
