// Whole runs of small check tables, each in a child process.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdlib>
#include <functional>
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

// The start of a report line as the harness prints it: a tab, the file's base name and the line of
// the call. Tests add the reported text.
std::string at(int line) { return "\trun_test.cpp:" + std::to_string(line) + ": "; }

void TestPasses(harness::T&) {}
// This and the similar constants below count from their own line to a reporting call. Adding or
// removing a line in between shifts the expected number and fails the tests that use it.
constexpr int kDidPanicLine = __LINE__ + 1;
void TestDidPanic(harness::T& t) { t.Error("didPanic should return true"); }
// Two lines down is the first Errorf; the second is at kTwiceLine + 1. The second text holds a
// newline, to show how a report of several lines is indented.
constexpr int kTwiceLine = __LINE__ + 2;
void TestFailsTwice(harness::T& t) {
  t.Errorf("first: %d", 1);
  t.Errorf("second\nline");
}
// Marks the check as failed without giving any text to print.
void TestFailsQuietly(harness::T& t) { t.Fail(); }
// Points at the t.Error call; the panic is on the line after it, so tests use kBeforePanicLine + 1
// for the panic's position.
constexpr int kBeforePanicLine = __LINE__ + 2;
void TestPanicking(harness::T& t) {
  t.Error("before the panic");
  dyn::Panic(dyn::Value("boom"));
}
// Placed after a check that should end the run, or among checks that are only listed: if it runs
// after all, its report shows up in the output.
void TestNeverRuns(harness::T& t) { t.Error("ran after a panic"); }

// One passing check and two failing ones, so a run of the whole table ends with status 1 and a
// selection can go either way.
const std::vector<harness::Check> kMixed = {
    {"TestPasses", TestPasses},
    {"TestDidPanic", TestDidPanic},
    {"TestFailsTwice", TestFailsTwice},
};

