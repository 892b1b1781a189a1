// The reports of a check as the report files hold them: an assertion's report without what only
// a terminal needs, every other report as it is, and the JUnit failure's message and type.
#include "harness/internal/file_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using harness::detail::AssertionSpan;
using harness::detail::FileForm;
using harness::detail::SummaryOf;

// An assertion's report as T records it: the position, the overwrite, and the break before every
// later line.
const std::string kEqual =
    "\tassertions.cpp:151: \r                         \r\tError Trace:\tshelf.cpp:12\n"
    "\t\t\r\t\t\tshelf.cpp:30\n"
    "\t\t\r\tError:\t\tNot equal: 1 (expected)\n"
    "\t\t\t        != 2 (actual)\n"
    "\t\t\r\tMessages:\trestocked\r\n"
    "\t\t\tone\rtwo\n"
    "\t\t\r\n";
const std::string kEqualInFile =
    "Error Trace:\tshelf.cpp:12\n"
    "\t\tshelf.cpp:30\n"
    "Error:\t\tNot equal: 1 (expected)\n"
    "\t\t        != 2 (actual)\n"
    "Messages:\trestocked\n"
    "\t\tonetwo\n";
const std::string kPlain = "\tshelf.cpp:40: plain \r text\n\t\tsecond\n";

TEST(FileForm, DropsOnlyWhatTheTerminalNeedsFromAnAssertionsReport) {
  struct Case {
    const char* name;
    std::string reports;
    std::vector<AssertionSpan> assertions;
    std::string want;
  };
  const size_t equal = kEqual.size(), plain = kPlain.size();
  const std::string unfinished = "\tx.cpp:1: \r \r\tError:\t\tgone";
  const Case cases[] = {
      {"an assertion's", kEqual, {{0, equal, "Equal"}}, kEqualInFile},
      {"a plain report", kPlain, {}, kPlain},
      {"between plain ones",
       kPlain + kEqual + kPlain,
       {{plain, plain + equal, "Equal"}},
       kPlain + kEqualInFile + kPlain},
      {"two in a row",
       kEqual + kEqual,
       {{0, equal, "Equal"}, {equal, 2 * equal, ""}},
       kEqualInFile + kEqualInFile},
      // The output was copied before the second report came: its span reaches past the text.
      {"copied before a report",
       kEqual,
       {{0, equal, "Equal"}, {equal, 2 * equal, ""}},
       kEqualInFile},
      {"without a final line break", unfinished, {{0, unfinished.size(), ""}}, "Error:\t\tgone"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileForm(c.reports, c.assertions), c.want) << c.name;
}

TEST(FileForm, SummaryIsTheFirstReportsKindAndLine) {
  struct Case {
    const char* name;
    std::string reports;
    std::vector<AssertionSpan> assertions;
    std::string message, type;
  };
  const size_t equal = kEqual.size(), plain = kPlain.size();
  // 150 letters and 100 two-byte characters: the cut falls after the 50th of those.
  const std::string wide = std::string(150, 'x') + [] {
    std::string s;
    for (int i = 0; i < 100; i++) s += "\xc3\xa9";
    return s;
  }();
  const std::string wideCut = wide.substr(0, 150 + 2 * 50);
  const std::string wideReport =
      "\tx.cpp:1: \r \r\tError Trace:\tx.cpp:2\n\t\t\r\tError:\t\t" + wide + "\n\t\t\r\n";
  const std::string emptyFailure =
      "\tx.cpp:1: \r \r\tError Trace:\tx.cpp:2\n\t\t\r\tError:\n\t\t\r\n";
  const Case cases[] = {
      {"an assertion's first",
       kEqual + kPlain,
       {{0, equal, "Equal"}},
       "Not equal: 1 (expected)",
       "Equal"},
      {"a plain one first",
       kPlain + kEqual,
       {{plain, plain + equal, "Equal"}},
       "shelf.cpp:40: plain \r text",
       "failure"},
      {"an unnamed assertion", kEqual, {{0, equal, ""}}, "Not equal: 1 (expected)", "failure"},
      {"no reports", "", {}, "failed", "failure"},
      {"an empty failure", emptyFailure, {{0, emptyFailure.size(), "Fail"}}, "failed", "Fail"},
      {"a long failure", wideReport, {{0, wideReport.size(), "Fail"}}, wideCut, "Fail"},
      {"a long plain one", "\t" + wide + "\n", {}, wideCut, "failure"},
  };
  for (const Case& c : cases) {
    harness::detail::FailureSummary s = SummaryOf(c.reports, c.assertions);
    EXPECT_EQ(s.message, c.message) << c.name;
    EXPECT_EQ(s.type, c.type) << c.name;
  }
}

}  // namespace
