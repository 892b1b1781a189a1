// Subtests, skips and logs in whole runs, each in a child process: what the lines show, what
// -test.run selects level by level, what the reports hold, and the summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "child_run.h"
#include "harness/harness.h"
#include "junit_read.h"

namespace {

using harnesstest::ChildRun;
using harnesstest::RunInChild;
using harnesstest::RunNames;
using harnesstest::WithoutTimes;

std::string at(int line) { return "\tsubtests_test.cpp:" + std::to_string(line) + ": "; }

// A parent with reports of its own around its subtests: a passing one, a failing one whose name
// has a blank, one whose name repeats and that holds a failing subtest of its own.
constexpr int kTableLine = __LINE__ + 2;
void TestTable(harness::T& t) {
  t.Log("before");
  // Run returns whether the subtest passed: true here and false for "two words", which the Logf at
  // the end prints as "after true false".
  bool one = t.Run("one", [](harness::T&) {});
  bool two = t.Run("two words", [](harness::T& t) { t.Error("two failed"); });
  t.Run("one", [](harness::T& t) { t.Run("deep", [](harness::T& t) { t.Error("deep failed"); }); });
  t.Logf("after %v %v", one, two);
}
void TestPasses(harness::T&) {}

// Each level is set in by four blanks, and a subtest's block stands among its parent's reports at
// the point where it ended: after "before" and ahead of "after true false". The quiet run leaves
// out the passing TestTable/one. A blank in a name becomes an underscore, and the second "one"
// gets the suffix #01.
TEST(Subtests, NestUnderTheirParentsResultWhereTheyEnded) {
  const std::string failing =
      "    --- FAIL: TestTable/two_words (T)\n    " + at(kTableLine + 2) + "two failed\n";
  const std::string nested =
      "    --- FAIL: TestTable/one#01 (T)\n"
      "        --- FAIL: TestTable/one#01/deep (T)\n        " +
      at(kTableLine + 3) + "deep failed\n";
  ChildRun quiet = RunInChild({"prog"}, {{"TestTable", TestTable}});
  EXPECT_EQ(WithoutTimes(quiet.out), "--- FAIL: TestTable (T)\n" + at(kTableLine) + "before\n" +
                                         failing + nested + at(kTableLine + 4) +
                                         "after true false\nFAIL\n");
  EXPECT_EQ(quiet.status, 1);

  // Verbose: every subtest announced as it starts, the passing one's result shown too.
  ChildRun verbose = RunInChild({"prog", "-test.v"}, {{"TestTable", TestTable}});
  EXPECT_EQ(WithoutTimes(verbose.out),
            "=== RUN   TestTable\n=== RUN   TestTable/one\n=== RUN   TestTable/two_words\n"
            "=== RUN   TestTable/one#01\n=== RUN   TestTable/one#01/deep\n"
            "--- FAIL: TestTable (T)\n" +
                at(kTableLine) + "before\n    --- PASS: TestTable/one (T)\n" + failing + nested +
                at(kTableLine + 4) + "after true false\nFAIL\n");
}

TEST(Subtests, RunSelectsOnePatternPerLevel) {
  const std::vector<harness::Check> table = {{"TestTable", TestTable}, {"TestPasses", TestPasses}};
  // Each part between slashes is searched for in the name at its own level, so "two" finds
  // two_words. A level with no part takes everything, which is why "Table/one" also runs deep; an
  // empty part does the same, as in "Table//deep". There one and two_words run although they hold
  // no deep, since a subtest must run before its children are known. "Test(Table/one)" stays one
  // pattern for the top level, where no name holds a slash.
  const struct {
    const char* pattern;
    std::vector<std::string> ran;
  } cases[] = {
      {"TestTable/two", {"TestTable", "TestTable/two_words"}},
      {"Table/one", {"TestTable", "TestTable/one", "TestTable/one#01", "TestTable/one#01/deep"}},
      {"Table/one#01/nothing", {"TestTable", "TestTable/one#01"}},
      {"Table//deep",
       {"TestTable", "TestTable/one", "TestTable/two_words", "TestTable/one#01",
        "TestTable/one#01/deep"}},
      {"Passes/one", {"TestPasses"}},
      {"Test(Table/one)", {}},  // a '/' inside parentheses does not split the pattern
  };
  for (const auto& c : cases) {
    ChildRun r = RunInChild({"prog", "-test.v", "-test.run", c.pattern}, table);
    EXPECT_EQ(RunNames(r.out), c.ran) << c.pattern << "\n" << r.out << r.err;
  }
}

// Stops, cleanups and the return value act on the subtest; the parent's FailNow inside a subtest
// ends the parent.
std::string trail;
constexpr int kStopsLine = __LINE__ + 2;
// trail collects what happened, in order, and the parent's cleanup logs it at the end. It comes
// out as "cleanup returned false ": the subtest's cleanup ran before Run returned, Run gave false,
// and both "not here" lines as well as the last statement were cut off by a stop.
void TestStops(harness::T& t) {
  t.Cleanup([&t] { t.Log(trail); });
  bool passed = t.Run("fails now", [](harness::T& s) {
    s.Cleanup([] { trail += "cleanup "; });
    s.FailNow();
    trail += "not here ";
  });
  trail += passed ? "passed " : "returned false ";
  t.Run("skips", [](harness::T& s) {
    s.SkipNow();
    trail += "not here ";
  });
  // The outer t is captured, so the stop belongs to the parent. The subtest it passes through
  // counts as passed, while the parent is marked failed and its last statement is not reached.
  t.Run("stops its parent", [&t](harness::T&) { t.FailNow(); });
  trail += "the parent went on";
}

TEST(Subtests, StopsAndCleanupsActOnTheSubtest) {
  ChildRun r = RunInChild({"prog", "-test.v"}, {{"TestStops", TestStops}});
  EXPECT_EQ(WithoutTimes(r.out).substr(WithoutTimes(r.out).find("--- FAIL: TestStops")),
            "--- FAIL: TestStops (T)\n"
            "    --- FAIL: TestStops/fails_now (T)\n"
            "    --- SKIP: TestStops/skips (T)\n"
            "    --- PASS: TestStops/stops_its_parent (T)\n" +
                at(kStopsLine) + "cleanup returned false \nFAIL\n");
  EXPECT_EQ(r.status, 1);
}

// Threads the check starts may run subtests of its handle at the same time.
void TestSubtestsOnThreads(harness::T& t) {
  std::vector<std::thread> threads;
  // i is copied because the loop changes it while the threads run; t can be captured by reference
  // since all threads are joined before the check returns. The rows with i = 1 and i = 3 fail.
  for (int i = 0; i < 4; i++)
    threads.emplace_back([&t, i] {
      t.Run("row", [i](harness::T& t) {
        t.Run("inner", [](harness::T&) {});
        if (i % 2) t.Errorf("odd %d", i);
      });
    });
  for (std::thread& th : threads) th.join();
}

TEST(Subtests, RunOnSeveralThreadsAtOnce) {
  ChildRun r = RunInChild({"prog", "-test.v"}, {{"TestSubtestsOnThreads", TestSubtestsOnThreads}});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  std::vector<std::string> names = RunNames(r.out);
  std::sort(names.begin(), names.end());
  // Which thread gets the plain name and which a suffix is a matter of timing, so the names are
  // sorted first. '#' sorts before '/', which puts row/inner after row#03/inner.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "TestSubtestsOnThreads", "TestSubtestsOnThreads/row",
                       "TestSubtestsOnThreads/row#01", "TestSubtestsOnThreads/row#01/inner",
                       "TestSubtestsOnThreads/row#02", "TestSubtestsOnThreads/row#02/inner",
                       "TestSubtestsOnThreads/row#03", "TestSubtestsOnThreads/row#03/inner",
                       "TestSubtestsOnThreads/row/inner"}));
  // Counts occurrences, moving on by one character after each find. The searched text begins with
  // a line break and exactly four blanks, so the inner subtests, eight blanks in, are not counted.
  auto count = [&](const std::string& line) {
    size_t n = 0;
    for (size_t at = r.out.find(line); at != std::string::npos; at = r.out.find(line, at + 1)) n++;
    return n;
  };
  // Each row nested once under the check, with its result.
  EXPECT_EQ(count("\n    --- FAIL: TestSubtestsOnThreads/row"), 2u) << r.out;
  EXPECT_EQ(count("\n    --- PASS: TestSubtestsOnThreads/row"), 2u) << r.out;
}

