// Our assertions inside doctest (2.4) test cases: a reporting handle whose failures are doctest's
// own, as ADD_FAIL_CHECK_AT reports them, whose require:: failures end the test case as a
// REQUIRE's do, and whose passing assertions count as doctest's passing assertions.
//
//   TEST_CASE("widgets are counted") {
//     assert::doctest::T t;
//     require::NotEmpty(t, Widgets());   // the test case ends here when there are none
//     assert::Equal(t, 3, CountWidgets());
//   }
//
// A failure of an assert:: function counts as one failed assertion of the running test case,
// which goes on (unless the run was told to abort after so many failures: then doctest ends it,
// from inside the assertion, as it does for ADD_FAIL_CHECK_AT). A failure of a require::
// function is reported as ADD_FAIL_AT reports it ("FATAL ERROR") and ends the test case (or that
// run of it, in a SUBCASE) as a failing REQUIRE does: FailNow throws the exception REQUIRE
// throws, so the rest does not run. It ends it only on the thread the handle was made on; on
// another thread FailNow returns once the failure is recorded. Each assertion that holds counts
// as one passing assertion of doctest's (a CHECK that holds), so "assertions: N" counts ours and
// --success lists each at its call. doctest reports a failure at the assertion's call in the user's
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
// doctest's own assertions (which are). The handle holds the thread it was made on and nothing
// else: make one per test case, or share one.
//
// Link `assert::doctest`; that also compiles the test sources without sibling calls
// (-fno-optimize-sibling-calls), so a test case whose last statement is an assertion keeps the
// frame its trace ends at. The test program provides doctest's implementation as usual
// (DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN or DOCTEST_CONFIG_IMPLEMENT in one source file).
#pragma once

#include <thread>
#include <vector>

#include "assert/adapters/hooks.h"
#include "dyn/format.h"
#include "dyn/value.h"
#include "require/testing_t.h"

namespace assert::doctest {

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

}  // namespace assert::doctest
