// The stop-on-failure assertions: a failing one ends its check after the same report as assert's,
// a holding one lets the check go on.
#include "require/require.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "checks/queue_checks.h"
#include "child_run.h"
#include "harness/harness.h"

namespace {

using harnesstest::ChildRun;
using harnesstest::RunInChild;
using harnesstest::WithoutTimes;

// Runs after the stopping check; its PASS line shows that a stop ends one check and not the whole
// run.
void TestPasses(harness::T&) {}

TEST(Require, AFailureEndsTheCheckAfterItsReportAndItsCleanups) {
  // Verbose output is needed because the expectations below read the RUN and PASS lines, in the
  // order the checks are listed here.
  ChildRun r = RunInChild({"prog", "-test.v"}, {{"TestSizeStops", queuechecks::TestSizeStops},
                                                {"TestPasses", TestPasses}});
  // Durations differ from run to run, so the expected lines carry (T) in their place.
  std::string out = WithoutTimes(r.out);
  // The report is assert's, with the trace naming the failing line of the check.
  std::string report =
      "\r\tError Trace:\tqueue_checks.cpp:" + std::to_string(queuechecks::kFailingEqualLine) +
      "\n\t\t\r\tError:\t\tNot equal: 3 (expected)\n\t\t\t        != 2 (actual)"
      "\n\t\t\r\tMessages:\tafter 2 pushes\n\t\t\r\n";
  size_t reported = out.find(report);
  EXPECT_NE(reported, std::string::npos) << out;
  size_t second = out.find(": cleanup registered second\n");
  size_t first = out.find(": cleanup registered first\n");
  // Positions in the output stand for order in time: the report comes first, then the cleanups,
  // the last registered running first.
  EXPECT_LT(reported, second) << out;
  EXPECT_LT(second, first) << out;
  EXPECT_EQ(out.find("after the stop"), std::string::npos) << out;
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test: the FAIL line precedes the report and the cleanups' output.
  EXPECT_EQ(out.rfind("=== RUN   TestSizeStops\n--- FAIL: TestSizeStops (T)\n", 0), 0u) << out;
  // The final FAIL is the verdict of the run, which one failed check settles even though the last
  // check passed.
  EXPECT_TRUE(out.ends_with("=== RUN   TestPasses\n--- PASS: TestPasses (T)\nFAIL\n")) << out;
  EXPECT_EQ(r.status, 1);
}

// One require call and whether its assertion holds. The name becomes part of a check's name, so it
// must be unique in the table.
struct Verdict {
  std::string name;
  std::function<void(harness::T&)> call;
  bool holds;
};

// A handler that sends a status and no body, which is why the search for "hi" in its body fails
// below. It keeps its own copy of the status, as it is called after this function has returned.
http::HandlerFunc answer(int status) {
  return [status](http::ResponseWriter& w, const http::Request&) { w.WriteHeader(status); };
}

TEST(Require, EveryFamilyStopsExactlyWhenItsAssertionFails) {
  int one = 1;
  const std::vector<Verdict> cases = {
      {"Fail", [](harness::T& t) { require::Fail(t, "always"); }, false},
      {"Equal", [](harness::T& t) { require::Equal(t, 1, 1); }, true},
      {"EqualFails", [](harness::T& t) { require::Equal(t, 1, 2); }, false},
      {"Exactly", [](harness::T& t) { require::Exactly(t, 1.0f, 1.0); }, false},
      {"NotNil", [&one](harness::T& t) { require::NotNil(t, &one); }, true},
      {"NilFails", [&one](harness::T& t) { require::Nil(t, &one); }, false},
      {"Len",
       [](harness::T& t) {
         require::Len(t, std::vector<int>{1, 2}, 2);
       },
       true},
      {"True", [](harness::T& t) { require::True(t, 1 + 1 == 3); }, false},
      {"Contains", [](harness::T& t) { require::Contains(t, "haystack", "needle"); }, false},
      {"Condition", [](harness::T& t) { require::Condition(t, [] { return true; }); }, true},
      {"NotPanics", [](harness::T& t) { require::NotPanics(t, [] { throw 1; }); }, false},
      {"Throws",
       [](harness::T& t) {
         // std::domain_error derives from std::logic_error, and a derived exception satisfies the
         // assertion.
         require::Throws<std::logic_error>(t, [] { throw std::domain_error(""); });
       },
       true},
      {"ThrowsFails", [](harness::T& t) { require::Throws<std::logic_error>(t, [] {}); }, false},
      {"ThrowsWith",
       [](harness::T& t) {
         // Part of the message is enough: "ab" contains "b".
         require::ThrowsWith<std::logic_error>(
             t, [] { throw std::domain_error("ab"); }, "b");
       },
       true},
      {"ThrowsWithFails",
       [](harness::T& t) {
         // The type fits as above, but "ab" has no "c", so the message alone makes this fail.
         require::ThrowsWith<std::logic_error>(
             t, [] { throw std::domain_error("ab"); }, "c");
       },
       false},
      {"NoError", [](harness::T& t) { require::NoError(t, dyn::NewError("broken")); }, false},
      {"InDelta", [](harness::T& t) { require::InDelta(t, 1.0, 1.05, 0.1); }, true},
      {"InEpsilonSlice",
       [](harness::T& t) {
         // 1 and 2 differ by half or more of either value, far above the allowed 0.1.
         require::InEpsilonSlice(t, std::vector<double>{1}, std::vector<double>{2}, 0.1);
       },
       false},
      {"Greater", [](harness::T& t) { require::Greater(t, 2, 1); }, true},
      {"LessOrEqualFails", [](harness::T& t) { require::LessOrEqual(t, 2, 1); }, false},
      {"Positive", [](harness::T& t) { require::Positive(t, std::nan("")); }, false},
      {"Same", [&one](harness::T& t) { require::Same(t, &one, &one); }, true},
      {"NotSameFails", [&one](harness::T& t) { require::NotSame(t, &one, &one); }, false},
      // The HTTP forms take the values as a braced list, as assert's do.
      {"HTTPSuccess", [](harness::T& t) { require::HTTPSuccess(t, answer(200), "GET", "/", {}); },
       true},
      {"HTTPErrorFails",
       [](harness::T& t) {
         // Status 200 is no error status, whatever the query holds.
         require::HTTPError(t, answer(200), "GET", "/", {{"q", {"1"}}});
       },
       false},
      {"HTTPBodyContainsFails",
       [](harness::T& t) { require::HTTPBodyContains(t, answer(200), "GET", "/", {}, "hi"); },
       false},
  };
  std::vector<harness::Check> table;
  for (const Verdict& c : cases) {
    // Each row gets a check of its own, so that a stop in one row leaves the later ones to run.
    // The check holds a copy of the call and does not depend on the row.
    table.push_back({"Test" + c.name, [call = c.call](harness::T& t) {
                       call(t);
                       // A holding require comes here unfailed; a failing one never comes.
                       if (t.Failed()) t.Error("went on after a stop");
                     }});
  }
  ChildRun r = RunInChild({"prog", "-test.v"}, table);
  std::string out = WithoutTimes(r.out);
  for (const Verdict& c : cases) {
    std::string word = c.holds ? "--- PASS: Test" : "--- FAIL: Test";
    // The " (T)" after the name keeps a row from matching a longer name: "Equal" is not found in
    // the line of "EqualFails".
    EXPECT_NE(out.find(word + c.name + " (T)\n"), std::string::npos) << c.name << "\n" << out;
  }
  EXPECT_EQ(out.find("went on after a stop"), std::string::npos) << out;
  // The table holds failing rows on purpose, so the run as a whole must fail.
  EXPECT_EQ(r.status, 1);
}

TEST(Require, AStopInsidePanicsIsNoPanicOfTheFunction) {
  ChildRun r = RunInChild({"prog"}, {{"TestStopsInside", [](harness::T& t) {
                                        // The inner stop belongs to the same check as the outer
                                        // assertion. It has to pass through Panics, which must
                                        // neither count it as the panic it waits for nor report
                                        // that none came.
                                        require::Panics(t, [&t] { require::True(t, false); });
                                        t.Error("went on");
                                      }}});
  std::string out = WithoutTimes(r.out);
  // The only assertion report expected is the inner one; the texts ruled out below would come from
  // Panics or from a check that continued.
  EXPECT_NE(out.find("Should be true"), std::string::npos) << out;
  EXPECT_EQ(out.find("should panic"), std::string::npos) << out;
  EXPECT_EQ(out.find("went on"), std::string::npos) << out;
  EXPECT_EQ(out.find("FailNow did not end"), std::string::npos) << out;
  EXPECT_EQ(r.status, 1);
}

// The report of that misuse names the line of the require call, not the harness's.
TEST(Require, OnAnotherThreadReportsTheMisuseAtTheCallersLine) {
  // The require::True call stands three lines below this one; adding or removing a line between
  // them means changing the 3.
  constexpr int kLine = __LINE__ + 3;
  ChildRun r = RunInChild({"prog"}, {{"TestHelperRequires", [](harness::T& t) {
                                        // Joining at once keeps t alive while the helper uses it
                                        // and puts the helper's output before the end of the
                                        // check.
                                        std::thread([&t] {
                                          require::True(t, false);
                                          t.Error("helper went on");
                                        }).join();
                                      }}});
  std::string out = WithoutTimes(r.out);
  EXPECT_NE(out.find("\trequire_test.cpp:" + std::to_string(kLine) +
                     ": FailNow was called on a thread other than the check's own"),
            std::string::npos)
      << out;
  // Unlike in the other tests, going on is expected here: the stop cannot end the check from a
  // foreign thread, so require returns to the helper. The check still fails.
  EXPECT_NE(out.find(": helper went on\n"), std::string::npos) << out;
  EXPECT_EQ(r.status, 1);
}

// A require form that fails inside the function an assertion runs ends the check: its stop is no
// exception of that function's, for the exception assertions and for an HTTP handler alike.
TEST(Require, AStopInsideTheExceptionAndHTTPAssertionsEndsTheCheck) {
  const std::vector<harness::Check> table = {
      {"TestThrows",
       [](harness::T& t) {
         // std::exception is the base of the standard exceptions, so even this wide a type must
         // not take the stop for a match.
         assert::Throws<std::exception>(t, [&t] { require::True(t, false); });
         t.Error("went on");
       }},
      {"TestThrowsWith",
       [](harness::T& t) {
         assert::ThrowsWith<std::exception>(
             t, [&t] { require::True(t, false); }, "x");
         t.Error("went on");
       }},
      {"TestHandler",
       [](harness::T& t) {
         // The handler stops before it writes any status, so there is no response to judge.
         assert::HTTPSuccess(
             t, [&t](http::ResponseWriter&, const http::Request&) { require::True(t, false); },
             "GET", "/", {});
         t.Error("went on");
       }},
  };
  ChildRun r = RunInChild({"prog", "-test.v"}, table);
  std::string out = WithoutTimes(r.out);
  // All three names must appear, which also shows that each stop left the next check to run.
  for (const char* name : {"TestThrows", "TestThrowsWith", "TestHandler"})
    EXPECT_NE(out.find(std::string("--- FAIL: ") + name + " (T)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Should be true"), std::string::npos) << out;
  // None of the outer assertions may add a verdict of its own on a function that was cut short.
  EXPECT_EQ(out.find("should throw"), std::string::npos) << out;
  EXPECT_EQ(out.find("Handler panicked"), std::string::npos) << out;
  EXPECT_EQ(out.find("went on"), std::string::npos) << out;
  EXPECT_EQ(out.find("FailNow did not end"), std::string::npos) << out;
  EXPECT_EQ(r.status, 1);
}

TEST(Require, OnADetachedHandleMarksItFailedAndReturns) {
  // This handle is made here and not by a running harness, so there is no check to end: Equal
  // returns, and the failure and its report are read from the handle itself.
  harness::T detached;
  require::Equal(detached, 1, 2);
  EXPECT_TRUE(detached.Failed());
  EXPECT_NE(detached.Output().find("Not equal: 1 (expected)"), std::string::npos);
}

}  // namespace
