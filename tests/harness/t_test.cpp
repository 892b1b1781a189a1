/*
 * Checks the text and the failed mark that a harness::T keeps when it is used directly, outside a
 * run. Reports go in through Errorf, Error or the assert::TestingT interface, and Output returns
 * them joined in order, each behind the file and line it came from. The tests compare that output
 * exactly, so most take the line number on the very line that makes the report. The last test
 * shares one handle between threads and joins them before it reads.
 */
#include "harness/t.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "dyn/source_location.h"

namespace {

std::string prefix(unsigned line) { return "\tt_test.cpp:" + std::to_string(line) + ": "; }

// The text of one report and the form it must take in the output.
struct DecorationCase {
  std::string text;
  std::string decorated;  // after the position prefix
};

TEST(Decoration, JoinsLinesUnderThePosition) {
  // One newline at the end is dropped, each later line is indented by two tabs, and a closing
  // newline is added. Thus "first\n\n" becomes "first\n", whose empty second line is still written
  // as two tabs.
  const DecorationCase cases[] = {
      {"one line", "one line\n"},
      {"", "\n"},
      {"ends in a newline\n", "ends in a newline\n"},
      {"first\nsecond\nthird", "first\n\t\tsecond\n\t\tthird\n"},
      {"first\nsecond\n", "first\n\t\tsecond\n"},
      {"first\n\n", "first\n\t\t\n"},  // only one empty line goes
      {"\n", "\n"},
      {"tab\tinside\r\n", "tab\tinside\r\n"},
      {"\nafter a first empty line", "\n\t\tafter a first empty line\n"},
      {"a\n\n\nb", "a\n\t\t\n\t\t\n\t\tb\n"},
  };
  for (const DecorationCase& c : cases) {
    harness::T t;
    // The comma operator makes the report first and then yields the line number. Both must stay on
    // one source line, or the number would differ from the recorded position.
    const unsigned line = (t.Errorf(dyn::Format(c.text)), __LINE__);
    EXPECT_EQ(t.Output(), prefix(line) + c.decorated) << testing::PrintToString(c.text);
    EXPECT_TRUE(t.Failed());
  }
}

TEST(Decoration, OfAFailureReportAsTheAssertionsWriteIt) {
  // The report of a failed assertion: five lines, the last one a bare carriage return.
  const std::string blanks(21, ' ');
  // The text ends in a carriage return, not a newline, so nothing is dropped: that last line is
  // indented like the others and gets the closing newline.
  const std::string report = "\r" + blanks + "\r\tError Trace:\twidgets_check:42\n" +
                             "\r\tError:\t\tWidget count wrong\n" + "\twanted 3\n" +
                             "\r\tMessages:\tchecking widgets\n" + "\r";
  harness::T t("TestWidgets");
  const unsigned line = (t.Errorf(dyn::Format(report)), __LINE__);
  EXPECT_EQ(t.Output(), prefix(line) + "\r" + blanks + "\r\tError Trace:\twidgets_check:42\n" +
                            "\t\t\r\tError:\t\tWidget count wrong\n" + "\t\t\twanted 3\n" +
                            "\t\t\r\tMessages:\tchecking widgets\n" + "\t\t\r\n");
}

TEST(Errorf, FormatsItsArgumentsPrintfStyle) {
  harness::T t;
  std::vector<int> list = {1, 2};
  // The list prints in brackets with blanks between its elements, %q adds the quotes, and %% gives
  // one percent sign.
  const unsigned line = (t.Errorf("%d of %s: %v %q%%", 3, "four", list, "x"), __LINE__);
  EXPECT_EQ(t.Output(), prefix(line) + "3 of four: [1 2] \"x\"%\n");
}

// An argument list is handed on whole as a span or a const vector lvalue (what TestingT::Errorf
// receives); a vector that is a temporary or modifiable is one operand, a []interface {}.
TEST(Errorf, TakesAVectorArgumentAsOneOperandAndOnlyAConstListAsTheArguments) {
  const std::vector<dyn::Value> args{1, "x"};
  // Deliberately not const: constness alone decides whether a named vector is spread over the
  // verbs, as args is, or printed as one list.
  std::vector<dyn::Value> operand{1, 2};
  struct Case {
    std::function<void(harness::T&)> report;
    std::string text;
  };
  const Case cases[] = {
      {[&](harness::T& t) { t.Errorf("%d-%s", args); }, "1-x"},
      {[&](harness::T& t) { t.Errorf("%d-%s", std::span<const dyn::Value>(args)); }, "1-x"},
      {[](harness::T& t) {
         t.Errorf("%v", std::vector<dyn::Value>{1, 2});
       },
       "[1 2]"},
      {[&](harness::T& t) { t.Errorf("%v", operand); }, "[1 2]"},
      {[](harness::T& t) { t.Errorf("%v|%d", std::vector<dyn::Value>{1}, 7); }, "[1]|7"},
      {[&](harness::T& t) { t.Errorf("%v", dyn::Value(args)); }, "[1 x]"},
  };
  for (const Case& c : cases) {
    harness::T t;
    c.report(t);
    const std::string out = t.Output();
    // Each case reports from a different line, so the position is cut off instead of compared. The
    // first colon followed by a blank is the one that ends it.
    EXPECT_EQ(out.substr(out.find(": ") + 2), c.text + "\n");
  }
}

TEST(Errorf, DecoratesTheLinesOfTheFormattedText) {
  harness::T t;
  const unsigned line = (t.Errorf("%s\n%s\n", "a", "b"), __LINE__);
  EXPECT_EQ(t.Output(), prefix(line) + "a\n\t\tb\n");
  // Breaks from texts among the arguments and from values printed as lists, after the first
  // report.
  const unsigned second =
      (t.Errorf("%s|%v", std::string("c\nd"), std::vector<std::string>{"e\nf", "\n"}), __LINE__);
  // Output still begins with the first report, since reading it clears nothing. The second text is
  // "c\nd|[e\nf \n]" before decoration, and its three breaks are indented alike, wherever they
  // came from.
  EXPECT_EQ(t.Output(),
            prefix(line) + "a\n\t\tb\n" + prefix(second) + "c\n\t\td|[e\n\t\tf \n\t\t]\n");
}

TEST(Decoration, OfAnUnknownPosition) {
  harness::T t;
  t.Errorf(dyn::Format("lost", dyn::SourceLocation()));
  EXPECT_EQ(t.Output(), "\t???:1: lost\n");
}

TEST(Error, RecordsThePositionOfItsCall) {
  harness::T t;
  const unsigned first = (t.Error("didPanic should return true"), __LINE__);
  // A call without arguments still leaves a line that holds just the position.
  const unsigned second = (t.Error(), __LINE__);
  EXPECT_EQ(t.Output(), prefix(first) + "didPanic should return true\n" + prefix(second) + "\n");
}

TEST(Error, JoinsItsArgumentsWithBlanks) {
  harness::T t;
  // The blank goes between neighbouring strings too, whatever type they are passed as.
  const unsigned line = (t.Error("got", std::string("two"), dyn::Value("words")), __LINE__);
  EXPECT_EQ(t.Output(), prefix(line) + "got two words\n");
}

TEST(Error, KeepsTheLinesOfAMultiLineText) {
  harness::T t;
  const unsigned line = (t.Error("first\nsecond"), __LINE__);
  EXPECT_EQ(t.Output(), prefix(line) + "first\n\t\tsecond\n");
}

TEST(Fail, MarksFailedWithoutText) {
  harness::T t("TestQuiet");
  EXPECT_FALSE(t.Failed());
  // Sets the mark alone: a check can be failed with nothing in its output.
  t.Fail();
  EXPECT_TRUE(t.Failed());
  EXPECT_EQ(t.Output(), "");
  EXPECT_EQ(t.Name(), "TestQuiet");
}

TEST(DetachedT, RecordsButBelongsToNoCheck) {
  harness::T t;
  EXPECT_EQ(t.Name(), "");
  EXPECT_FALSE(t.Failed());
  assert::TestingT& handle = t;
  // The position must be that of this call even when it goes through the base type with an empty
  // argument list.
  const unsigned line = (handle.Errorf("through the interface", {}), __LINE__);
  EXPECT_TRUE(t.Failed());
  EXPECT_EQ(t.Output(), prefix(line) + "through the interface\n");
}

TEST(Reports, FromSeveralThreadsAllArriveWhole) {
  harness::T t;
  constexpr int kThreads = 8, kReports = 200;
  // The position comes from where the Format is made, on the next line, and not from the Errorf
  // call in the threads. The two declarations must therefore stay adjacent.
  const unsigned line = __LINE__ + 1;
  const dyn::Format report("first line\nsecond line");
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; i++)
    threads.emplace_back([&] {
      for (int j = 0; j < kReports; j++) t.Errorf(report);
    });
  for (std::thread& th : threads) th.join();
  // All reports are identical, so the order in which threads get their turn does not matter: the
  // output must be 8 * 200 = 1600 whole copies, and a lost or interleaved one breaks the match.
  std::string expected;
  for (int i = 0; i < kThreads * kReports; i++)
    expected += prefix(line) + "first line\n\t\tsecond line\n";
  EXPECT_EQ(t.Output(), expected);
}

}  // namespace