constexpr int kExitLine = __LINE__ + 3;
void TestExitsInASubtest(harness::T& t) {
  t.Run("exits", [](harness::T& t) {
    t.Error("before the exit");
    std::exit(3);
  });
}

TEST(Subtests, OneTheProcessExitsInKeepsItsReports) {
  ChildRun r = RunInChild({"prog"}, {{"TestExitsInASubtest", TestExitsInASubtest}});
  // The subtest's report is set in by four blanks, the line about the exit is not: it belongs to
  // the parent. No FAIL verdict follows, and the exit status stays the 3 that was given.
  EXPECT_EQ(WithoutTimes(r.out),
            "--- FAIL: TestExitsInASubtest (T)\n"
            "    --- FAIL: TestExitsInASubtest/exits (T)\n    " +
                at(kExitLine) +
                "before the exit\n"
                "\tthe process exited with status 3 before the check "
                "finished\n");
  EXPECT_EQ(r.status, 3);
}

// Line of TestSkipWithReason itself: its Skip is at + 1, and the two reports of
// TestSkipAfterFailure are at + 5 and + 6, so lines added in between shift them.
constexpr int kSkipLine = __LINE__ + 1;
void TestSkipWithReason(harness::T& t) {
  t.Skip("no network:", 42);
  t.Error("not reached");
}
void TestSkipAfterFailure(harness::T& t) {
  t.Error("broke");
  t.Skipf("skipping %s", "anyway");
}
void TestSkipsQuietly(harness::T& t) { t.SkipNow(); }

