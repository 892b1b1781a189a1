// A panic escaping a thread that a check left running is blamed on that check, whichever check
// runs when it comes, or none.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "child_run.h"
#include "harness/harness.h"
#include "harness/main.h"

namespace {

using harnesstest::ChildRun;
using harnesstest::WithoutTimes;

// The thread TestLeaves leaves behind throws once released; whoever releases it waits for the
// process to end.
struct LeftBehind {
  std::promise<void> go;
  void releaseAndWait() {
    go.set_value();
    std::promise<void>().get_future().wait();
  }
};

harness::Check leaving(const std::shared_ptr<LeftBehind>& shared) {
  return {"TestLeaves", [shared](harness::T&) {
            std::thread([shared] {
              shared->go.get_future().wait();
              throw std::runtime_error("boom after the check");
            }).detach();
          }};
}

const std::string kLate =
    "--- LATE: TestLeaves: reported after the check had ended\n"
    "\tpanic on a thread the check started: boom after the check\n";
const std::string kReport =
    "panic: boom after the check\n\ncheck TestLeaves (on a thread it started, after it had "
    "ended):\n";

TEST(ThreadPanic, IsBlamedOnTheCheckThatStartedTheThreadNotTheOneRunning) {
  auto shared = std::make_shared<LeftBehind>();
  ChildRun r =
      harnesstest::RunInChild({"prog", "-test.v"}, {leaving(shared),
                                                    {"TestRunning",
                                                     [shared](harness::T& t) {
                                                       t.Error("before the panic");
                                                       shared->releaseAndWait();
                                                     }},
                                                    {"TestNeverRuns", [](harness::T&) {}}});
  std::string out = WithoutTimes(r.out);
  // The running check is cut short, and says by whom; the check that left the thread fails.
  EXPECT_EQ(out.rfind("=== RUN   TestLeaves\n--- PASS: TestLeaves (T)\n=== RUN   TestRunning\n"
                      "--- FAIL: TestRunning (T)\n",
                      0),
            0u)
      << out;
  EXPECT_TRUE(out.ends_with(
      ": before the panic\n"
      "\tthe run ended before the check finished: a thread started by TestLeaves panicked\n" +
      kLate))
      << out;
  EXPECT_EQ(r.err.rfind(kReport, 0), 0u) << r.err;
  EXPECT_EQ(r.status, 2);
}

TEST(ThreadPanic, AfterTheRunIsBlamedOnTheCheckThatStartedTheThread) {
  auto shared = std::make_shared<LeftBehind>();
  ChildRun r = harnesstest::RunBodyInChild({"prog"}, {}, [&](int, char**) {
    harness::MainStart(harness::MatchRegexp, {leaving(shared)}, {}, {}).Run();
    shared->releaseAndWait();
    return 0;
  });
  EXPECT_EQ(r.out, "PASS\n" + kLate);
  EXPECT_EQ(r.err.rfind(kReport, 0), 0u) << r.err;
  EXPECT_EQ(r.status, 2);
}

// The checks run one after another on one thread of the harness's: a panic that ends the process
// there (an exception leaving a noexcept function) is the running check's, not the first check's.
TEST(ThreadPanic, OnTheChecksOwnThreadIsBlamedOnTheRunningCheck) {
  const std::function<void()> boom = [] { throw std::runtime_error("boom in noexcept"); };
  ChildRun r = harnesstest::RunInChild(
      {"prog"}, {{"TestFirst", [](harness::T&) {}},
                 {"TestSecond", [boom](harness::T&) { [&boom]() noexcept { boom(); }(); }}});
  EXPECT_EQ(r.err.rfind("panic: boom in noexcept\n\ncheck TestSecond:\n", 0), 0u) << r.err;
  EXPECT_EQ(r.status, 2);
}

// A check that runs checks of its own, one of which does too: they cannot wait for the thread
// that runs their parent.
harness::Check runningChecks(const std::string& name, int levelsBelow) {
  return {name, [=](harness::T& t) {
            std::vector<harness::Check> inner = {{"TestInner", [](harness::T&) {}}};
            if (levelsBelow > 1) inner = {runningChecks("TestMiddle", levelsBelow - 1)};
            const int status = harness::MainStart(harness::MatchRegexp, inner, {}, {}).Run();
            if (status != 0) t.Errorf("the inner run ended with status %d", status);
          }};
}

TEST(ChecksThread, ARunInsideACheckRunsItsChecks) {
  ChildRun r = harnesstest::RunInChild({"prog", "-test.v", "-test.timeout", "10s"},
                                       {runningChecks("TestOuter", 2)});
  std::string out = WithoutTimes(r.out);
  EXPECT_NE(
      out.find("=== RUN   TestInner\n--- PASS: TestInner (T)\nPASS\n--- PASS: TestMiddle (T)\n"
               "PASS\n--- PASS: TestOuter (T)\nPASS\n"),
      std::string::npos)
      << out;
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
