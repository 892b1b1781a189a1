// The pieces of the failure report: the caller's message, indentation, the opening blanks, the
// check-name test, and the layout Fail hands to the handle.
#include <gtest/gtest.h>

#include <string>

#include "assert/assert.h"
#include "assert/internal/package.h"
#include "recording_t.h"

namespace {

using assert::indentMessageLines;
using assert::isTest;
using assert::messageFromMsgAndArgs;

// Checks the pieces a failure report is built from, called directly with small inputs, and then
// the layout Fail makes of them. The Fail tests store the report in a recording handle and search
// it for exact runs of tabs, "\r" and "\n\r", since these separators are part of the layout.
TEST(MessageFromMsgAndArgs, Forms) {
  EXPECT_EQ(messageFromMsgAndArgs(), "");
  // A single text is taken as it stands, so "%d" survives; it becomes a format only when more
  // arguments follow.
  EXPECT_EQ(messageFromMsgAndArgs("plain %d text"), "plain %d text");
  EXPECT_EQ(messageFromMsgAndArgs("%s has %d", "box", 3), "box has 3");
  EXPECT_EQ(messageFromMsgAndArgs(""), "");
  // Not a text where one is needed: its default form, nothing thrown.
  EXPECT_EQ(messageFromMsgAndArgs(42), "42");
  EXPECT_EQ(messageFromMsgAndArgs(42, "apples"), "42 apples");
  EXPECT_EQ(messageFromMsgAndArgs(dyn::Value()), "<nil>");
}

TEST(IndentMessageLines, Table) {
  struct Case {
    const char* message;
    int tabs;
    const char* want;
  };
  // From two tabs up, later lines get one tab fewer than the first: 3 gives three, then two. With
  // 1 both lines get one tab, with 0 none. A final "\n" adds no empty line.
  const Case cases[] = {
      {"", 2, ""},
      {"one", 2, "\t\tone"},
      {"one\ntwo\nthree", 2, "\t\tone\n\ttwo\n\tthree"},
      {"ends\n", 2, "\t\tends"},
      {"a\r\nb", 2, "\t\ta\n\tb"},
      {"a\nb", 1, "\ta\n\tb"},
      {"a\nb", 0, "a\nb"},
      {"a\nb\r", 3, "\t\t\ta\n\t\tb"},
  };
  for (const auto& c : cases) EXPECT_EQ(indentMessageLines(c.message, c.tabs), c.want) << c.message;
}

TEST(IndentMessageLines, KeepsLinesLongerThan64KiBWhole) {
  // 71680 characters, more than a line buffer of 65536 could take in one piece.
  std::string longLine(70 * 1024, 'x');
  std::string out = indentMessageLines(longLine + "\nafter", 2);
  EXPECT_EQ(out, "\t\t" + longLine + "\n\tafter");
}

TEST(GetWhitespaceString, IsAsWideAsThePositionPrefix) {
  dyn::SourceLocation here = dyn::SourceLocation::current();
  std::string prefix = "report_test.cpp:" + std::to_string(here.line()) + ":      ";
  EXPECT_EQ(assert::getWhitespaceString(here), std::string(prefix.size(), ' '));
}

TEST(IsTest, Names) {
  struct Case {
    const char* name;
    const char* prefix;
    bool want;
  };
  // The character after the prefix decides: a lowercase letter gives false, while nothing, '_', a
  // digit or an invalid byte gives true. It is read as UTF-8, so 0xc3 0xa9 counts as one letter.
  const Case cases[] = {
      {"Test", "Test", true},
      {"TestEqual", "Test", true},
      {"Test_isEmpty", "Test", true},
      {"Testing", "Test", false},
      {"Tested", "Test", false},
      {"Foo", "Test", false},
      {"BenchmarkX", "Benchmark", true},
      {"Example", "Example", true},
      {"Test\xff", "Test", true},
      {"Test\xc3\xa9t\xc3\xa9", "Test", false},  // é is a lowercase letter
      {"Test1", "Test", true},
  };
  for (const auto& c : cases) EXPECT_EQ(isTest(c.name, c.prefix), c.want) << c.name;
}

TEST(Fail, LayoutWithoutMessage) {
  asserttest::RecordingT t;
  // The trace must name the line of the Fail call, which has to stay directly below this one.
  const int line = __LINE__ + 1;
  EXPECT_FALSE(assert::Fail(t, ""));
  ASSERT_EQ(t.reports.size(), 1u);
  const std::string& r = t.reports[0];
  EXPECT_NE(
      r.find("\r\tError Trace:\treport_test.cpp:" + std::to_string(line) + "\n\r\tError:\n\r"),
      std::string::npos)
      << r;
  EXPECT_EQ(r.find("Messages:"), std::string::npos);
  EXPECT_EQ(r.back(), '\r');
}

TEST(Fail, MessagesAreInsertedUnindented) {
  asserttest::RecordingT t;
  assert::Fail(t, "one\ntwo\nthree", "line1\nline2");
  ASSERT_EQ(t.reports.size(), 1u);
  const std::string& r = t.reports[0];
  EXPECT_NE(r.find("\r\tError:\t\tone\n\ttwo\n\tthree\n\r\tMessages:\tline1\nline2\n\r"),
            std::string::npos)
      << r;
  // A message that formats to an empty text counts as none, so its section is left out.
  assert::Fail(t, "x", "%s", "");
  ASSERT_EQ(t.reports.size(), 2u);
  EXPECT_EQ(t.reports[1].find("Messages:"), std::string::npos);
}

}  // namespace