TEST(Skips, ShowTheirReasonAndLeaveAFailureFailed) {
  ChildRun r = RunInChild({"prog"}, {{"TestSkipWithReason", TestSkipWithReason},
                                     {"TestSkipAfterFailure", TestSkipAfterFailure},
                                     {"TestSkipsQuietly", TestSkipsQuietly}});
  // A skip after a failure still shows its text, but the result stays FAIL. That failure alone
  // gives status 1: the run below, with nothing but a skip, passes with 0.
  EXPECT_EQ(WithoutTimes(r.out), "--- SKIP: TestSkipWithReason (T)\n" + at(kSkipLine + 1) +
                                     "no network: 42\n--- FAIL: TestSkipAfterFailure (T)\n" +
                                     at(kSkipLine + 5) + "broke\n" + at(kSkipLine + 6) +
                                     "skipping anyway\n--- SKIP: TestSkipsQuietly (T)\nFAIL\n");
  EXPECT_EQ(r.status, 1);
  ChildRun skipsOnly = RunInChild({"prog"}, {{"TestSkipsQuietly", TestSkipsQuietly}});
  EXPECT_EQ(WithoutTimes(skipsOnly.out), "--- SKIP: TestSkipsQuietly (T)\nPASS\n");
  EXPECT_EQ(skipsOnly.status, 0);
}

constexpr int kLogLine = __LINE__ + 1;
void TestLogsAndPasses(harness::T& t) { t.Logf("%d widgets", 3); }
void TestLogsAndFails(harness::T& t) {
  t.Log("checking", "widgets");
  t.Fail();
}

TEST(Logs, ShowWithAFailureOrUnderVerboseOnly) {
  const std::vector<harness::Check> table = {{"TestLogsAndPasses", TestLogsAndPasses},
                                             {"TestLogsAndFails", TestLogsAndFails}};
  ChildRun quiet = RunInChild({"prog"}, table);
  // The passing check's log is held back here, and so is its result. Fail adds no text of its own,
  // so the log is all that stands under the failure.
  EXPECT_EQ(WithoutTimes(quiet.out),
            "--- FAIL: TestLogsAndFails (T)\n" + at(kLogLine + 2) + "checking widgets\nFAIL\n");
  ChildRun verbose = RunInChild({"prog", "-test.v", "-test.run", "Passes"}, table);
  EXPECT_EQ(WithoutTimes(verbose.out),
            "=== RUN   TestLogsAndPasses\n--- PASS: TestLogsAndPasses (T)\n" + at(kLogLine) +
                "3 widgets\nPASS\n");
  EXPECT_EQ(verbose.status, 0);
}

