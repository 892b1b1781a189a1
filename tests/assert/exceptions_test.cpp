// Throws, ThrowsWith, and what NotPanics and the HTTP assertions show of an exception: verdicts,
// failure texts and throw sites.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "assert/assert.h"
#include "recording_t.h"
#include "widgets/throwers.h"

namespace {

using asserttest::failureText;
using asserttest::indented;
using asserttest::messages;
using asserttest::RecordingT;
using asserttest::withoutAddresses;

// The throw site lines of a report whose only frame of the user's is `function` at the line of
// the thrower called last.
std::string siteOf(const std::string& function) {
  // throwLine is read when this runs, so call it after the thrower whose line is wanted and before
  // another one.
  return "\n\r\tThrown at:\t" + function +
         "\n\r\t\t\t\tthrowers.cpp:" + std::to_string(widgets::throwLine);
}

struct ThrowerCase {
  const char* name;
  void (*f)();
  // Where this is true, rest stays empty, since no report is compared.
  bool holds;
  // What follows the first line of the failure text; "@" stands for the throw site.
  std::string rest;
};

// Replaces only the first "@": "\tint@" becomes "\tint" followed by the two site lines. A text
// without one comes back unchanged, so the rows where nothing is thrown get no site.
std::string expand(const std::string& rest, const char* function) {
  size_t at = rest.find('@');
  if (at == std::string::npos) return rest;
  return rest.substr(0, at) + siteOf(function) + rest.substr(at + 1);
}

// The function name of a thrower as the report names it.
const char* functionOf(void (*f)()) {
  // A new thrower needs a line here, or the expected site lacks its name. ReturnNormally is not
  // listed and falls through to "", which has no effect because its rows have no "@".
  if (f == widgets::ThrowRuntimeError) return "widgets::ThrowRuntimeError()";
  if (f == widgets::ThrowJamError) return "widgets::ThrowJamError()";
  if (f == widgets::ThrowStuckJamError) return "widgets::ThrowStuckJamError()";
  if (f == widgets::ThrowInvalidArgument) return "widgets::ThrowInvalidArgument()";
  if (f == widgets::ThrowInt) return "widgets::ThrowInt()";
  if (f == widgets::ThrowJam) return "widgets::ThrowJam()";
  if (f == widgets::ThrowText) return "widgets::ThrowText()";
  if (f == widgets::PanicWithText) return "widgets::PanicWithText()";
  return "";
}

// The assertion is a plain function pointer, so each test passes a lambda without captures that
// fixes the template argument and, for ThrowsWith, the text to look for.
void expectCases(const std::vector<ThrowerCase>& cases, const std::string& firstLine,
                 bool (*assertion)(RecordingT&, void (*)())) {
  for (const ThrowerCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingT t;
    // This runs the thrower, so it has to come before the expected text is built below; only then
    // does throwLine belong to this row.
    EXPECT_EQ(assertion(t, c.f), c.holds);
    if (c.holds) {
      EXPECT_TRUE(t.reports.empty());
      continue;
    }
    // ASSERT returns from this helper, so a wrong count also skips the remaining rows.
    ASSERT_EQ(t.reports.size(), 1u);
    // The function's address can change from run to run; withoutAddresses puts ADDR in its place,
    // as firstLine spells it.
    EXPECT_EQ(withoutAddresses(failureText(t.reports[0])),
              indented(firstLine + expand(c.rest, functionOf(c.f))));
  }
}

// Types match as in a catch clause: JamError derives from runtime_error and holds, while
// invalid_argument is a logic_error and fails. The line after the type depends on what was thrown:
// what() for a standard exception, Value for an int or a C string, Panic value for a dyn::Panic,
// and none for Jam.
TEST(Throws, VerdictsAndFailureTexts) {
  const std::vector<ThrowerCase> cases = {
      {"the exact type", widgets::ThrowRuntimeError, true, ""},
      {"a derived type", widgets::ThrowJamError, true, ""},
      {"an unrelated type", widgets::ThrowInvalidArgument, false,
       "\n\r\tThrown:\t\tstd::invalid_argument\n\r\twhat():\t\tbad width@"},
      {"an int", widgets::ThrowInt, false, "\n\r\tThrown:\t\tint\n\r\tValue:\t\t5@"},
      {"a user's struct", widgets::ThrowJam, false, "\n\r\tThrown:\t\twidgets::Jam@"},
      {"a C string", widgets::ThrowText, false,
       "\n\r\tThrown:\t\tchar const*\n\r\tValue:\t\tout of widgets@"},
      {"nothing", widgets::ReturnNormally, false, "\n\r\tThrown:\t\tnothing"},
      {"a dyn::Panic", widgets::PanicWithText, false,
       "\n\r\tThrown:\t\tdyn::PanicError\n\r\tPanic value:\tPanic!@"},
  };
  expectCases(cases, "func (assert.PanicTestFunc)(ADDR) should throw std::runtime_error",
              [](RecordingT& t, void (*f)()) { return assert::Throws<std::runtime_error>(t, f); });
}

// Type and text must both fit. ThrowRuntimeError has the right type, but "boom" lacks "jammed".
// For ThrowStuckJamError the report names JamError, the type thrown, and not the expected base.
TEST(ThrowsWith, VerdictsAndFailureTexts) {
  const std::vector<ThrowerCase> cases = {
      {"the type with the text", widgets::ThrowJamError, true, ""},
      {"the type without the text", widgets::ThrowRuntimeError, false,
       "\n\r\tThrown:\t\tstd::runtime_error\n\r\twhat():\t\tboom@"},
      {"the derived type's name", widgets::ThrowStuckJamError, false,
       "\n\r\tThrown:\t\twidgets::JamError\n\r\twhat():\t\tstuck@"},
      {"an int", widgets::ThrowInt, false, "\n\r\tThrown:\t\tint\n\r\tValue:\t\t5@"},
      {"a user's struct", widgets::ThrowJam, false, "\n\r\tThrown:\t\twidgets::Jam@"},
      {"nothing", widgets::ReturnNormally, false, "\n\r\tThrown:\t\tnothing"},
      {"a dyn::Panic", widgets::PanicWithText, false,
       "\n\r\tThrown:\t\tdyn::PanicError\n\r\tPanic value:\tPanic!@"},
  };
  expectCases(cases,
              "func (assert.PanicTestFunc)(ADDR) should throw std::runtime_error whose what() "
              "contains \"jammed\"",
              [](RecordingT& t, void (*f)()) {
                return assert::ThrowsWith<std::runtime_error>(t, f, "jammed");
              });
}

// Types that are no classes are matched too, and an int expectation does not accept a C string.
// The report spells that type "char const*", unlike the source.
TEST(Throws, ExpectsATypeThatIsNoClassLikeAnyOther) {
  RecordingT t;
  EXPECT_TRUE(assert::Throws<int>(t, widgets::ThrowInt));
  EXPECT_TRUE(assert::Throws<const char*>(t, widgets::ThrowText));
  EXPECT_FALSE(assert::Throws<int>(t, widgets::ThrowText));
  ASSERT_EQ(t.reports.size(), 1u);
  EXPECT_EQ(withoutAddresses(failureText(t.reports[0])),
            indented("func (assert.PanicTestFunc)(ADDR) should throw int\n\r\tThrown:\t\tchar "
                     "const*\n\r\tValue:\t\tout of widgets" +
                     siteOf("widgets::ThrowText()")));
}

// A class that is no std::exception but has a what() of its own, as some libraries' errors do.
struct Gripe {
  // Nothing can reach this what() through std::exception, so ThrowsWith has to call it on the
  // expected type.
  const char* what() const { return "the gripe's own text"; }
};

TEST(ThrowsWith, ReadsTheWhatOfTheExpectedTypeItself) {
  RecordingT t;
  EXPECT_TRUE(assert::ThrowsWith<Gripe>(
      t, [] { throw Gripe{}; }, "own text"));
  EXPECT_FALSE(assert::ThrowsWith<Gripe>(
      t, [] { throw Gripe{}; }, "other", "msg %d", 1));
  ASSERT_EQ(t.reports.size(), 1u);
  // Only the what() line is looked for; the site, which lies in a lambda of this test, stays
  // unchecked.
  EXPECT_NE(failureText(t.reports[0]).find("\twhat():\t\tthe gripe's own text"), std::string::npos)
      << t.reports[0];
  EXPECT_EQ(messages(t.reports[0]), "msg 1");
}

TEST(Throws, TheObjectFormGivesTheSameVerdictsAndReports) {
  RecordingT plain, object;
  assert::Assertions a = assert::NewAssertions(object);
  // out_of_range derives from logic_error, so this holds and adds no report. Both recorders
  // therefore end with two, and equal indexes belong to the same call.
  EXPECT_TRUE(a.Throws<std::logic_error>([] { throw std::out_of_range("x"); }));
  EXPECT_FALSE(a.Throws<std::logic_error>(widgets::ThrowInt, "about %s", "ints"));
  EXPECT_FALSE(assert::Throws<std::logic_error>(plain, widgets::ThrowInt, "about %s", "ints"));
  EXPECT_FALSE(a.ThrowsWith<std::logic_error>(widgets::ThrowInt, "x"));
  EXPECT_FALSE(assert::ThrowsWith<std::logic_error>(plain, widgets::ThrowInt, "x"));
  ASSERT_EQ(object.reports.size(), 2u);
  ASSERT_EQ(plain.reports.size(), 2u);
  for (size_t i = 0; i < 2; i++)
    EXPECT_EQ(withoutAddresses(failureText(object.reports[i])),
              withoutAddresses(failureText(plain.reports[i])));
  EXPECT_EQ(messages(object.reports[0]), "about ints");
}

// Unlike in the Throws report, the value comes before the type and is labelled Panic value. Jam
// has a type line but no value, a dyn::Panic a value but no type line.
TEST(NotPanics, ShowsTheTypeTheValueAndTheSiteOfWhatWasThrown) {
  struct Case {
    const char* name;
    void (*f)();
    std::string rest;
  };
  const std::vector<Case> cases = {
      {"a std::exception", widgets::ThrowRuntimeError,
       "\n\r\tPanic value:\tboom\n\r\tThrown:\t\tstd::runtime_error@"},
      {"an int", widgets::ThrowInt, "\n\r\tPanic value:\t5\n\r\tThrown:\t\tint@"},
      {"a user's struct", widgets::ThrowJam, "\n\r\tThrown:\t\twidgets::Jam@"},
      {"a dyn::Panic", widgets::PanicWithText, "\n\r\tPanic value:\tPanic!@"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingT t;
    EXPECT_FALSE(assert::NotPanics(t, c.f));
    ASSERT_EQ(t.reports.size(), 1u);
    EXPECT_EQ(withoutAddresses(failureText(t.reports[0])),
              indented("func (assert.PanicTestFunc)(ADDR) should not panic" +
                       expand(c.rest, functionOf(c.f))));
  }
}

// The standard library throws from code of its own without debug info, below its headers'
// inlined frames: the site starts at the user's line that called at().
TEST(NotPanics, TheSiteOfAStandardLibraryThrowIsTheUsersCallLine) {
  // Index 9 lies past the three elements, so at() throws std::out_of_range.
  std::vector<int> shelves(3);
  int line = 0;
  RecordingT t;
  // The line variable goes in by reference, through the lambda's capture as well, so the expected
  // site can be built only after this call.
  EXPECT_FALSE(assert::NotPanics(t, [&] { widgets::ShelfAt(shelves, 9, line); }));
  ASSERT_EQ(t.reports.size(), 1u);
  std::string text = failureText(t.reports[0]);
  EXPECT_NE(text.find("\tThrown:\t\tstd::out_of_range\n"), std::string::npos) << text;
  // Here the report is searched as it stands. The literal therefore has a tab between the newline
  // and the carriage return, which siteOf leaves out because its text goes through indented()
  // first.
  const std::string site =
      "\tThrown at:\twidgets::ShelfAt(std::vector<int, std::allocator<int> > "
      "const&, unsigned long, int&)\n\t\r\t\t\t\tthrowers.cpp:" +
      std::to_string(line);
  EXPECT_NE(text.find(site), std::string::npos) << text;
  EXPECT_EQ(text.find("stl_vector.h"), std::string::npos) << text;
}

// The value follows the target on the first line, as ": 5" or ": boom"; Jam shows none, so its
// type line comes straight after the target.
TEST(HTTPAssertions, AThrownValueIsReportedWithItsTypeAndSite) {
  struct Case {
    const char* name;
    void (*f)();
    std::string rest;
  };
  const std::vector<Case> cases = {
      {"an int", widgets::ThrowInt, ": 5\n\r\tThrown:\t\tint@"},
      {"a user's struct", widgets::ThrowJam, "\n\r\tThrown:\t\twidgets::Jam@"},
      {"a std::exception", widgets::ThrowRuntimeError,
       ": boom\n\r\tThrown:\t\tstd::runtime_error@"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingT t;
    // The handler and its call to f() must stay on the very next line, or the expected frame names
    // the wrong one.
    const int handlerLine = __LINE__ + 1;
    http::HandlerFunc handler = [f = c.f](http::ResponseWriter&, const http::Request&) { f(); };
    EXPECT_FALSE(assert::HTTPSuccess(t, handler, "GET", "/", {}));
    ASSERT_EQ(t.reports.size(), 1u);
    // The handler is the user's code too: its frame follows the thrower's.
    EXPECT_TRUE(asserttest::endsWithFrameAt(
        failureText(t.reports[0]),
        "Handler panicked on GET \"/?\"" + expand(c.rest, functionOf(c.f)) + "\n\r\t\t\t",
        "exceptions_test.cpp:" + std::to_string(handlerLine)));
  }
}

}  // namespace
