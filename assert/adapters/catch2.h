// Our assertions inside Catch2 (2.13) test cases: a reporting handle whose failures are Catch2's
// own, as FAIL_CHECK reports them, whose require:: failures end the test case as a REQUIRE's do,
// and whose passing assertions count as Catch2's passing assertions.
//
//   TEST_CASE("widgets are counted") {
//     assert::catch2::T t;
//     require::NotEmpty(t, Widgets());   // the test case ends here when there are none
//     assert::Equal(t, 3, CountWidgets());
//   }
//
// A failure of an assert:: function counts as one failed assertion of the running test case,
// which goes on (unless the run was told to abort after so many failures: then Catch2 ends the
// test case, from inside the assertion, as it does for FAIL_CHECK). A failure of a require::
// function is reported as FAIL reports it, and ends the test case (or, in a SECTION, that run of
// it) as a failing REQUIRE does: FailNow throws the exception REQUIRE throws, so the rest does
// not run. It ends it only on the thread the handle was made on; on another thread FailNow
// returns once the failure is recorded. Each assertion that holds counts as one passing
// assertion, as SUCCEED does: Catch2's "assertions: N" counts our assertions, a test case made of
// them passes -w NoAssertions, and -s lists each at its call. Catch2 reports a failure at the
// assertion's call in the user's code (found by the call-site walk, since the assertion templates
// cannot capture a source position of their own), with the whole report as its message: "Error
// Trace:" with the call sites from that call out to the test case, "Error:" with the failure text
// (and the diff of unequal values), "Messages:" with the message. The XML and JUnit reporters keep
// the text as it is; the console reporter wraps lines longer than its width.
//
// The trace ends at the test case's own function, the one TEST_CASE, SCENARIO, TEST_CASE_METHOD
// or one of the TEMPLATE_ forms generates; Catch2's runner frames are never listed. A report from
// a method registered with METHOD_AS_TEST_CASE or REGISTER_TEST_CASE, which carries the user's own
// name, or from a fixture's constructor, has an empty trace, still at its call site.
//
// Catch2's assertions may not be used from several threads at once. This handle serialises the
// reports made through it, so a test case's threads may report through it as long as nothing else
// uses Catch2 meanwhile. The handle holds the thread it was made on and nothing else: make one per
// test case, or share one.
// Link `assert::catch2`; that also compiles the test sources without sibling calls
// (-fno-optimize-sibling-calls), so a test case whose last statement is an assertion keeps the
// frame its trace ends at. The test program provides Catch2's implementation as usual
// (CATCH_CONFIG_MAIN or CATCH_CONFIG_RUNNER in one source file), built with the same
// CATCH_CONFIG_ options as this adapter (none).
#pragma once

#include <thread>
#include <vector>

#include "assert/adapters/hooks.h"
#include "dyn/format.h"
#include "dyn/value.h"
#include "require/testing_t.h"

namespace assert::catch2 {

class T final : public require::TestingT, public PassCounter {
 public:
  T();
  // Formats the report and adds it to the running test case as a failed check.
  void Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) override;
  // Ends the running test case as a failing REQUIRE does (after reporting that FailNow was
  // called, when no require:: function has just reported a failure).
  void FailNow() override;
  void CountPass(const char* file, unsigned line) override;

 private:
  std::thread::id madeOn_;
};

}  // namespace assert::catch2