TEST(Subtests, HaveTestCasesOfTheirOwnInTheJUnitReport) {
  harnesstest::TempDir dir;
  ChildRun r = RunInChild({"prog", "-test.junit", dir.Path("r.xml")},
                          {{"TestTable", TestTable}, {"TestSkipWithReason", TestSkipWithReason}});
  EXPECT_EQ(r.status, 1);
  harnesstest::JUnitDoc doc = harnesstest::ParseJUnit(harnesstest::ReadFile(dir.Path("r.xml")));
  ASSERT_EQ(doc.error, "");
  std::vector<std::string> cases;
  for (const harnesstest::JUnitCase& c : doc.cases)
    cases.push_back(c.attributes.at("name") + ":" +
                    (c.children.empty() ? "pass" : c.children[0].element));
  // Cases come in the order they ended, so children stand before their parent: deep before one#01,
  // and TestTable after both.
  EXPECT_EQ(cases,
            (std::vector<std::string>{"TestTable/one:pass", "TestTable/two_words:failure",
                                      "TestTable/one#01/deep:failure", "TestTable/one#01:failure",
                                      "TestTable:failure", "TestSkipWithReason:skipped"}));
  EXPECT_EQ(doc.suiteAttributes["skipped"], "1");
  // These are two_words, deep, one#01 and TestTable: a parent that fails through a subtest counts
  // too.
  EXPECT_EQ(doc.suiteAttributes["failures"], "4");
  // A case's text is its own reports; the skip's is its reason.
  EXPECT_EQ(doc.cases[1].children[0].text, at(kTableLine + 2) + "two failed\n");
  EXPECT_EQ(doc.cases[5].children[0].text, at(kSkipLine + 1) + "no network: 42\n");
}

void TestFails(harness::T& t) { t.Fail(); }

TEST(Summary, ListsTheFailuresOnStandardErrorWhenAsked) {
  const std::vector<harness::Check> table = {
      {"TestTable", TestTable}, {"TestPasses", TestPasses}, {"TestFails", TestFails}};
  ChildRun r = RunInChild({"prog", "-test.summary"}, table);
  // The count takes top-level checks, TestTable and TestFails out of three, while the list names
  // where the failures arose: TestTable and one#01 failed only through their subtests and are left
  // out.
  EXPECT_EQ(r.err, "2 of 3 checks failed: TestTable/two_words, TestTable/one#01/deep, TestFails\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(RunInChild({"prog", "-test.summary", "-test.run", "Passes"}, table).err, "");
  EXPECT_EQ(RunInChild({"prog"}, table).err, "");  // off unless the program or the line asks
}

TEST(Summary, SaysWhenRunSelectsNothing) {
  const std::vector<harness::Check> table = {{"TestPasses", TestPasses}};
  // The pattern swaps two letters of TestPasses and so matches nothing. The run still counts as
  // passed, with status 0; only the warning on standard error gives it away.
  ChildRun r = RunInChild({"prog", "-test.summary", "-test.run", "TestPasess"}, table);
  EXPECT_EQ(r.out, "PASS\n");
  EXPECT_EQ(r.err, "testing: warning: -test.run TestPasess selected no check or example\n");
  EXPECT_EQ(r.status, 0);
}

#ifdef CTEST_COMMAND
// The example's skipped check, discovered by assert_discover_checks and run by CTest.
TEST(Skips, ShowAsSkippedInCTest) {
  // The pattern is anchored and its dot escaped, so CTest runs just these two. The expected texts
  // hold CTest's dot padding, which depends on the lengths of the names.
  ChildRun r = harnesstest::RunProgram({CTEST_COMMAND, "--test-dir", EXAMPLES_DIR, "-R",
                                        "^example_parse_table\\.TestParse(Negative|Int)$"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("TestParseNegative ...***Skipped"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("TestParseInt ........   Passed"), std::string::npos) << r.out;
}
#endif

}  // namespace
