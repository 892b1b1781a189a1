// The failure report of a user's check, byte for byte, with the real file names and lines.
#include "widgets/widgets_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "harness/harness.h"
#include "recording_t.h"

namespace {

// The line of assertions.cpp on which Fail asks for its opening blanks.
int whitespaceLine() {
  std::ifstream in(ASSERT_SOURCE_DIR "/assertions.cpp");
  std::string line;
  for (int n = 1; std::getline(in, line); n++)
    if (line.find("= getWhitespaceString();") != std::string::npos) return n;
  return -1;
}

TEST(WidgetsReport, WorkedExampleByteForByte) {
  asserttest::RecordingT t;
  int line = widgets::TestWidgets(t);
  ASSERT_EQ(t.reports.size(), 1u);
  std::string blanks(
      (std::string("assertions.cpp:") + std::to_string(whitespaceLine()) + ":      ").size(), ' ');
  std::string want =
      "\r" + blanks + "\r\tError Trace:\twidgets_check.cpp:" + std::to_string(line) +
      "\n\r\tError:\t\tWidget count wrong\n\twanted 3\n\r\tMessages:\tchecking widgets\n\r";
  EXPECT_EQ(t.reports[0], want);
  EXPECT_STREQ(t.where[0].file_name() + std::string(t.where[0].file_name()).rfind('/') + 1,
               "assertions.cpp");
}

TEST(WidgetsReport, TheHarnessRecordsItUnderThePositionOfErrorf) {
  asserttest::RecordingT raw;
  widgets::TestWidgets(raw);
  harness::T t;
  widgets::TestWidgets(t);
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

TEST(WidgetsReport, TraceOfALambdaNamesTheLambdaAndTheCheckAndStopsThere) {
  asserttest::RecordingT t;
  auto lines = widgets::TestWidgetsInLambda(t);
  ASSERT_EQ(t.reports.size(), 1u);
  std::string trace = "\tError Trace:\twidgets_check.cpp:" + std::to_string(lines.lambda) +
                      "\n\r\t\t\twidgets_check.cpp:" + std::to_string(lines.call) + "\n";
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
