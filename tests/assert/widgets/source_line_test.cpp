// The source line a handle shows under the call-site trace of a report (harness/source_lines.h),
// for a user's check outside the package's directory. The last test places its call in a source
// file that does not exist, as in a binary whose sources are gone.
#include <gtest/gtest.h>

#include <string>

#include "assert/assert.h"
#include "harness/internal/subtests.h"
#include "harness/t.h"
#include "recording_t.h"

namespace {

// A handle that shows source lines, as in a program using harness::Main.
struct SourceShowingT {
  harness::T t;
  SourceShowingT() { harness::detail::Subtests::Configure(t, nullptr, true); }
};

TEST(SourceLine, OfAnEqualWrittenOverTwoLinesShowsBoth) {
  SourceShowingT h;
  // clang-format off
  assert::Equal(h.t, 1,
                2);
  // clang-format on
  // Under the trace, before the failure text, each line as decoration leads it.
  const std::string out = h.t.Output();
  EXPECT_NE(out.find("\n\t\t\r\tCode:\t\tassert::Equal(h.t, 1,\n"
                     "\t\t\r\t\t\t              2);\n"
                     "\t\t\r\tError:"),
            std::string::npos)
      << out;
}

TEST(SourceLine, LeavesTheTextErrorfReceivesAlone) {
  asserttest::RecordingT raw;
  assert::Equal(raw, 1, 2);
  ASSERT_EQ(raw.reports.size(), 1u);
  EXPECT_EQ(raw.reports[0].find("Code:"), std::string::npos) << raw.reports[0];
}

TEST(SourceLine, IsOffUnlessTheRunTurnsItOn) {
  harness::T t;
  assert::Equal(t, 1, 2);
  EXPECT_EQ(t.Output().find("Code:"), std::string::npos) << t.Output();
}

// Everything below is placed in a file that does not exist.
#line 1 "/nonexistent/sources/gone_check.cpp"
TEST(SourceLine, OfABinaryWhoseSourcesAreGoneShowsNone) {
  SourceShowingT h;
  assert::Equal(h.t, 1, 2);
  const std::string out = h.t.Output();
  EXPECT_NE(out.find("Error Trace:\tgone_check.cpp:"), std::string::npos) << out;
  EXPECT_EQ(out.find("Code:"), std::string::npos) << out;
}

}  // namespace
