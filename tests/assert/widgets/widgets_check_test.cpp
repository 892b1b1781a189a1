// The failure report of a user's check, byte for byte, with the real file names and lines.
#include "widgets/widgets_check.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "harness/harness.h"
#include "recording_t.h"

namespace {

// The blanks that open the report are measured from the position Fail hands the report over from,
// the one the harness prints before it: as wide as "assertions.cpp:<line>:" and six blanks.
TEST(WidgetsReport, WorkedExampleByteForByte) {
  asserttest::RecordingT t;
  int line = widgets::TestWidgets(t);
  ASSERT_EQ(t.reports.size(), 1u);
  ASSERT_EQ(t.where.size(), 1u);
  const std::string_view file = t.where[0].file_name();
  EXPECT_EQ(file.substr(file.rfind('/') + 1), "assertions.cpp");
  std::string blanks(("assertions.cpp:" + std::to_string(t.where[0].line()) + ":      ").size(),
                     ' ');
  std::string want =
      "\r" + blanks + "\r\tError Trace:\twidgets_check.cpp:" + std::to_string(line) +
      "\n\r\tError:\t\tWidget count wrong\n\twanted 3\n\r\tMessages:\tchecking widgets\n\r";
  EXPECT_EQ(t.reports[0], want);
}

TEST(WidgetsReport, TheHarnessRecordsItUnderThePositionOfErrorf) {
  asserttest::RecordingT raw;
  widgets::TestWidgets(raw);
  harness::T t;
  widgets::TestWidgets(t);
  ASSERT_EQ(raw.reports.size(), 1u);
  std::string text = raw.reports[0];
  std::string decorated = "\tassertions.cpp:" + std::to_string(raw.where[0].line()) + ": ";
  for (size_t pos = 0, nl; pos <= text.size(); pos = nl + 1) {
    nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    if (pos) decorated += "\n\t\t";
    decorated += text.substr(pos, nl - pos);
  }
  EXPECT_EQ(t.Output(), decorated + "\n");
  EXPECT_TRUE(t.Failed());
}

TEST(WidgetsReport, TraceNamesTheInnerFunctionAndTheCheckAndStopsThere) {
  struct Case {
    const char* name;
    widgets::InnerLines (*check)(assert::TestingT&);
  };
  const Case cases[] = {
      {"lambda", widgets::TestWidgetsInLambda},
      // Its name begins "dyn::Value widgets::": the result type is not the function's namespace.
      {"template with a platform result type", widgets::TestWidgetsInTemplate},
      // The walk ends at the thread's entry, keeping the thread's own frames.
      {"thread started by the check", widgets::TestWidgetsOnThread},
  };
  for (const Case& c : cases) {
    asserttest::RecordingT t;
    widgets::InnerLines lines = c.check(t);
    ASSERT_EQ(t.reports.size(), 1u) << c.name;
    std::string trace = "\r\tError Trace:\twidgets_check.cpp:" + std::to_string(lines.inner) +
                        "\n\r\t\t\twidgets_check.cpp:" + std::to_string(lines.call) + "\n\r";
    EXPECT_NE(t.reports[0].find(trace), std::string::npos) << c.name << "\n" << t.reports[0];
  }
}

// Code that links the package is built without sibling calls, so a check whose last statement is
// an assertion keeps its frame, and the trace still names it.
TEST(WidgetsReport, ACallAsTheChecksLastStatementIsTraced) {
  asserttest::RecordingT t;
  int inner = 0, call = 0;
  widgets::TestWidgetsLastStatement(t, inner, call);
  ASSERT_EQ(t.reports.size(), 1u);
  std::string trace = "\r\tError Trace:\twidgets_check.cpp:" + std::to_string(inner) +
                      "\n\r\t\t\twidgets_check.cpp:" + std::to_string(call) + "\n\r";
  EXPECT_NE(t.reports[0].find(trace), std::string::npos) << t.reports[0];
}

TEST(WidgetsReport, TheTraceStopsAtAGeneratedFrame) {
  auto got = widgets::TestTraceAcrossGeneratedFrame();
  // The guard's own frame, then the platform's panic plumbing (left out), then the generated
  // frame, where the walk stops: the check's line is never reached.
  ASSERT_EQ(got.trace.size(), 1u);
  EXPECT_EQ(got.trace[0], "widgets_check.cpp:" + std::to_string(got.guardLine));
}

}  // namespace

namespace {

// A handle for require: records the report and that the check was ended.
class EndingT final : public require::TestingT {
 public:
  void Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) override {
    reports.push_back(dyn::Sprintf(format.text, args));
  }
  void FailNow() override { ended = true; }
  std::vector<std::string> reports;
  bool ended = false;
};

// Compiled without -g, the check's frame has no file or line: the trace takes them from the
// position each assertion call recorded.
TEST(WidgetsReport, ACheckWithoutDebugInfoIsNamedByItsCall) {
  asserttest::RecordingT t;
  int line = widgets::TestWithoutDebugInfo(t);
  ASSERT_EQ(t.reports.size(), 1u);
  EXPECT_EQ(asserttest::section(t.reports[0], "\r\tError Trace:\t"),
            "no_debug_info_check.cpp:" + std::to_string(line))
      << t.reports[0];
  EndingT r;
  line = widgets::TestRequireWithoutDebugInfo(r);
  ASSERT_EQ(r.reports.size(), 1u);
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(asserttest::section(r.reports[0], "\r\tError Trace:\t"),
            "no_debug_info_check.cpp:" + std::to_string(line))
      << r.reports[0];
}

}  // namespace