// Without -test.v a passing check leaves no trace, however many there are.
TEST(Run, AllPassingIsOneVerdictLine) {
  ChildRun r = RunInChild({"prog"}, {{"TestPasses", TestPasses}, {"TestAlsoPasses", TestPasses}});
  EXPECT_EQ(r.out, "PASS\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST(Run, PrintsAFailingCheckWithItsReports) {
  // The one failing check of the worked example: its result line, its report, the verdict.
  ChildRun r = RunInChild({"prog"}, {{"TestDidPanic", TestDidPanic}});
  EXPECT_EQ(WithoutTimes(r.out), "--- FAIL: TestDidPanic (T)\n" + at(kDidPanicLine) +
                                     "didPanic should return true\n" + "FAIL\n");
  EXPECT_EQ(r.status, 1);
  // WithoutTimes replaces the elapsed time by T, so the comparison above can't tell whether a time
  // was printed. The raw output is searched for one that starts with 0 seconds.
  EXPECT_NE(r.out.find("(0."), std::string::npos) << r.out;
}

// Reports follow the result line of their check, not the announcement. The newline inside
// "second\nline" is followed by two tabs in the output, one more than a report's first line has,
// so the continuation can't be mistaken for a report of its own.
TEST(Run, VerboseAnnouncesEveryCheckAndItsResult) {
  ChildRun r = RunInChild({"prog", "-test.v"}, kMixed);
  EXPECT_EQ(WithoutTimes(r.out),
            "=== RUN   TestPasses\n"
            "--- PASS: TestPasses (T)\n"
            "=== RUN   TestDidPanic\n"
            "--- FAIL: TestDidPanic (T)\n" +
                at(kDidPanicLine) + "didPanic should return true\n" +
                "=== RUN   TestFailsTwice\n"
                "--- FAIL: TestFailsTwice (T)\n" +
                at(kTwiceLine) + "first: 1\n" + at(kTwiceLine + 1) + "second\n\t\tline\n" +
                "FAIL\n");
  EXPECT_EQ(r.status, 1);
}

// The result line stands alone, but the run fails just as it does with a report.
TEST(Run, FailWithoutTextStillFailsTheRun) {
  ChildRun r = RunInChild({"prog"}, {{"TestPasses", TestPasses}, {"TestQuiet", TestFailsQuietly}});
  EXPECT_EQ(WithoutTimes(r.out), "--- FAIL: TestQuiet (T)\nFAIL\n");
  EXPECT_EQ(r.status, 1);
}

// A command line, program name included, with the standard output and exit status it must give for
// kMixed.
struct Selection {
  std::vector<std::string> args;
  std::string out;
  int status;
};

// The pattern may match anywhere in the name unless it has anchors of its own. In the last row
// TestPasses is selected too, but it leaves no line because the run isn't verbose.
TEST(Run, SelectsChecksByAnUnanchoredPattern) {
  const Selection cases[] = {
      {{"prog", "-test.v", "-test.run=Passes"},
       "=== RUN   TestPasses\n--- PASS: TestPasses (T)\nPASS\n",
       0},
      {{"prog", "-test.v", "--test.run", "Twice$"},
       "=== RUN   TestFailsTwice\n--- FAIL: TestFailsTwice (T)\n" + at(kTwiceLine) + "first: 1\n" +
           at(kTwiceLine + 1) + "second\n\t\tline\nFAIL\n",
       1},
      {{"prog", "-test.run=NoSuchCheck"}, "PASS\n", 0},  // selecting none passes
      {{"prog", "-test.run=^TestPasses$|Did"},
       "--- FAIL: TestDidPanic (T)\n" + at(kDidPanicLine) + "didPanic should return true\nFAIL\n",
       1},
  };
  for (const Selection& c : cases) {
    ChildRun r = RunInChild(c.args, kMixed);
    EXPECT_EQ(WithoutTimes(r.out), c.out) << c.args.back();
    // Holds for the row that selects nothing as well: this way of starting a run gives no warning,
    // unlike harness::Main.
    EXPECT_EQ(r.err, "") << c.args.back();
    EXPECT_EQ(r.status, c.status) << c.args.back();
  }
}

// The pattern is compiled before the first check starts, so even a verbose run has printed
// nothing, not even a verdict. The status is 1, where a mistake in the options themselves gives 2.
TEST(Run, AnInvalidPatternEndsTheRunBeforeAnyCheck) {
  ChildRun r = RunInChild({"prog", "-test.v", "-test.run=["}, kMixed);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "testing: invalid regexp for -test.run: error parsing regexp: missing closing ]: "
            "`[`\n");
  EXPECT_EQ(r.status, 1);
}

// The order is A, B, A, B and not A, A, B, B, and one verdict covers both passes.
TEST(Run, CountRepeatsTheWholePass) {
  ChildRun r = RunInChild({"prog", "-test.v", "-test.count=2"},
                          {{"TestA", TestPasses}, {"TestB", TestPasses}});
  EXPECT_EQ(WithoutTimes(r.out),
            "=== RUN   TestA\n--- PASS: TestA (T)\n=== RUN   TestB\n--- PASS: TestB (T)\n"
            "=== RUN   TestA\n--- PASS: TestA (T)\n=== RUN   TestB\n--- PASS: TestB (T)\n"
            "PASS\n");
  EXPECT_EQ(r.status, 0);
}

