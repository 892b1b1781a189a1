// Regexp, NotRegexp and JSONEq: verdicts and failure texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assert/assert.h"
#include "assert/internal/package.h"
#include "dyn/json.h"
#include "dyn/regexp.h"
#include "recording_t.h"

namespace {

using asserttest::failureText;
using asserttest::indented;
using asserttest::messages;
using asserttest::RecordingT;
using asserttest::reportedText;

// Runs the pattern and JSON assertions on recording handles, so that a failing check becomes a
// stored report that can be read back. The tests look at the returned verdict first and then at
// the report, through failureText, messages or reportedText. For Regexp they also compare a
// pattern given as text with a compiled one; for JSONEq they go from parse errors through value
// comparison to the nesting limit. A handle keeps its reports as long as it lives, so calls whose
// report is counted or compared get a fresh one.
std::vector<std::string> failureTexts(const RecordingT& t) {
  std::vector<std::string> texts;
  for (const std::string& r : t.reports) texts.push_back(failureText(r));
  return texts;
}

struct PatternCase {
  const char* rx;
  // A dyn::Value and not a text, so that the table can also pass a number and the absent value.
  dyn::Value str;
  bool match;
};

TEST(Regexp, ACompiledPatternAndItsTextGiveTheSameResultsAndReports) {
  const PatternCase cases[] = {
      {"^start", "start of the line", true},
      {"^asdfastart", "Not the start of the line", false},
      {"end$", "in the end", true},
      {"end$", "in the end.", false},
      {"[0-9]{3}[.-]?[0-9]{2}[.-]?[0-9]{2}", "My phone number is 650.12.34", true},
      {"[0-9]{3}[.-]?[0-9]{2}[.-]?[0-9]{2}", "My phone number is 650.12a.34", false},
      {"4", 42, true},  // a number is searched in its decimal text
      {"^<nil>$", dyn::Value(), true},
      {"", "", true},  // the empty pattern matches everything
      {"", "abc", true},
      {"(?i)WORLD", "hello world", true},
  };
  for (const PatternCase& c : cases) {
    // One handle per call, because the reports are counted per form: in a matching case the first
    // two stay empty and the last two get one report each.
    RecordingT byText, byPattern, notByText, notByPattern;
    dyn::Regexp compiled = dyn::Regexp::MustCompile(c.rx);
    EXPECT_EQ(assert::Regexp(byText, c.rx, c.str), c.match) << c.rx;
    EXPECT_EQ(assert::Regexp(byPattern, compiled, c.str), c.match) << c.rx;
    EXPECT_EQ(assert::NotRegexp(notByText, c.rx, c.str), !c.match) << c.rx;
    EXPECT_EQ(assert::NotRegexp(notByPattern, compiled, c.str), !c.match) << c.rx;
    EXPECT_EQ(byText.reports.size(), c.match ? 0u : 1u) << c.rx;
    EXPECT_EQ(notByText.reports.size(), c.match ? 1u : 0u) << c.rx;
    // Equal lists cover the count too: byText was found to hold 0 or 1 reports, so the compiled
    // form must have reported as often and with the same text.
    EXPECT_EQ(failureTexts(byPattern), failureTexts(byText)) << c.rx;
    EXPECT_EQ(failureTexts(notByPattern), failureTexts(notByText)) << c.rx;
  }
}

TEST(Regexp, NamesTheSubjectFirstAndThePatternSecond) {
  RecordingT t;
  EXPECT_FALSE(assert::Regexp(t, "^asdfastart", "Not the start of the line", "row %d", 1));
  EXPECT_TRUE(reportedText(t, "Expect \"Not the start of the line\" to match \"^asdfastart\""));
  EXPECT_EQ(messages(t.reports[0]), "row 1");

  RecordingT n;
  EXPECT_FALSE(assert::NotRegexp(n, dyn::Regexp::MustCompile("^start"), "start of the line"));
  EXPECT_TRUE(reportedText(n, "Expect \"start of the line\" to NOT match \"^start\""));
}

TEST(Regexp, APatternThatDoesNotCompileIsAFailureOfBoth) {
  for (bool negated : {false, true}) {
    RecordingT t;
    // Pattern and subject are the same text, so a literal comparison would match. False in both
    // forms shows that negation does not turn an unusable pattern into a success.
    bool result = negated ? assert::NotRegexp(t, "a[b", "a[b") : assert::Regexp(t, "a[b", "a[b");
    EXPECT_FALSE(result);
    EXPECT_TRUE(
        reportedText(t, "Invalid pattern \"a[b\": error parsing regexp: missing closing ]: `[b`"));
  }
  RecordingT t;
  EXPECT_FALSE(assert::Regexp(t, dyn::Regexp(), "x"));
  EXPECT_TRUE(reportedText(t, "Invalid pattern \"<nil>\": the pattern is a nil *regexp.Regexp"));
  // matchRegexp takes no handle and hands back verdict and error as a pair; "(" does not compile,
  // so the error is set and the verdict is false.
  auto [match, err] = assert::matchRegexp("(", "(");
  EXPECT_FALSE(match);
  EXPECT_TRUE(err);
}

TEST(Regexp, TheObjectFormGivesTheSameReports) {
  RecordingT plain, object;
  assert::Assertions a = assert::NewAssertions(object);
  EXPECT_FALSE(assert::Regexp(plain, "^x", "yx", "m"));
  EXPECT_FALSE(a.Regexp("^x", "yx", "m"));
  // "yx" does not start with x, so this call holds and must add nothing; the final count of 1
  // depends on it.
  EXPECT_TRUE(a.NotRegexp("^x", "yx"));
  EXPECT_EQ(failureText(object.reports.at(0)), failureText(plain.reports.at(0)));
  EXPECT_EQ(object.reports.size(), 1u);
}

const char* const kNotJSONDescription = "invalid character 'N' looking for beginning of value";

TEST(JSONEq, ReportsTheFirstSideThatIsNotJSON) {
  struct Case {
    const char* expected;
    const char* actual;
    // A std::string, since some rows are joined at run time from kNotJSONDescription.
    std::string text;
  };
  // The second row is invalid on both sides and expects only the text for the expected side, so
  // that side is reported first and alone. In the fourth row, offset 15 counts from 0 and is the
  // position of the second '{'.
  const Case cases[] = {
      {"Not JSON", "{\"foo\": \"bar\"}",
       std::string("Expected value ('Not JSON') is not valid json.\nJSON parsing error: '") +
           kNotJSONDescription + "'"},
      {"Not JSON", "Not JSON either",
       std::string("Expected value ('Not JSON') is not valid json.\nJSON parsing error: '") +
           kNotJSONDescription + "'"},
      {"{\"foo\": \"bar\"}", "Not JSON",
       std::string("Input ('Not JSON') needs to be valid json.\nJSON parsing error: '") +
           kNotJSONDescription + "'"},
      {"[\"foo\"]", "{\"foo\": \"bar\", {\"a\": 1}}",
       "Input ('{\"foo\": \"bar\", {\"a\": 1}}') needs to be valid json.\nJSON parsing error: "
       "'invalid character '{' looking for beginning of object key string at offset 15'"},
      // Only white space may surround a value: a byte order mark is not JSON.
      {"{}", "\xEF\xBB\xBF{}",
       "Input ('\xEF\xBB\xBF{}') needs to be valid json.\nJSON parsing error: "
       "'invalid character '\\ufeff' looking for beginning of value'"},
  };
  for (const Case& c : cases) {
    RecordingT t;
    EXPECT_FALSE(assert::JSONEq(t, c.expected, c.actual, "case"));
    EXPECT_TRUE(reportedText(t, c.text)) << c.expected << " / " << c.actual;
    EXPECT_EQ(messages(t.reports[0]), "case");
  }
}

TEST(JSONEq, ComparesTheParsedValuesThroughEqual) {
  RecordingT t;
  // The texts differ in key order, white space and number spelling (2.0 and 2, 1 and 1e0), all of
  // which parsing removes.
  EXPECT_TRUE(assert::JSONEq(t, "{\"a\": [1, 2.0, {\"b\": null}], \"c\": \"d\"}",
                             "\t{\"c\":\"d\",\r\n \"a\":[1e0,2,{\"b\":null}]}"));
  // 9007199254740993 is 2^53 + 1, which a double cannot hold; it rounds to 9007199254740992, so
  // two different texts compare equal.
  EXPECT_TRUE(assert::JSONEq(t, "9007199254740993", "9007199254740992"));
  EXPECT_TRUE(t.reports.empty());

  // Both sides of a row are valid JSON, so the failure must come from the comparison and not from
  // parsing.
  const char* unequal[][2] = {
      {"[1, 2]", "[2, 1]"},
      {"{\"a\": 1}", "[1]"},
      {"{\"a\": \"1\"}", "{\"a\": 1}"},
      {"null", "false"},
  };
  for (const auto& [expected, actual] : unequal) {
    RecordingT u;
    EXPECT_FALSE(assert::JSONEq(u, expected, actual)) << expected << " / " << actual;
    ASSERT_EQ(u.reports.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test and the rest of
    // the text is left open.
    EXPECT_EQ(failureText(u.reports[0]).rfind("\t\tNot equal: ", 0), 0u) << u.reports[0];
  }
}

// A depth of 3 gives "[[[]]]", valid JSON nested exactly that deep, so a test can hit the limit to
// the level. The depth must not be negative, as the cast would turn it into a huge length.
std::string nestedArrays(int depth) {
  return std::string(static_cast<size_t>(depth), '[') +
         std::string(static_cast<size_t>(depth), ']');
}

TEST(JSONEq, ATextNestedTooDeeplyIsInvalidOnEitherSide) {
  std::string tooDeep = nestedArrays(dyn::kMaxJSONDepth + 1);
  RecordingT expectedSide, actualSide;
  EXPECT_FALSE(assert::JSONEq(expectedSide, tooDeep, "[]"));
  EXPECT_FALSE(assert::JSONEq(actualSide, "[]", tooDeep));
  EXPECT_TRUE(reportedText(expectedSide, "Expected value ('" + tooDeep +
                                             "') is not valid json.\nJSON parsing error: "
                                             "'exceeded max depth'"));
  EXPECT_TRUE(reportedText(actualSide, "Input ('" + tooDeep +
                                           "') needs to be valid json.\nJSON parsing error: "
                                           "'exceeded max depth'"));
}

TEST(JSONEq, DeepEqualDocumentsCompareWithinTheStack) {
  // Exactly kMaxJSONDepth levels must still parse: the limit is inclusive, and one more level is
  // refused in the test above.
  std::string deepest = nestedArrays(dyn::kMaxJSONDepth);
  RecordingT t;
  EXPECT_TRUE(assert::JSONEq(t, deepest, deepest));
  std::string objects;
  for (int i = 0; i < dyn::kMaxJSONDepth; i++) objects += "{\"k\":";
  // With two levels the text would be {"k":{"k":1}}; the innermost 1 adds no level of its own.
  objects += "1" + std::string(dyn::kMaxJSONDepth, '}');
  EXPECT_TRUE(assert::JSONEq(t, objects, objects));
  EXPECT_TRUE(t.reports.empty());
}

TEST(JSONEq, TheObjectFormGivesTheSameReports) {
  RecordingT plain, object;
  assert::Assertions a = assert::NewAssertions(object);
  EXPECT_FALSE(assert::JSONEq(plain, "Not JSON", "{}"));
  EXPECT_FALSE(a.JSONEq("Not JSON", "{}"));
  EXPECT_TRUE(a.JSONEq("{}", " {} "));
  ASSERT_EQ(object.reports.size(), 1u);
  EXPECT_EQ(failureText(object.reports[0]), failureText(plain.reports[0]));
}

}  // namespace
