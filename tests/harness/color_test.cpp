// Colour on the lines of a run: what gets coloured in a text, and when a whole run colours its
// standard output (a terminal, a pipe, NO_COLOR, -test.color, the program's default).
#include "harness/internal/coloring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assert/assert.h"
#include "child_run.h"
#include "harness/harness.h"
#include "harness/main.h"

namespace {

using harnesstest::ChildRun;
using harnesstest::Env;
using harnesstest::WithoutTimes;

// These must stay above kPlain and kColored: objects at namespace scope in one file are
// initialised in the order they are written, and kColored is built from them.
const std::string kRed = "\x1b[31m", kGreen = "\x1b[32m", kYellow = "\x1b[33m", kOff = "\x1b[0m";

// One row of the test below: `text` goes in, `colored` must come out, and `what` names the row in
// a failure message.
struct ColorCase {
  const char* what;
  std::string text;
  std::string colored;
};

TEST(Colored, ColorsResultWordsVerdictsAndDiffLinesOnly) {
  // The opening lines of a diff, shared by one row's input. In its expected output the two heading
  // lines take the colours of removed and added lines, while the "@@" line and the context stay
  // plain.
  const std::string diff =
      "\t\t\t\n"
      "\t\t\tDiff:\n"
      "\t\t\t--- Expected\n"
      "\t\t\t+++ Actual\n"
      "\t\t\t@@ -1,3 +1,3 @@\n"
      "\t\t\t   Name: \"nut\",\n";
  // A diff ends at the next label or report: once "Messages:" or "x.cpp:9: next" has passed, a
  // line starting with "-" stays plain. Its lines also need the same leading tabs as "Diff:", so
  // after a "Diff:" with three tabs, "-a" with two is left alone. The colour starts after the tabs
  // and ends before the newline, taking in a carriage return.
  const ColorCase cases[] = {
      {"results", "--- PASS: TestA (0.00s)\n--- FAIL: TestB (0.01s)\n--- SKIP: TestC (0.00s)\n",
       "--- " + kGreen + "PASS" + kOff + ": TestA (0.00s)\n--- " + kRed + "FAIL" + kOff +
           ": TestB (0.01s)\n--- " + kYellow + "SKIP" + kOff + ": TestC (0.00s)\n"},
      {"nested result", "    --- FAIL: TestB/hex (0.00s)\n",
       "    --- " + kRed + "FAIL" + kOff + ": TestB/hex (0.00s)\n"},
      {"late report", "--- LATE: TestA: reported after the check had ended\n\tx.cpp:3: late\n",
       "--- " + kRed + "LATE" + kOff + ": TestA: reported after the check had ended\n" +
           "\tx.cpp:3: late\n"},
      {"verdicts", "PASS\nFAIL", kGreen + "PASS" + kOff + "\n" + kRed + "FAIL" + kOff},
      // What a check reports is led by a tab, whatever it says.
      {"look-alikes in reports",
       "\tx.cpp:1: --- FAIL: no\n\t\tPASS\n\t\t-1 != +1\nPASSED\n--- PASSING: no\n"
       "=== RUN   TestA\n",
       "\tx.cpp:1: --- FAIL: no\n\t\tPASS\n\t\t-1 != +1\nPASSED\n--- PASSING: no\n"
       "=== RUN   TestA\n"},
      {"a diff, up to the next label",
       diff + "\t\t\t-  Count: 200,\n\t\t\t+  Count: 190,\n\t\t\t }\n\t\t\r\tMessages:\t-x\n"
              "\t\t\t-after the diff\n",
       "\t\t\t\n\t\t\tDiff:\n\t\t\t" + kRed + "--- Expected" + kOff + "\n\t\t\t" + kGreen +
           "+++ Actual" + kOff + "\n\t\t\t@@ -1,3 +1,3 @@\n\t\t\t   Name: \"nut\",\n\t\t\t" + kRed +
           "-  Count: 200," + kOff + "\n\t\t\t" + kGreen + "+  Count: 190," + kOff +
           "\n\t\t\t }\n\t\t\r\tMessages:\t-x\n\t\t\t-after the diff\n"},
      {"a diff ending with the report", "\t\tDiff:\n\t\t-a\n\tx.cpp:9: next\n\t\t-b\n",
       "\t\tDiff:\n\t\t" + kRed + "-a" + kOff + "\n\tx.cpp:9: next\n\t\t-b\n"},
      {"a diff's lines need its tabs", "\t\t\tDiff:\n\t\t-a\n", "\t\t\tDiff:\n\t\t-a\n"},
      {"carriage returns stay inside", "\t\tDiff:\n\t\t-a\r\n",
       "\t\tDiff:\n\t\t" + kRed + "-a\r" + kOff + "\n"},
      {"nothing", "", ""},
  };
  for (const ColorCase& c : cases) EXPECT_EQ(harness::detail::Colored(c.text), c.colored) << c.what;
}

void TestPasses(harness::T&) {}
// The line of the t.Error call, which the expected report quotes; the constant must stay directly
// above TestFails.
constexpr int kFailsLine = __LINE__ + 1;
void TestFails(harness::T& t) { t.Error("broken"); }

// The order fixes the order of the expected output, and the one failing check makes the exit
// status of each run 1.
const std::vector<harness::Check> kChecks = {{"TestPasses", TestPasses}, {"TestFails", TestFails}};

// Runs kChecks with -test.v and `args`, through harness::Main or MainStart (which colours
// nothing unless told), with standard output on a terminal or a pipe.
ChildRun runChecks(bool onTerminal, bool harnessMain, std::vector<std::string> args,
                   const Env& env = {}) {
  // Put in front because args[0] is the program name; the caller's own options follow -test.v.
  args.insert(args.begin(), {"prog", "-test.v"});
  // Runs in the child. Main is handed the command line, while MainStart is not and relies on the
  // SetArgs call made before the body starts.
  auto body = [&](int argc, char** argv) {
    if (harnessMain) return harness::Main(argc, argv, kChecks);
    return harness::MainStart(harness::MatchRegexp, kChecks, {}, {}).Run();
  };
  return onTerminal ? harnesstest::RunBodyOnTerminal(args, env, body)
                    : harnesstest::RunBodyInChild(args, env, body);
}

// Holds "(T)" where a run prints elapsed times, so it can only be compared with output that went
// through WithoutTimes.
const std::string kPlain =
    "=== RUN   TestPasses\n--- PASS: TestPasses (T)\n=== RUN   TestFails\n"
    "--- FAIL: TestFails (T)\n\tcolor_test.cpp:" +
    std::to_string(kFailsLine) + ": broken\nFAIL\n";
// The same lines as kPlain, with colour on three words only: the two results and the final
// verdict. The "broken" report stays plain.
const std::string kColored = "=== RUN   TestPasses\n--- " + kGreen + "PASS" + kOff +
                             ": TestPasses (T)\n=== RUN   TestFails\n--- " + kRed + "FAIL" + kOff +
                             ": TestFails (T)\n\tcolor_test.cpp:" + std::to_string(kFailsLine) +
                             ": broken\n" + kRed + "FAIL" + kOff + "\n";

TEST(Color, OnlyOnATerminalWithoutNoColorUnlessTold) {
  // The rows cover both spellings of the option, "-test.color=always" in one argument and
  // "-test.color", "always" in two. They also pin the defaults: on a terminal Main colours by
  // itself, while MainStart does so only when told "auto".
  const struct {
    const char* what;
    bool onTerminal, harnessMain;
    std::vector<std::string> args;
    Env env;
    bool colored;
  } cases[] = {
      {"harness::Main on a terminal", true, true, {}, {}, true},
      {"an empty NO_COLOR is unset", true, true, {}, {{"NO_COLOR", ""}}, true},
      {"NO_COLOR", true, true, {}, {{"NO_COLOR", "1"}}, false},
      {"a pipe", false, true, {}, {}, false},
      {"-test.color=never", true, true, {"-test.color=never"}, {}, false},
      {"-test.color=always in a pipe", false, true, {"-test.color=always"}, {}, true},
      {"always beats NO_COLOR", false, true, {"-test.color", "always"}, {{"NO_COLOR", "1"}}, true},
      {"MainStart on a terminal", true, false, {}, {}, false},
      {"MainStart told auto", true, false, {"-test.color=auto"}, {}, true},
  };
  for (const auto& c : cases) {
    ChildRun r = runChecks(c.onTerminal, c.harnessMain, c.args, c.env);
    // The whole output is compared, not just searched for escapes, so a colour in the wrong place
    // or a lost line fails as well.
    EXPECT_EQ(WithoutTimes(r.out), c.colored ? kColored : kPlain) << c.what;
    EXPECT_EQ(r.status, 1) << c.what << "\n" << r.err;
  }
}

TEST(Color, NeverInTheJSONEventsOrTheJUnitReport) {
  harnesstest::TempDir dir;
  const std::string junit = dir.Path("report.xml");
  // A terminal, Main and "always" together are the settings under which standard output would be
  // coloured, so plain events show that the JSON form leaves colour out.
  ChildRun r = runChecks(true, true, {"-test.color=always", "-test.json", "-test.junit", junit});
  // Shows that the failure was reported at all; without it, the search for escapes below would
  // also pass on empty output.
  EXPECT_NE(r.out.find("\"Action\":\"fail\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("\\u001b"), std::string::npos) << r.out;
  std::string report = harnesstest::ReadFile(junit);
  // As with the events, the report must hold the failure before the lack of colour in it means
  // anything.
  EXPECT_NE(report.find("<failure"), std::string::npos) << report;
  EXPECT_EQ(report.find("x1b"), std::string::npos) << report;
}

TEST(Color, MarksTheRemovedAndAddedLinesOfAnAssertionsDiff) {
  // The diff as an assertion writes it, decorated as the harness prints it.
  ChildRun r =
      harnesstest::RunBodyInChild({"prog", "-test.color=always"}, {}, [](int argc, char** argv) {
        // The child writes to a pipe, where Main colours nothing by default, hence the "always"
        // option above.
        return harness::Main(
            argc, argv, {{"TestDiff", [](harness::T& t) {
                            // Only the middle element differs, so the diff has one removed line,
                            // for 2, and one added line, for 5, with 1 and 3 as context.
                            assert::Equal(t, std::vector<int>{1, 2, 3}, std::vector<int>{1, 5, 3});
                          }}});
      });
  // The three tabs come before the colour and the newline after its end, so the harness's
  // indentation is not coloured.
  EXPECT_NE(r.out.find("\t\t\t" + kRed + "- (int) 2," + kOff + "\n\t\t\t" + kGreen + "+ (int) 5," +
                       kOff + "\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\t\t\t  (int) 1,\n"), std::string::npos) << r.out;  // context stays plain
}

}  // namespace