// The pattern applies to checks, then examples, then benchmarks, each in table order. Benchmarks
// are listed without -test.bench. The bodies throw or report an error, so running any of them
// would spoil the output or the status, and no verdict is printed because nothing ran.
TEST(Run, ListPrintsMatchingNamesAndRunsNothing) {
  ChildRun r =
      RunInChild({"prog", "-test.list=Fails|Never"},
                 {{"TestPasses", TestPasses},
                  {"TestFailsTwice", TestFailsTwice},
                  {"TestNeverRuns", TestNeverRuns}},
                 {{"ExampleNever", [] { throw std::runtime_error("an example ran"); }}},
                 {{"BenchmarkFails", [] { throw std::runtime_error("a benchmark ran"); }}});
  EXPECT_EQ(r.out, "TestFailsTwice\nTestNeverRuns\nExampleNever\nBenchmarkFails\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// A table with no checks gets a warning on standard error, whereas a pattern that selects none of
// kMixed does not. Both pass.
TEST(Run, AnEmptyTableWarnsAndPasses) {
  ChildRun r = RunInChild({"prog"}, {});
  EXPECT_EQ(r.out, "PASS\n");
  EXPECT_EQ(r.err, "testing: warning: no tests to run\n");
  EXPECT_EQ(r.status, 0);
}

// The harness's thread id is taken before the run and compared inside the check.
TEST(Run, ChecksRunOneAtATimeOnThreadsOfTheirOwn) {
  std::thread::id harnessThread = std::this_thread::get_id();
  ChildRun r = RunInChild({"prog"}, {{"TestOwnThread", [harnessThread](harness::T& t) {
                                        // The helper is joined before the check returns, so its
                                        // report arrives while the check is still running and
                                        // counts as an ordinary one.
                                        if (std::this_thread::get_id() == harnessThread)
                                          t.Error("ran on the harness's thread");
                                        // A thread the check starts may report through it too.
                                        std::thread([&t] { t.Error("from a helper"); }).join();
                                      }}});
  // Status 1 alone wouldn't tell which of the two reports failed the check, so the helper's text
  // must be present and the other absent.
  EXPECT_NE(r.out.find(": from a helper\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("harness's thread"), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 1);
}

// What was known before the panic is still printed: the first check's pass and the panicking
// check's own report. The output then stops, without FAIL and without a third check. Status 2 sets
// this apart from an ordinary failure.
TEST(Panic, EndsTheRunWithTheCheckNamedAndNoVerdict) {
  ChildRun r = RunInChild({"prog", "-test.v"}, {{"TestPasses", TestPasses},
                                                {"TestPanicking", TestPanicking},
                                                {"TestNeverRuns", TestNeverRuns}});
  EXPECT_EQ(WithoutTimes(r.out),
            "=== RUN   TestPasses\n--- PASS: TestPasses (T)\n"
            "=== RUN   TestPanicking\n--- FAIL: TestPanicking (T)\n" +
                at(kBeforePanicLine) + "before the panic\n");
  // rfind with position 0 can match only at the start, so this tests a prefix. The stack after it
  // varies and is examined separately.
  EXPECT_EQ(r.err.rfind("panic: boom\n\ncheck TestPanicking:\n", 0), 0u) << r.err;
  // The stack at the panic point runs from the panicking line to the check's function, without
  // the harness's frames that started it.
  EXPECT_NE(r.err.find("TestPanicking"), std::string::npos) << r.err;
  // Ending here proves that the check's function is the outermost frame shown. Its line is that of
  // the dyn::Panic call, one below the t.Error.
  EXPECT_TRUE(r.err.ends_with("run_test.cpp:" + std::to_string(kBeforePanicLine + 1) + "\n"))
      << r.err;
  EXPECT_EQ(r.status, 2);
}

// A check whose body ends abnormally, and how standard error must begin. The stack that follows is
// left out of the comparison.
struct Escaping {
  std::string name;
  std::function<void(harness::T&)> fn;
  std::string report;
};

// A std::exception is shown by its message, a thrown int by its value and type, and a failed dyn
// call as a runtime error. Ending the thread with pthread_exit throws nothing the check could
// name, so it gets a text of its own. All four end the run with status 2 before the next check.
TEST(Panic, AnyEscapingExceptionCounts) {
  const Escaping cases[] = {
      {"TestStdException", [](harness::T&) { throw std::out_of_range("index 7 out of range"); },
       "panic: index 7 out of range\n\ncheck TestStdException:\n"},
      {"TestUnknown", [](harness::T&) { throw 42; },
       "panic: 42 (exception of type int)\n\ncheck TestUnknown:\n"},
      {"TestRuntimeError", [](harness::T&) { dyn::Value(5).Len(); },
       "panic: runtime error: dyn: call of Value.Len on int Value\n\ncheck TestRuntimeError:\n"},
      {"TestThreadExit", [](harness::T&) { pthread_exit(nullptr); },
       "panic: check ended without finishing: its thread exited\n\ncheck TestThreadExit:\n"},
  };
  for (const Escaping& c : cases) {
    ChildRun r = RunInChild({"prog"}, {{c.name, c.fn}, {"TestNeverRuns", TestNeverRuns}});
    EXPECT_EQ(WithoutTimes(r.out), "--- FAIL: " + c.name + " (T)\n");
    EXPECT_EQ(r.err.substr(0, c.report.size()), c.report);
    EXPECT_EQ(r.status, 2) << c.name;
  }
}

// An exception that is no panic reaches the harness after its stack has unwound; its report still
// shows where it was thrown, from the throw point out to the check's function.
[[gnu::noinline]] int seventhOf(const std::vector<int>& v) { return v.at(7); }
constexpr int kAtLine = __LINE__ - 1;

// seventhOf is kept out of line so that it has a frame of its own to find. kAtLine counts back to
// its body, so its definition must stay directly above that constant.
TEST(Panic, AStdExceptionIsReportedWithItsThrowSite) {
  // The call is on the next line, inside the lambda. The two must stay adjacent.
  constexpr int kCallLine = __LINE__ + 1;
  ChildRun r = RunInChild({"prog"}, {{"TestAt", [](harness::T&) { seventhOf({1, 2}); }}});
  // The start of the message that libstdc++ gives for vector::at; another standard library words
  // it differently.
  EXPECT_EQ(r.err.rfind("panic: vector::_M_range_check", 0), 0u) << r.err;
  // Four positions in the report, which must rise in this order: the heading, the helper's name,
  // the line of v.at(7), then the line of the call. The stack is thus listed from the throw point
  // outwards.
  const size_t check = r.err.find("\ncheck TestAt:\n");
  const size_t helper = r.err.find("seventhOf(");
  const size_t atLine = r.err.find("run_test.cpp:" + std::to_string(kAtLine) + "\n");
  const size_t callLine = r.err.find("run_test.cpp:" + std::to_string(kCallLine) + "\n");
  EXPECT_NE(check, std::string::npos) << r.err;
  EXPECT_LT(check, helper) << r.err;
  EXPECT_LT(helper, atLine) << r.err;
  EXPECT_LT(atLine, callLine) << r.err;
  // Needed because npos is the largest size_t: if the last position was not found, the comparison
  // above would still hold. For the earlier ones a miss makes a comparison fail.
  EXPECT_NE(callLine, std::string::npos) << r.err;
  EXPECT_EQ(r.status, 2);
}

// The panic value points to a local of the panicking function, gone once the panic has left it:
// the report shows the value as it was printed at the panic point.
TEST(Panic, AValuePointingIntoThePanickingFrameIsShownAsItWas) {
  // The text doesn't fit a string's inline buffer, so its characters are freed when local is
  // destroyed. A report that followed the pointer only after the stack had unwound would read
  // freed memory. The & in the expected text shows that the value is a pointer.
  ChildRun r = RunInChild(
      {"prog"}, {{"TestLocal", [](harness::T&) {
                    std::vector<std::string> local = {"a text long enough to live on the heap"};
                    dyn::Panic(dyn::Value(&local));
                  }}});
  EXPECT_EQ(
      r.err.rfind("panic: &[a text long enough to live on the heap]\n\ncheck TestLocal:\n", 0), 0u)
      << r.err;
  EXPECT_EQ(r.status, 2);
}

// Two checks and a thread the first leaves behind, which reports only once the second has
// started, and is done before the second ends.
struct LeftBehind {
  // Set by whatever runs after the leaving check, to let its thread go on.
  std::promise<void> secondStarted;
  // Set by that thread when its reports are in; whoever released it waits for this. Each promise
  // may be set only once, so each run needs a fresh pair.
  std::promise<void> reported;
};

// The thread calls Fail and then Error on the handle of a check that has returned, so the handle
// must outlive its check. Both calls appear under one heading, and Fail, which has no text, gets a
// fixed line without a position. TestLeaves keeps the PASS already printed, but the run's verdict
// and status turn to failure.
TEST(Late, AReportAfterTheCheckEndedIsShownUnderItsNameAndFailsTheRun) {
  // Shared ownership keeps the promises alive for the detached thread, which no one joins.
  auto shared = std::make_shared<LeftBehind>();
  constexpr int kLateLine = __LINE__ + 5;
  auto leaves = [shared](harness::T& t) {
    std::thread([shared, &t] {
      shared->secondStarted.get_future().wait();
      t.Fail();
      t.Error("reported late");
      shared->reported.set_value();
    }).detach();
  };
  // Releases the thread and waits until it has reported, so the late block always lands between
  // this check's announcement and its result. Without the wait the order would be a race.
  auto second = [shared](harness::T&) {
    shared->secondStarted.set_value();
    shared->reported.get_future().wait();
  };
  ChildRun r = RunInChild({"prog", "-test.v"}, {{"TestLeaves", leaves}, {"TestSecond", second}});
  EXPECT_EQ(WithoutTimes(r.out),
            "=== RUN   TestLeaves\n--- PASS: TestLeaves (T)\n"
            "=== RUN   TestSecond\n"
            "--- LATE: TestLeaves: reported after the check had ended\n"
            "\tFail called after the check had ended\n" +
                at(kLateLine) +
                "reported late\n"
                "--- PASS: TestSecond (T)\n"
                "FAIL\n");
  EXPECT_EQ(r.status, 1);
}

// No check follows here, so the report can't be shown with the next one. The run isn't verbose:
// the leaving check and the example print nothing of their own, and the late block comes out even
// so.
TEST(Late, AReportAfterTheLastCheckIsShownBeforeTheVerdict) {
  auto shared = std::make_shared<LeftBehind>();
  constexpr int kLateLine = __LINE__ + 4;
  auto leaves = [shared](harness::T& t) {
    std::thread([shared, &t] {
      shared->secondStarted.get_future().wait();
      t.Errorf("late: %d", 1);
      shared->reported.set_value();
    }).detach();
  };
  // An example runs after the checks; the report comes while it runs.
  auto example = [shared] {
    // Here secondStarted means that the example has started.
    shared->secondStarted.set_value();
    shared->reported.get_future().wait();
  };
  ChildRun r = RunInChild({"prog"}, {{"TestLeaves", leaves}}, {{"ExampleWaits", example}});
  EXPECT_EQ(WithoutTimes(r.out), "--- LATE: TestLeaves: reported after the check had ended\n" +
                                     at(kLateLine) + "late: 1\nFAIL\n");
  EXPECT_EQ(r.status, 1);
}

// A check that ends the whole process, with the standard output and exit status expected of the
// run.
struct Ending {
  std::string name;
  std::function<void(harness::T&)> fn;
  std::string out;
  int status;
};

// An exit with status 0 in the middle of a check would look like success, so the run prints the
// check as failed and turns the status into 1. A non-zero status such as 3 is passed on unchanged,
// and then no FAIL line follows. It makes no difference whether the check's own thread or another
// one calls exit. kLine points at the t.Error call of the first case.
TEST(Exit, DuringACheckPrintsItsReportsAndNeverPasses) {
  constexpr int kLine = __LINE__ + 4;
  const Ending cases[] = {
      {"TestExitsAfterAFailure",
       [](harness::T& t) {
         t.Error("before exit");
         std::exit(0);
       },
       "--- FAIL: TestExitsAfterAFailure (T)\n" + at(kLine) +
           "before exit\n\tthe process exited with status 0 before the check finished\nFAIL\n",
       1},
      {"TestExitsQuietly", [](harness::T&) { std::exit(0); },
       "--- FAIL: TestExitsQuietly (T)\n\tthe process exited with status 0 before the check "
       "finished\nFAIL\n",
       1},
      {"TestExitsFromAThread", [](harness::T&) { std::thread([] { std::exit(0); }).join(); },
       "--- FAIL: TestExitsFromAThread (T)\n\tthe process exited with status 0 before the check "
       "finished\nFAIL\n",
       1},
      // A status of its own is kept; the run's verdict is never printed.
      {"TestExitsWithThree", [](harness::T&) { std::exit(3); },
       "--- FAIL: TestExitsWithThree (T)\n\tthe process exited with status 3 before the check "
       "finished\n",
       3},
  };
  for (const Ending& c : cases) {
    // The passing check before it leaves no output, and the one after it would report an error if
    // the run went on.
    ChildRun r = RunInChild(
        {"prog"}, {{"TestPasses", TestPasses}, {c.name, c.fn}, {"TestNeverRuns", TestNeverRuns}});
    EXPECT_EQ(WithoutTimes(r.out), c.out) << c.name;
    EXPECT_EQ(r.status, c.status) << c.name;
  }
}

// An exception that leaves a std::thread's function ends in std::terminate and never reaches the
// code that called the check. The check's result and earlier report must therefore be printed from
// there, before the process ends with status 2. The panic is on the line after kLine.
TEST(Panic, OnAThreadTheCheckStartedReportsTheCheckFirst) {
  constexpr int kLine = __LINE__ + 3;
  auto check = [](harness::T& t) {
    std::thread([&t] {
      t.Error("from the thread");
      dyn::Panic(dyn::Value("boom on a thread"));
    }).join();
  };
  ChildRun r =
      RunInChild({"prog"}, {{"TestThreadPanics", check}, {"TestNeverRuns", TestNeverRuns}});
  EXPECT_EQ(WithoutTimes(r.out),
            "--- FAIL: TestThreadPanics (T)\n" + at(kLine) + "from the thread\n");
  EXPECT_EQ(r.err.rfind("panic: boom on a thread\n\ncheck TestThreadPanics:\n", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("run_test.cpp:" + std::to_string(kLine + 1)), std::string::npos) << r.err;
  EXPECT_EQ(r.status, 2);
}

// The second check never returns, so only the time limit can end the run. The report names the
// running check and leaves out the finished one; no result line or verdict reaches standard
// output.
TEST(Timeout, EndsARunThatTakesTooLong) {
  ChildRun r = RunInChild({"prog", "-test.timeout=20ms"},
                          {{"TestPasses", TestPasses}, {"TestHangs", [](harness::T&) {
                                                          // Nothing sets this promise, so the wait has no end.
                                                          // It stays in scope during the wait, since
                                                          // destroying it would make the future ready.
                                                          std::promise<void> never;
                                                          never.get_future().wait();
                                                        }}});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "panic: test timed out after 20ms\n\nrunning check:\n\tTestHangs\n");
  EXPECT_EQ(r.status, 2);
}

// The first limit is INT64_MAX nanoseconds, which overflows when added to any positive clock
// reading in nanoseconds. The second is 47m16.85s smaller, so the same sum overflows once the
// clock reads more than that. A wrapped deadline would lie in the past and end the run at once,
// instead of letting the check pass.
TEST(Timeout, TheLargestLimitsNeverPass) {
  for (const char* limit : {"-test.timeout=2562047h47m16.854775807s", "-test.timeout=2562047h"}) {
    ChildRun r = RunInChild({"prog", "-test.v", limit}, {{"TestPasses", TestPasses}});
    EXPECT_EQ(WithoutTimes(r.out), "=== RUN   TestPasses\n--- PASS: TestPasses (T)\nPASS\n")
        << limit;
    EXPECT_EQ(r.err, "") << limit;
    EXPECT_EQ(r.status, 0) << limit;
  }
}

// The message comes first and the usage follows it, both on standard error. No check runs, and the
// status is 2, as for a panic.
TEST(Options, AnUnknownOneEndsTheRunWithTheUsage) {
  ChildRun r = RunInChild({"prog", "-x"}, kMixed);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("flag provided but not defined: -x\nUsage of prog:\n", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("  -test.run regexp\n    \tregular expression to select tests and examples "
                       "to run\n"),
            std::string::npos);
  EXPECT_EQ(r.status, 2);
}

// The option reaches checks through the global function harness::Short, not through their handle,
// so it must read the same on every thread of the run.
TEST(Options, ShortIsWhatTheChecksRead) {
  // Read on the check's own thread and on one it starts.
  auto tellShort = [](harness::T& t) {
    bool onItsThread = false;
    // The join makes the write to onItsThread visible before it is read below.
    std::thread([&] { onItsThread = harness::Short(); }).join();
    // Uses Errorf only as a way to get both values into the output; the check therefore fails in
    // both runs, and the status is not looked at.
    t.Errorf("short %v %v", harness::Short(), onItsThread);
  };
  for (bool shortRun : {true, false}) {
    std::vector<std::string> args = {"prog"};
    if (shortRun) args.push_back("-test.short");
    ChildRun r = RunInChild(args, {{"TestShort", tellShort}});
    std::string want = shortRun ? "short true true\n" : "short false false\n";
    EXPECT_NE(r.out.find(want), std::string::npos) << r.out;
  }
  // The runs took place in child processes, so this process still has the default.
  EXPECT_FALSE(harness::Short());  // outside a run
}

TEST(Options, ABadValueEndsTheRunSayingWhatItShouldBe) {
  // A duration without its unit is the likeliest mistake.
  ChildRun r = RunInChild({"prog", "-test.timeout", "5"}, kMixed);
  EXPECT_EQ(r.out, "");
  // Only the beginning is compared, up to the usage's heading. The micro sign has to come through
  // unchanged on standard error.
  EXPECT_EQ(r.err.rfind("invalid value \"5\" for flag -test.timeout: want a duration with a unit, "
                        "such as 5s, 1m or 1h30m (units ns, us, \u00b5s, ms, s, m, h)\n"
                        "Usage of prog:\n",
                        0),
            0u)
      << r.err;
  EXPECT_EQ(r.status, 2);
}

// Uses the same text and stream as a mistaken option, but status 0 and no message before it.
TEST(Options, HelpPrintsTheUsageAndSucceeds) {
  ChildRun r = RunInChild({"prog", "-h"}, kMixed);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("Usage of prog:\n", 0), 0u) << r.err;
  EXPECT_EQ(r.status, 0);
}

// Examples run after the checks without being asked for, while benchmarks need -test.bench, whose
// pattern here picks one of two. Both examples and checks are announced in a verbose run; a
// benchmark has only its result line.
TEST(Run, ExamplesAndBenchmarksRunWhenSelected) {
  std::vector<harness::Example> examples = {{"ExampleHello", [] {}}};
  std::vector<harness::Benchmark> benchmarks = {{"BenchmarkNothing", [] {}},
                                                {"BenchmarkOther", [] {}}};
  ChildRun r = RunInChild({"prog", "-test.v", "-test.bench=Nothing"}, {{"TestPasses", TestPasses}},
                          examples, benchmarks);
  // The time per operation varies, so the comparison stops right before it, after the iteration
  // count of 1. The end of the line and the verdict are checked below.
  EXPECT_EQ(WithoutTimes(r.out).rfind("=== RUN   TestPasses\n--- PASS: TestPasses (T)\n"
                                      "=== RUN   ExampleHello\n--- PASS: ExampleHello (T)\n"
                                      "BenchmarkNothing\t1\t",
                                      0),
            0u)
      << r.out;
  EXPECT_EQ(r.out.find("BenchmarkOther"), std::string::npos);
  EXPECT_TRUE(r.out.ends_with(" ns/op\nPASS\n")) << r.out;
  EXPECT_EQ(r.status, 0);
}

}  // namespace
