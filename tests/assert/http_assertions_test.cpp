// The HTTP handler assertions: the request a handler sees, verdicts and failure texts.
#include "assert/http_assertions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "assert/forward_assertions.h"
#include "assert/internal/package.h"
#include "dyn/panic.h"
#include "recording_t.h"

namespace {

using asserttest::failureText;
using asserttest::indented;
using asserttest::RecordingT;
using asserttest::reportedText;

// A handler that records the requests it sees and answers with a fixed status and body.
struct Spy {
  int status = 0;  // 0: writes no status
  std::string body;
  std::vector<std::string> targets;
  // The function captures this, so the Spy must stay alive and in place while the handler is in
  // use. In return, a later change of status reaches handlers already made, and all handlers of
  // one Spy record into the same targets.
  http::HandlerFunc handler() {
    return [this](http::ResponseWriter& w, const http::Request& r) {
      targets.push_back(r.Method() + " " + r.RequestURI());
      // With status 0 no code is set here; the status test expects such an answer to count as 200.
      if (status) w.WriteHeader(status);
      if (!body.empty()) w.Write(body);
    };
  }
};

// A "?" follows the path even when there are no values, and an empty method arrives as GET. Keys
// are sorted by byte, so "B" precedes "a", while the two values of "b" keep their order. A space
// becomes "+", "&" becomes "%26" and "%" becomes "%25".
TEST(HTTPAssertions, TheTargetKeepsItsQuestionMarkAndEncodesTheValues) {
  Spy spy;
  RecordingT t;
  EXPECT_TRUE(assert::HTTPSuccess(t, spy.handler(), "GET", "/", {}));
  EXPECT_TRUE(assert::HTTPSuccess(t, spy.handler(), "", "/", {{"name", {"World"}}}));
  EXPECT_TRUE(assert::HTTPSuccess(t, spy.handler(), "POST", "/form",
                                  {{"b", {"x y", "&"}}, {"a", {"1"}}, {"B", {"%"}}}));
  EXPECT_EQ(spy.targets, (std::vector<std::string>{"GET /?", "GET /?name=World",
                                                   "POST /form?B=%25&a=1&b=x+y&b=%26"}));
  EXPECT_TRUE(t.reports.empty());
  // Placed after the comparison of targets, since this request is recorded too.
  EXPECT_EQ(assert::HTTPBody(spy.handler(), "GET", "/", {}), "");
}

// The rows sit around the edges of the classes: 200 to 206 is success, 300 to 307 redirect, 400
// and above error. Codes in between, such as 207, 308 and 399, belong to none, so all three
// assertions fail and leave three reports.
TEST(HTTPAssertions, StatusClassesAndTheirReports) {
  struct Case {
    int status;
    bool success, redirect, error;
  };
  const Case cases[] = {
      {0, true, false, false},    {200, true, false, false},  {206, true, false, false},
      {207, false, false, false}, {226, false, false, false}, {300, false, true, false},
      {307, false, true, false},  {308, false, false, false}, {399, false, false, false},
      {400, false, false, true},  {500, false, false, true},  {999, false, false, true},
  };
  for (const Case& c : cases) {
    Spy spy{c.status, "", {}};
    RecordingT t;
    EXPECT_EQ(assert::HTTPSuccess(t, spy.handler(), "GET", "/", {}), c.success) << c.status;
    EXPECT_EQ(assert::HTTPRedirect(t, spy.handler(), "GET", "/", {}), c.redirect) << c.status;
    EXPECT_EQ(assert::HTTPError(t, spy.handler(), "GET", "/", {}), c.error) << c.status;
    // One report for each false verdict, none for a true one.
    EXPECT_EQ(t.reports.size(), 3u - c.success - c.redirect - c.error) << c.status;
    EXPECT_EQ(assert::httpCode(spy.handler(), "GET", "/", {}), c.status ? c.status : 200);
  }
  Spy spy{500, "", {}};
  RecordingT t;
  EXPECT_FALSE(assert::HTTPSuccess(t, spy.handler(), "GET", "/x", {{"name", {"World"}}}));
  EXPECT_TRUE(reportedText(t,
                           "Expected HTTP success status code (200 to 206) for GET "
                           "\"/x?name=World\" but received 500"));
  RecordingT r;
  // An empty method is printed as GET in the report.
  EXPECT_FALSE(assert::HTTPRedirect(r, spy.handler(), "", "/", {}));
  EXPECT_TRUE(reportedText(
      r, "Expected HTTP redirect status code (300 to 307) for GET \"/?\" but received 500"));
  RecordingT e;
  spy.status = 200;
  EXPECT_FALSE(assert::HTTPError(e, spy.handler(), "GET", "/", {}));
  EXPECT_TRUE(reportedText(
      e, "Expected HTTP error status code (400 or above) for GET \"/?\" but received 200"));
}

// The "?" is added before the URL is parsed, so it appears in the URLs that the errors quote. The
// rows are refused for a space in the method, a broken escape and a port that is not a number.
TEST(HTTPAssertions, ARequestThatCannotBeBuiltNeverReachesTheHandler) {
  struct Case {
    const char* method;
    const char* url;
    const char* why;
  };
  const Case cases[] = {
      {"BAD METHOD", "/",
       "Cannot build the request \"BAD METHOD\" \"/?\": invalid method "
       "\"BAD METHOD\""},
      {"GET", "/a%zz",
       "Cannot build the request \"GET\" \"/a%zz?\": parse \"/a%zz?\": invalid "
       "URL escape \"%zz\""},
      {"GET", "http://h:x/",
       "Cannot build the request \"GET\" \"http://h:x/?\": parse "
       "\"http://h:x/?\": invalid port \":x\" after host"},
  };
  for (const Case& c : cases) {
    // This Spy would answer 200 with "body", so a request that got through would also change the
    // verdicts below, not just fill targets.
    Spy spy{200, "body", {}};
    // Without an answer there is no status, and httpCode gives -1. HTTPError fails as well: a
    // refused request does not count as an error status.
    EXPECT_EQ(assert::httpCode(spy.handler(), c.method, c.url, {}), -1);
    EXPECT_EQ(assert::HTTPBody(spy.handler(), c.method, c.url, {}), "");
    RecordingT t;
    EXPECT_FALSE(assert::HTTPSuccess(t, spy.handler(), c.method, c.url, {}));
    EXPECT_TRUE(reportedText(t, c.why));
    RecordingT e;
    EXPECT_FALSE(assert::HTTPError(e, spy.handler(), c.method, c.url, {}));
    // The body assertions judge the empty body.
    RecordingT b;
    // The empty body lacks "body", so this assertion fails and the next one holds, which gives the
    // single report counted below.
    EXPECT_FALSE(assert::HTTPBodyContains(b, spy.handler(), c.method, c.url, {}, "body"));
    EXPECT_TRUE(assert::HTTPBodyNotContains(b, spy.handler(), c.method, c.url, {}, "body"));
    EXPECT_EQ(b.reports.size(), 1u);
    EXPECT_TRUE(spy.targets.empty()) << c.method << " " << c.url;
  }
}

// Puts the query value into the body, so the expected body follows from the target: name=World
// gives "Hello, World!".
void hello(http::ResponseWriter& w, const http::Request& r) {
  w.Write("Hello, " + r.FormValue("name") + "!");
}

// The search is case-sensitive: "Hello, World!" does not contain "world". An empty text counts as
// contained.
TEST(HTTPAssertions, BodyFailuresQuoteTheTargetOnlyWhenItShouldContain) {
  http::Values world{{"name", {"World"}}};
  RecordingT t;
  EXPECT_TRUE(assert::HTTPBodyContains(t, hello, "GET", "/", world, "Hello, World!"));
  EXPECT_TRUE(assert::HTTPBodyContains(t, hello, "GET", "/", world, ""));
  EXPECT_TRUE(assert::HTTPBodyNotContains(t, hello, "GET", "/", world, "world"));
  EXPECT_TRUE(t.reports.empty());

  RecordingT contains;
  EXPECT_FALSE(assert::HTTPBodyContains(contains, hello, "GET", "/", world, "world"));
  EXPECT_TRUE(reportedText(contains,
                           "Expected response body for \"/?name=World\" to contain "
                           "\"world\" but found \"Hello, World!\""));
  EXPECT_EQ(asserttest::messages(contains.reports[0]), "<none>");

  RecordingT notContains;
  EXPECT_FALSE(assert::HTTPBodyNotContains(notContains, hello, "GET", "/", world, "World"));
  EXPECT_TRUE(reportedText(notContains,
                           "Expected response body for /?name=World to NOT contain "
                           "\"World\" but found \"Hello, World!\""));

  // The search uses the default form; the report prints with %s.
  RecordingT number;
  // The body "Hello, 4!" has only the first digit of the "42" that is searched for, so the
  // assertion fails.
  EXPECT_FALSE(assert::HTTPBodyContains(number, hello, "GET", "/", {{"name", {"4"}}}, 42));
  EXPECT_TRUE(reportedText(number,
                           "Expected response body for \"/?name=4\" to contain "
                           "\"%!s(int=42)\" but found \"Hello, 4!\""));
  EXPECT_EQ(assert::HTTPBody(hello, "GET", "/", world), "Hello, World!");
}

TEST(HTTPAssertions, AThrowingHandlerIsAFailureNotAnEscape) {
  http::HandlerFunc throwing = [](http::ResponseWriter& w, const http::Request&) {
    w.Write("partial");
    throw std::runtime_error("boom");
  };
  // The offset counts down to the dyn::Panic line, as the 3 does for the second panicking handler
  // further on. A line added in between moves the call away from the expected number.
  const int panicLine = __LINE__ + 2;
  http::HandlerFunc panicking = [](http::ResponseWriter&, const http::Request&) {
    dyn::Panic(dyn::Value("no name"));
  };
  // The handler is the user's code: the throw site names its line.
  auto reportedAt = [](const RecordingT& r, const std::string& text, int line) {
    // Returning a result instead of using EXPECT here makes a failure show at the calling line.
    // The count is checked first, so reports[0] is read only when there is exactly one report.
    if (r.reports.size() != 1)
      return ::testing::AssertionFailure() << r.reports.size() << " reports, want 1";
    return asserttest::endsWithFrameAt(failureText(r.reports[0]), text + "\n\r\tThrown at:\t",
                                       "http_assertions_test.cpp:" + std::to_string(line));
  };
  // What follows is the throw site (exceptions_test.cpp).
  const std::string boom =
      indented("Handler panicked on GET \"/?\": boom\n\r\tThrown:\t\tstd::runtime_error");
  RecordingT t;
  EXPECT_FALSE(assert::HTTPSuccess(t, throwing, "GET", "/", {}));
  ASSERT_EQ(t.reports.size(), 1u);
  // Only the start is compared, because the throw site follows and no line number is kept for this
  // handler.
  EXPECT_TRUE(failureText(t.reports[0]).starts_with(boom)) << t.reports[0];
  // The exception outranks the body. "partial" was written before the throw, yet the contains form
  // fails, and so does the other form for an "x" that is not there; both report the exception
  // instead.
  for (bool contains : {true, false}) {
    RecordingT b;
    bool result = contains ? assert::HTTPBodyContains(b, throwing, "GET", "/", {}, "partial")
                           : assert::HTTPBodyNotContains(b, throwing, "GET", "/", {}, "x");
    EXPECT_FALSE(result);
    ASSERT_EQ(b.reports.size(), 1u);
    EXPECT_TRUE(failureText(b.reports[0]).starts_with(boom)) << b.reports[0];
  }
  RecordingT p;
  EXPECT_FALSE(assert::HTTPError(p, panicking, "DELETE", "/item", {}));
  EXPECT_TRUE(reportedAt(p, "Handler panicked on DELETE \"/item?\": no name", panicLine));
  // A panic value that points into the handler's frame is shown as it was at the panic point.
  const int panicWithLocalLine = __LINE__ + 3;
  http::HandlerFunc panickingWithLocal = [](http::ResponseWriter&, const http::Request&) {
    std::vector<std::string> local = {"a text long enough to live on the heap, freed meanwhile"};
    dyn::Panic(dyn::Value(&local));
  };
  // By the time the report is read, the handler's vector is gone, so the expected text can only
  // come from a print made before unwinding.
  RecordingT l;
  EXPECT_FALSE(assert::HTTPSuccess(l, panickingWithLocal, "GET", "/", {}));
  EXPECT_TRUE(reportedAt(l,
                         "Handler panicked on GET \"/?\": &[a text long enough to live on the "
                         "heap, freed meanwhile]",
                         panicWithLocalLine));
  // An empty handler also ends in one failure report; its wording is not checked.
  RecordingT none;
  EXPECT_FALSE(assert::HTTPRedirect(none, http::HandlerFunc(), "GET", "/", {}));
  EXPECT_EQ(none.reports.size(), 1u);
  // Not an assertion: HTTPBody lets the exception through.
  EXPECT_THROW(assert::HTTPBody(throwing, "GET", "/", {}), std::runtime_error);
}

// With status 307 and the body "moved", only HTTPRedirect holds, so the object form's recorder
// gets four reports. The plain one gets just the report from HTTPSuccess, which is why only index
// 0 is compared; at(0) throws if it is missing.
TEST(HTTPAssertions, TheObjectFormGivesTheSameVerdictsAndReports) {
  Spy spy{307, "moved", {}};
  RecordingT plain, object;
  assert::Assertions a = assert::NewAssertions(object);
  EXPECT_EQ(a.HTTPSuccess(spy.handler(), "GET", "/", {}),
            assert::HTTPSuccess(plain, spy.handler(), "GET", "/", {}));
  EXPECT_TRUE(a.HTTPRedirect(spy.handler(), "GET", "/", {}));
  EXPECT_FALSE(a.HTTPError(spy.handler(), "GET", "/", {}));
  EXPECT_FALSE(a.HTTPBodyContains(spy.handler(), "GET", "/", {}, "x"));
  EXPECT_FALSE(a.HTTPBodyNotContains(spy.handler(), "GET", "/", {}, "moved"));
  ASSERT_EQ(object.reports.size(), 4u);
  EXPECT_EQ(failureText(object.reports[0]), failureText(plain.reports.at(0)));
}

}  // namespace
