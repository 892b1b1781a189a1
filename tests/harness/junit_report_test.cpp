// The JUnit XML report of whole runs, read back by Python's xml.etree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "child_run.h"
#include "dyn/panic.h"
#include "harness/harness.h"

namespace {

using harnesstest::ChildRun;
using harnesstest::RunInChild;
using harnesstest::TempDir;

// Prints, each followed by a NUL: the root's tag and counts, the number of suites, the suite's
// name and counts, then six fields per test case: name, class name, and for its one child (if
// any) the tag, message, type and text. Fails on anything that is not well-formed XML or on a
// time that is not a number.
constexpr const char* kReadBack = R"(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
suites = root.findall('testsuite')
fields = [root.tag]
counts = lambda e: [e.get(k) for k in ('tests', 'failures', 'errors', 'skipped')]
fields += counts(root) + [str(len(suites)), suites[0].get('name')] + counts(suites[0])
float(root.get('time')); float(suites[0].get('time')); suites[0].get('timestamp').index('T')
for case in suites[0].findall('testcase'):
    float(case.get('time'))
    fields += [case.get('name'), case.get('classname')]
    child = list(case)
    assert len(child) <= 1
    if child:
        c = child[0]
        fields += [c.tag, c.get('message') or '', c.get('type') or '', c.text or '']
    else:
        fields += ['', '', '', '']
sys.stdout.buffer.write(b''.join(f.encode('utf-8') + b'\0' for f in fields))
)";

// The fields kReadBack prints for the report at `path`; skips the test without python3.
std::vector<std::string> readBack(const std::string& path) {
  // The script writes its fields in one go as its last step, so a failed assertion or a parse
  // error in it leaves nothing on standard output.
  ChildRun py = harnesstest::RunPython(kReadBack, {path});
  // Status 127 stands for a missing python3. The single marker field cannot be mistaken for a
  // report, whose fields start with the root's tag and number more than one.
  if (py.status == 127) return {"python3 missing"};
  EXPECT_EQ(py.status, 0) << py.err;
  return harnesstest::NulFields(py.out);
}

// Declares `fields` in the caller's scope. GTEST_SKIP returns from the enclosing function, so this
// belongs directly in a test's body; inside a loop it ends the whole test, not just that round.
#define READ_BACK_OR_SKIP(fields, path)                      \
  std::vector<std::string> fields = readBack(path);          \
  if (fields == std::vector<std::string>{"python3 missing"}) \
  GTEST_SKIP() << "python3 is not installed"

// The prefix of a report line as the harness writes it, so at(7) is a tab,
// "junit_report_test.cpp:7: ". A message has no leading tab, which is why one caller cuts the
// first character.
std::string at(int line) { return "\tjunit_report_test.cpp:" + std::to_string(line) + ": "; }

void TestPasses(harness::T&) {}
// Fails without reporting anything, which leaves the report no text to take a message from.
void TestQuiet(harness::T& t) { t.Fail(); }
// Everything XML 1.0 cannot hold as it is: control characters, invalid UTF-8, a noncharacter, the
// end of a CDATA section, markup characters and a carriage return a parser would otherwise drop.
const std::string kHostile =
    "ctrl \x01\x1b del \x7f bad \xff\xc3( non \xef\xbf\xbe ]]> <a&b> \"q\" 'a' \r\xc3\xa9 "
    "\xe2\x9c\x93\nsecond";
// kHostile as it comes back from the XML: each byte that cannot stay is spelled out as a
// backslash, an x and two hex digits. In "\xc3(" only the lead byte is replaced and the
// parenthesis stays, while the valid two-byte "\xc3\xa9" and the \x7f pass unchanged. The two tabs
// before "second" are the indent the harness gives a report's later lines.
const std::string kHostileRead =
    "ctrl \\x01\\x1b del \x7f bad \\xff\\xc3( non \\xef\\xbf\\xbe ]]> <a&b> \"q\" 'a' \r\xc3\xa9 "
    "\xe2\x9c\x93\n\t\tsecond";
// Must stay directly above TestHostile: the offset of 1 names the line of its Errorf call.
constexpr int kHostileLine = __LINE__ + 1;
void TestHostile(harness::T& t) { t.Errorf("%s", kHostile); }
// The offset of 2 names the t.Error call, so nothing may come between this constant and that call.
constexpr int kBeforePanicLine = __LINE__ + 2;
void TestPanicking(harness::T& t) {
  t.Error("before the panic");
  dyn::Panic(dyn::Value("boom"));
}
// Fails if it ever runs, so a run that wrongly reaches it shows a failure in the report or on
// standard output.
void TestNeverRuns(harness::T& t) { t.Error("ran after the end"); }

// The four child fields kReadBack prints for a case without a child element.
const std::vector<std::string> kPass = {"", "", "", ""};

// The 11 fields ahead of the first case: the root's tag, its four counts, the number of suites,
// the suite's name, and the four counts again, since the one suite holds the same totals as the
// root. "prog" is the program's name without the directory of "./bin/prog".
std::vector<std::string> header(const std::string& tests, const std::string& failures,
                                const std::string& errors, const std::string& skipped) {
  std::vector<std::string> counts = {tests, failures, errors, skipped};
  std::vector<std::string> h = {"testsuites"};
  h.insert(h.end(), counts.begin(), counts.end());
  h.insert(h.end(), {"1", "prog"});
  h.insert(h.end(), counts.begin(), counts.end());
  return h;
}

