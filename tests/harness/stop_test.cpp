// FailNow and Cleanup: how a check ends early, what runs when it ends, and what is reported.
// Whole runs go to child processes, since a check must really end.
#include <gtest/gtest.h>
#include <pthread.h>

#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "child_run.h"
#include "dyn/panic.h"
#include "harness/harness.h"

namespace {

using harnesstest::ChildRun;
using harnesstest::RunInChild;
using harnesstest::WithoutTimes;

// Prefix of a report made at the given line of this file: at(30) gives a tab, then
// "stop_test.cpp:30: ". The expected texts built from it follow the code when it moves.
std::string at(int line) { return "\tstop_test.cpp:" + std::to_string(line) + ": "; }

void TestPasses(harness::T&) {}

// Lands on the first statement of TestStops, its Error call. The expected output counts on from
// there, + 1 for the first Cleanup and + 2 for the second, so a line put in between breaks it.
constexpr int kStopsLine = __LINE__ + 2;
void TestStops(harness::T& t) {
  t.Error("before");
  t.Cleanup([&t] { t.Error("cleanup", 1); });
  t.Cleanup([&t] { t.Error("cleanup", 2); });
  t.FailNow();
  t.Error("after FailNow");
}

TEST(FailNow, EndsTheCheckRunsItsCleanupsLastFirstAndTheRunGoesOn) {
  ChildRun r =
      RunInChild({"prog", "-test.v"}, {{"TestStops", TestStops}, {"TestPasses", TestPasses}});
  // The reports stand under the result line in the order they were made: "before", then cleanup 2,
  // then cleanup 1. Comparing the whole output also shows that the stop itself adds no text.
  EXPECT_EQ(WithoutTimes(r.out), "=== RUN   TestStops\n--- FAIL: TestStops (T)\n" + at(kStopsLine) +
                                     "before\n" + at(kStopsLine + 2) + "cleanup 2\n" +
                                     at(kStopsLine + 1) + "cleanup 1\n" +
                                     "=== RUN   TestPasses\n--- PASS: TestPasses (T)\nFAIL\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1);
}

TEST(FailNow, RunsDeferredGuardsAsANormalExitThatCannotRecoverTheStop) {
  ChildRun r = RunInChild({"prog"}, {{"TestGuarded", [](harness::T& t) {
                                        dyn::RunWithGuard(
                                            [&](dyn::Recovery& rec) {
                                              // The guard runs while FailNow unwinds, yet
                                              // Panicking is false and Recover has nothing to
                                              // take: the stop passes on through RunWithGuard, so
                                              // the Error after the guarded call is not reached.
                                              t.Error("guard ran, panicking:", rec.Panicking());
                                              rec.Recover();
                                            },
                                            [&] { t.FailNow(); });
                                        t.Error("after the guarded call");
                                      }}});
  EXPECT_NE(r.out.find(": guard ran, panicking: false\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("after the guarded call"), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 1);
}

TEST(FailNow, FromAnotherThreadIsReportedAndThatThreadGoesOn) {
  constexpr int kLine = __LINE__ + 4;
  ChildRun r = RunInChild({"prog", "-test.v"}, {{"TestHelperStops",
                                                 [](harness::T& t) {
                                                   // Joined before the check goes on, so the helper's
                                                   // reports reach the handle while the check is still
                                                   // running and count as its own, not as late ones.
                                                   std::thread([&t] {
                                                     t.FailNow();
                                                     t.Error("helper went on");
                                                   }).join();
                                                   t.Error("check went on");
                                                 }},
                                                {"TestPasses", TestPasses}});
  std::string out = WithoutTimes(r.out);
  EXPECT_EQ(out.rfind("=== RUN   TestHelperStops\n--- FAIL: TestHelperStops (T)\n", 0), 0u) << out;
  // At the position of the FailNow call.
  EXPECT_NE(out.find(at(kLine) +
                     "FailNow was called on a thread other than the check's own, where it "
                     "cannot end the check: the check is marked failed and that thread goes on\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(": helper went on\n"), std::string::npos) << out;
  EXPECT_NE(out.find(": check went on\n"), std::string::npos) << out;
  EXPECT_TRUE(out.ends_with("--- PASS: TestPasses (T)\nFAIL\n")) << out;
  EXPECT_EQ(r.status, 1);
}

TEST(FailNow, AStopCaughtOnTheWayIsReportedOnce) {
  ChildRun r = RunInChild({"prog"}, {{"TestSwallows", [](harness::T& t) {
                                        // The catch takes the dyn::Stop each time, so the loop
                                        // runs to its end and the check goes on to report "ran
                                        // on". The two swallowed stops are told in one line with a
                                        // count, "(2 times)".
                                        for (int i = 0; i < 2; i++) {
                                          try {
                                            t.FailNow();
                                          } catch (...) {
                                          }
                                        }
                                        t.Error("ran on");
                                      }}});
  std::string out = WithoutTimes(r.out);
  EXPECT_NE(out.find(": ran on\n"), std::string::npos) << out;
  EXPECT_NE(out.find(": FailNow did not end the check: the dyn::Stop it throws was caught and not "
                     "rethrown, so the code after it ran on (2 times)\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(r.status, 1);
}

constexpr int kCleanupsLine = __LINE__ + 2;
void TestPanickingCleanups(harness::T& t) {
  t.Cleanup([&t] { t.Error("first registered, run last"); });
  t.Cleanup([] { dyn::Panic(dyn::Value("boom")); });
  t.Cleanup([] { throw std::runtime_error("thrown"); });
  t.Cleanup([&t] {
    t.FailNow();  // ends this cleanup only
    t.Error("after FailNow in a cleanup");
  });
  // Registered last, so it runs first. The cleanup it adds runs right after it, ahead of those
  // registered earlier, which is why its report heads the expected list.
  t.Cleanup([&t] { t.Cleanup([&t] { t.Error("registered by a cleanup"); }); });
}

TEST(Cleanup, APanickingOneIsReportedAndTheOthersStillRun) {
  ChildRun r = RunInChild({"prog", "-test.v"}, {{"TestPanickingCleanups", TestPanickingCleanups},
                                                {"TestPasses", TestPasses}});
  // Reverse order of registration: the nested one, the one with FailNow (silent), the throw, the
  // panic, then the first. A dyn panic and a C++ exception are reported alike, and neither ends
  // the run: TestPasses still follows.
  EXPECT_EQ(WithoutTimes(r.out),
            "=== RUN   TestPanickingCleanups\n"
            "--- FAIL: TestPanickingCleanups (T)\n" +
                at(kCleanupsLine + 7) + "registered by a cleanup\n" + at(kCleanupsLine + 2) +
                "panic in cleanup: thrown\n" + at(kCleanupsLine + 1) + "panic in cleanup: boom\n" +
                at(kCleanupsLine) + "first registered, run last\n" +
                "=== RUN   TestPasses\n--- PASS: TestPasses (T)\nFAIL\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1);
}

TEST(Cleanup, AFailNowInACleanupFailsTheCheck) {
  ChildRun r = RunInChild(
      {"prog"}, {{"TestStopsInCleanup", [](harness::T& t) { t.Cleanup([&t] { t.FailNow(); }); }}});
  EXPECT_EQ(WithoutTimes(r.out), "--- FAIL: TestStopsInCleanup (T)\nFAIL\n");
  EXPECT_EQ(r.status, 1);
}

// A check that leaves a thread behind, which registers a cleanup once the next check runs.
TEST(Cleanup, RegisteredAfterTheCheckEndedIsALateMisuseAndNeverRuns) {
  // go lets the leftover thread register its cleanup; registered tells the next check that it has
  // done so. Each promise is set once and waited on once.
  struct Shared {
    std::promise<void> go;
    std::promise<void> registered;
  };
  auto shared = std::make_shared<Shared>();
  constexpr int kLine = __LINE__ + 4;
  auto leaves = [shared](harness::T& t) {
    std::thread([shared, &t] {
      shared->go.get_future().wait();
      t.Cleanup([&t] { t.Error("the late cleanup ran"); });
      shared->registered.set_value();
    }).detach();
  };
  auto next = [shared](harness::T&) {
    shared->go.set_value();
    // Without this wait the run could end before the late Cleanup call was made, and there would
    // be nothing to report.
    shared->registered.get_future().wait();
  };
  ChildRun r = RunInChild({"prog"}, {{"TestLeaves", leaves}, {"TestNext", next}});
  // Both checks pass, and passes are not shown without -test.v, so the LATE block stands alone. It
  // still turns the run into a FAIL with status 1.
  EXPECT_EQ(WithoutTimes(r.out), "--- LATE: TestLeaves: reported after the check had ended\n" +
                                     at(kLine) +
                                     "Cleanup called after the check had ended: the function will "
                                     "never run\nFAIL\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1);
}

// A check that ends neither by returning nor by a stop, with the text that standard error must
// begin with.
struct AbnormalEnd {
  std::string name;
  std::function<void(harness::T&)> fn;
  std::string report;
};

TEST(Cleanup, RunsAfterAPanicOrAThreadExitBeforeTheRunEnds) {
  const AbnormalEnd cases[] = {
      {"TestPanics",
       [](harness::T& t) {
         t.Cleanup([&t] { t.Error("cleaned up"); });
         dyn::Panic(dyn::Value("boom"));
       },
       "panic: boom\n"},
      {"TestThreadExits",
       [](harness::T& t) {
         t.Cleanup([&t] { t.Error("cleaned up"); });
         pthread_exit(nullptr);
       },
       "panic: check ended without finishing: its thread exited\n"},
  };
  for (const AbnormalEnd& c : cases) {
    ChildRun r = RunInChild({"prog"}, {{c.name, c.fn}, {"TestPasses", TestPasses}});
    std::string out = WithoutTimes(r.out);
    EXPECT_EQ(out.rfind("--- FAIL: " + c.name + " (T)\n", 0), 0u) << out;
    EXPECT_TRUE(out.ends_with(": cleaned up\n")) << out;  // and no verdict after it
    EXPECT_EQ(r.err.rfind(c.report, 0), 0u) << r.err;
    EXPECT_EQ(r.status, 2) << c.name;
  }
}

TEST(Detached, FailNowMarksItFailedAndReturns) {
  // A handle made directly, with no run around it: there is no check to end, so FailNow returns
  // and leaves only the failed mark.
  harness::T t;
  t.FailNow();
  EXPECT_TRUE(t.Failed());
  EXPECT_EQ(t.Output(), "");
}

TEST(Detached, RunsItsCleanupsWhenDestroyedLastFirst) {
  // Declared outside the block so that it still exists when the handle's destructor runs the
  // cleanups that write to it.
  std::vector<int> ran;
  {
    harness::T t;
    t.Cleanup([&] { ran.push_back(1); });
    t.Cleanup([] { throw std::runtime_error("contained"); });
    t.Cleanup([&] { ran.push_back(3); });
  }
  // The middle cleanup only throws; its exception neither leaves the destructor nor keeps the
  // first registered cleanup from running after it.
  EXPECT_EQ(ran, (std::vector<int>{3, 1}));
}

}  // namespace
