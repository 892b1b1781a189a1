/*
 * Checks how a failure report gains the source text of the line its trace names. The first tests
 * take the steps apart: reading a file and line out of the report, then cutting the statement at
 * that line out of a source string. The next ones join them in WithSourceLines over small files in
 * a temporary directory, including reports that must come back unchanged. The last runs a failing
 * check in a child process with and without the option.
 */
#include "text/source_lines.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "child_run.h"
#include "dyn/format.h"

namespace {

using harnesstest::TempDir;

// The first entry wins when a trace has several. A line that is zero or not a number discards the
// file name too, giving the same result as a report with no trace.
TEST(FirstTraceEntry, ReadsTheFileAndLineAfterTheLabel) {
  const struct {
    std::string report;
    std::string file;
    int line;
  } cases[] = {
      {"\r  \r\tError Trace:\tparse_check.cpp:42\n\r\t\t\tmain.cpp:7\n\r\tError:",
       "parse_check.cpp", 42},
      {"\tError Trace:\tC:\\src\\a.cpp:9", "C:\\src\\a.cpp", 9},  // the last ':' splits
      {"\tError Trace:\t\n\tError:", "", 0},                      // no trace
      {"\tError Trace:\tfile.cpp:x\n", "", 0},
      {"\tError Trace:\tfile.cpp:0\n", "", 0},
      {"no report at all", "", 0},
  };
  for (const auto& c : cases) {
    text::TraceEntry e = text::FirstTraceEntry(c.report);
    EXPECT_EQ(e.file, c.file) << c.report;
    EXPECT_EQ(e.line, c.line) << c.report;
  }
}

TEST(StatementAt, ReadsOnToTheEndOfTheStatement) {
  const std::string source =
      "void f() {\n"                           // 1
      "    assert::Equal(t, Parse(\"(\"),\n"   // 2: a bracket in a literal
      "                  want);  // done )\n"  // 3
      "    bool ok = a &&\n"                   // 4
      "              b;\n"                     // 5
      "    if (assert::True(t, x)) {\n"        // 6
      "    g(1, /* ) */\n"                     // 7
      "      2)\n"                             // 8
      "    h(R\"x(;\n"                         // 9
      "    )x\");\n"                           // 10
      "    k(1,\n2,\n3,\n4,\n5,\n6);\n"        // 11..16
      "\tlast(1'000);\r\n";                    // 17
  const struct {
    int line;
    std::vector<std::string> statement;
  } cases[] = {
      {2, {"assert::Equal(t, Parse(\"(\"),", "              want);  // done )"}},
      {4, {"bool ok = a &&", "          b;"}},
      {6, {"if (assert::True(t, x)) {"}},
      {7, {"g(1, /* ) */", "  2)"}},
      {9, {"h(R\"x(;", ")x\");"}},
      {11, {"k(1,", "2,", "3,", "4,", "5,"}},  // at most five lines
      {17, {"last(1'000);"}},
      {18, {}},
      {99, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(text::StatementAt(source, c.line), c.statement) << c.line;
}

TEST(WithSourceLines, ShowsTheStatementUnderTheTrace) {
  TempDir dir;
  std::ofstream(dir.Path("check.cpp")) << "\n  assert::Equal(t, 1,\n                2);\n";
  // Two entries, so the code has to come after the whole trace although only the first entry
  // chooses the line.
  const std::string both = "\tcheck.cpp:2\n\r\t\t\tmain.cpp:9\n";
  // As the package formats a report (lines led by a carriage return), and as the adapters hand
  // it on (without them, and without a final line break).
  const struct {
    // Inserted lines follow the style of the report, with carriage returns only where it has them.
    // In the last case the trace ends the report without a line break, so one is added before the
    // code and none after it.
    std::string report;
    std::string shown;
  } cases[] = {
      {"\r  \r\tError Trace:" + both + "\r\tError:\t\tNot equal\n\r",
       "\r  \r\tError Trace:" + both +
           "\r\tCode:\t\tassert::Equal(t, 1,\n\r\t\t\t              2);\n\r\tError:\t\tNot "
           "equal\n\r"},
      {"\tError Trace:\tcheck.cpp:2\n\tError:\t\tNot equal",
       "\tError Trace:\tcheck.cpp:2\n\tCode:\t\tassert::Equal(t, 1,\n\t\t\t              "
       "2);\n\tError:\t\tNot equal"},
      {"\tError Trace:\tcheck.cpp:2",
       "\tError Trace:\tcheck.cpp:2\n\tCode:\t\tassert::Equal(t, 1,\n\t\t\t              2);"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text::WithSourceLines(c.report, dir.Path("check.cpp")), c.shown) << c.report;
}

TEST(WithSourceLines, LeavesTheReportAloneWhenTheSourceIsMissing) {
  TempDir dir;
  std::ofstream(dir.Path("short.cpp")) << "one line;\n";
  const std::string report = "\r\tError Trace:\tshort.cpp:5\n\r\tError:\t\tx\n\r";
  EXPECT_EQ(text::WithSourceLines(report, dir.Path("short.cpp")), report);
  EXPECT_EQ(text::WithSourceLines(report, dir.Path("gone.cpp")), report);
  EXPECT_EQ(text::WithSourceLines(report, dir.Path("")), report);  // a directory
  EXPECT_EQ(text::WithSourceLines("no trace", dir.Path("short.cpp")), "no trace");
}

// With -test.sourcelines a report that reaches a check's handle, and its subtests', shows the
// line its trace names, found through the frames of the reporting call.
void TestReportsItsOwnLine(harness::T& t) {
  t.Run("sub", [](harness::T& t) {
    const std::string trace = "\r\tError Trace:\tsource_lines_test.cpp:";
    // Must stay directly above the Errorf call, because the trace has to name the line of that
    // call.
    const int line = __LINE__ + 1;
    t.Errorf(dyn::Format(trace + std::to_string(line) + "\n\r\tError:\t\tboom\n\r"));
  });
}

TEST(WithSourceLines, IsWhatTheSourceLinesOptionAddsToReports) {
  harnesstest::ChildRun on =
      harnesstest::RunInChild({"prog", "-test.sourcelines"}, {{"TestOwn", TestReportsItsOwnLine}});
  // This is the beginning of the Errorf line in the check above, read from the source at run time;
  // edit both together.
  EXPECT_NE(on.out.find("\r\tCode:\t\tt.Errorf(dyn::Format(trace + std::to_string(line)"),
            std::string::npos)
      << on.out;
  harnesstest::ChildRun off =
      harnesstest::RunInChild({"prog"}, {{"TestOwn", TestReportsItsOwnLine}});
  // The check fails here too, but without the option its report has no code section.
  EXPECT_EQ(off.out.find("Code:"), std::string::npos) << off.out;
}

}  // namespace