// `child` must have exactly four entries (tag, message, type, text) to make the six fields of a
// case; with another number the fields of later cases would no longer line up.
std::vector<std::string> testCase(const std::string& name, std::vector<std::string> child) {
  std::vector<std::string> c = {name, "prog"};
  c.insert(c.end(), child.begin(), child.end());
  return c;
}

std::vector<std::string> join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(JUnitReport, HoldsEveryCheckWithItsFailureText) {
  TempDir dir;
  const std::vector<harness::Check> table = {{"TestPasses", TestPasses},
                                             {"TestHostile", TestHostile},
                                             {"TestQuiet", TestQuiet},
                                             {"TestAlsoPasses", TestPasses}};
  // The same table without the option gives the standard output to compare with. Times differ
  // between runs, so both sides are stripped of them.
  ChildRun plain = RunInChild({"./bin/prog"}, table);
  ChildRun r = RunInChild({"./bin/prog", "-test.junit", dir.Path("r.xml")}, table);
  // The report changes nothing on standard output.
  EXPECT_EQ(harnesstest::WithoutTimes(r.out), harnesstest::WithoutTimes(plain.out));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1);
  READ_BACK_OR_SKIP(fields, dir.Path("r.xml"));
  // The message is the report's first line, without its tab.
  const std::string hostileMessage =
      at(kHostileLine).substr(1) + kHostileRead.substr(0, kHostileRead.find('\n'));
  // Two of the four checks fail. TestHostile's message stops at the first line break while its
  // text holds the whole report; TestQuiet reported nothing, so its message is the fallback
  // "failed" and its text is empty.
  EXPECT_EQ(fields, join({header("4", "2", "0", "0"), testCase("TestPasses", kPass),
                          testCase("TestHostile", {"failure", hostileMessage, "failure",
                                                   at(kHostileLine) + kHostileRead + "\n"}),
                          testCase("TestQuiet", {"failure", "failed", "failure", ""}),
                          testCase("TestAlsoPasses", kPass)}));
}

TEST(JUnitReport, APanicIsAnErrorAndWhatNeverRanIsSkipped) {
  TempDir dir;
  ChildRun r = RunInChild(
      {"./bin/prog", "-test.count=2", "-test.junit=" + dir.Path("r.xml")},
      {{"TestPasses", TestPasses}, {"TestPanicking", TestPanicking}, {"TestNever", TestNeverRuns}});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("panic: boom\n\ncheck TestPanicking:\n", 0), 0u) << r.err;
  READ_BACK_OR_SKIP(fields, dir.Path("r.xml"));
  // The arguments do not matter, only the number of fields, which is 11.
  const size_t headerFields = header("", "", "", "").size();
  // Three cases of six fields each, so 11 + 18 = 29. It has to be an ASSERT because the index used
  // next would otherwise run past a shorter vector.
  ASSERT_EQ(fields.size(), headerFields + 3 * 6) << r.err;
  // The error holds the check's reports, then the panic report of standard error.
  std::string& text = fields[headerFields + 6 + 5];
  // Compares the start only. The index is 11 + 6 + 5 = 22: past the header and TestPasses, the
  // last field of TestPanicking.
  EXPECT_EQ(text.rfind(at(kBeforePanicLine) + "before the panic\n" + r.err, 0), 0u) << text;
  // `text` refers into `fields`, so clearing it takes the text just checked out of the full
  // comparison below, which expects "" there.
  text = "";
  std::vector<std::string> skipped = {"skipped", "not run: the run ended before it", "", ""};
  // The rest of the pass is skipped; the second pass of -test.count goes unlisted.
  EXPECT_EQ(fields, join({header("3", "0", "1", "1"), testCase("TestPasses", kPass),
                          testCase("TestPanicking", {"error", "panic: boom", "panic", ""}),
                          testCase("TestNever", skipped)}));
}

TEST(JUnitReport, ATimeOutIsAnError) {
  TempDir dir;
  ChildRun r = RunInChild({"./bin/prog", "-test.timeout=50ms", "-test.junit", dir.Path("r.xml")},
                          {{"TestHangs",
                            [](harness::T&) {
                              // No value is ever set, so the wait blocks until the time limit ends
                              // the run.
                              std::promise<void> never;
                              never.get_future().wait();
                            }},
                           {"TestNever", TestNeverRuns}});
  // The run ends with no result line and no verdict on standard output.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 2);
  READ_BACK_OR_SKIP(fields, dir.Path("r.xml"));
  // The text is short and fixed here, so it is compared whole, unlike a panic's. The check that
  // was running counts as the error and the one behind it as skipped.
  EXPECT_EQ(fields,
            join({header("2", "0", "1", "1"),
                  testCase("TestHangs", {"error", "test timed out after 50ms", "timeout",
                                         "panic: test timed out after 50ms\n\nrunning "
                                         "check:\n\tTestHangs\n"}),
                  testCase("TestNever", {"skipped", "not run: the run ended before it", "", ""})}));
}

// Ends that bypass the check's own thread: an exit while it runs, a panic on a thread it started.
TEST(JUnitReport, AnExitOrAPanicOnAThreadIsAnError) {
  struct Case {
    std::function<void(harness::T&)> fn;
    int status;
    std::vector<std::string> error;  // tag, message, type, and the text's start
  };
  // The message keeps the status the check passed to exit, 0, although the process itself ends
  // with 1: leaving early must not look like a passing run.
  const std::string exited = "the process exited with status 0 before the check finished";
  const Case cases[] = {
      {[](harness::T&) { std::exit(0); }, 1, {"error", exited, "exit", "\t" + exited + "\n"}},
      {[](harness::T&) { std::thread([] { dyn::Panic(dyn::Value("boom")); }).join(); },
       2,
       {"error", "panic: boom", "panic", "panic: boom\n\ncheck TestEnds:\n"}},
  };
  // A fresh directory for each case keeps one run's report from being read as the next one's.
  for (const Case& c : cases) {
    TempDir dir;
    ChildRun r = RunInChild({"./bin/prog", "-test.junit", dir.Path("r.xml")},
                            {{"TestEnds", c.fn}, {"TestNever", TestNeverRuns}});
    EXPECT_EQ(r.status, c.status) << c.error[2];
    READ_BACK_OR_SKIP(fields, dir.Path("r.xml"));
    const size_t headerFields = header("", "", "", "").size();
    ASSERT_EQ(fields.size(), headerFields + 2 * 6) << r.err;
    // TestEnds is the first case, so its text is at 11 + 5 = 16.
    std::string& text = fields[headerFields + 5];
    EXPECT_EQ(text.rfind(c.error[3], 0), 0u) << text;
    // Once its start has matched, the text is cut down to that start, so the comparison below can
    // use c.error as it stands.
    text = c.error[3];
    EXPECT_EQ(
        fields,
        join({header("2", "0", "1", "1"), testCase("TestEnds", c.error),
              testCase("TestNever", {"skipped", "not run: the run ended before it", "", ""})}));
  }
}

// With both the option and the variable set, neither replaces the other: one run writes two files.
TEST(JUnitReport, GoesAlsoWhereXmlOutputFileSays) {
  TempDir dir;
  ChildRun r = RunInChild({"prog", "-test.junit", dir.Path("flag.xml")},
                          {{"XML_OUTPUT_FILE", dir.Path("env.xml")}}, {{"TestPasses", TestPasses}});
  EXPECT_EQ(r.out, "PASS\n");
  EXPECT_EQ(r.status, 0);
  std::string fromFlag = harnesstest::ReadFile(dir.Path("flag.xml"));
  // Without this check, two empty or missing files could pass as equal.
  EXPECT_NE(fromFlag.find("<testcase name=\"TestPasses\""), std::string::npos) << fromFlag;
  // Equal to the byte, times and timestamp included, so both files must come from the same
  // rendering of the report.
  EXPECT_EQ(harnesstest::ReadFile(dir.Path("env.xml")), fromFlag);
}

TEST(JUnitReport, AnUnwritablePathEndsTheRunBeforeAnyCheck) {
  struct Case {
    std::vector<std::string> args;
    harnesstest::Env env;
  };
  // The directory does not exist, so the file cannot be created, and that can be found out before
  // the checks start.
  const std::string missing = "/nonexistent-dir/r.xml";
  const Case cases[] = {{{"prog", "-test.junit", missing}, {}},
                        {{"prog"}, {{"XML_OUTPUT_FILE", missing}}}};
  for (const Case& c : cases) {
    ChildRun r = RunInChild(c.args, c.env, {{"TestNever", TestNeverRuns}});
    // TestNeverRuns would have printed a failure, so empty output shows that no check was started.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "testing: cannot write the JUnit report to " + missing +
                         ": No such file or directory\n");
    EXPECT_EQ(r.status, 2);
  }
}

TEST(JUnitReport, AFileThatCannotBeWrittenAtTheEndKeepsTheVerdict) {
  // std::tuple{...} turns the string literals into const char*, which gives both rows the same
  // type, as the braced list of a range-for needs.
  for (auto [check, verdict, status] : {std::tuple{&TestPasses, "PASS\n", 0},
                                        std::tuple{&TestQuiet, "--- FAIL: TestA (T)\nFAIL\n", 1}}) {
    // Linux lets /dev/full be opened but fails writes to it for lack of space, so the early check
    // of the path passes and the error comes only when the report is written.
    ChildRun r = RunInChild({"prog", "-test.junit", "/dev/full"}, {{"TestA", check}});
    EXPECT_EQ(harnesstest::WithoutTimes(r.out), verdict);
    EXPECT_EQ(r.err,
              "testing: cannot write the JUnit report to /dev/full: No space left on device\n");
    // Still 0 for the passing check and 1 for the failing one: the lost report is told on standard
    // error only and does not become status 2.
    EXPECT_EQ(r.status, status);
  }
}

}  // namespace
