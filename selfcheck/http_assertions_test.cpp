// Checks of the HTTP handler assertions, in both forms.
#include "assert/http_assertions.h"

#include "assert/forward_assertions.h"
#include "dyn/format.h"
#include "selfcheck/checks.h"

namespace assert {

namespace {

// One handler for each class of status that the assertions tell apart: 200 for success, 307 for
// redirect and 500 for error. They write no body, as only the status is judged.
void httpOK(http::ResponseWriter& w, const http::Request&) { w.WriteHeader(200); }
void httpRedirect(http::ResponseWriter& w, const http::Request&) { w.WriteHeader(307); }
void httpError(http::ResponseWriter& w, const http::Request&) { w.WriteHeader(500); }
// The greeting depends on the form value, so a correct body also shows that the assertion passed
// its values on to the request. With the name "World" the body is "Hello, World!".
void httpHelloName(http::ResponseWriter& w, const http::Request& r) {
  std::string name = r.FormValue("name");
  w.Write(dyn::Sprintf("Hello, %s!", name));
}

using StatusFunction = bool (*)(TestingT&, const http::HandlerFunc&, std::string_view,
                                std::string_view, const http::Values&);
using StatusMethod = bool (Assertions::*)(const http::HandlerFunc&, std::string_view,
                                          std::string_view, const http::Values&);
// Holds the same assertion in both forms, as a free function and as a method, so that one table
// drives both tests. The two pointers in a row must name the same assertion.
struct StatusCase {
  StatusFunction function;
  StatusMethod method;
  void (*handler)(http::ResponseWriter&, const http::Request&);
  bool want;
};
// Each of the three assertions meets each of the three handlers, and only the matching pair is
// wanted true. HTTPError must reject 307 as well as 200.
const StatusCase statusCases[] = {
    {HTTPSuccess, &Assertions::HTTPSuccess, httpOK, true},
    {HTTPSuccess, &Assertions::HTTPSuccess, httpRedirect, false},
    {HTTPSuccess, &Assertions::HTTPSuccess, httpError, false},
    {HTTPRedirect, &Assertions::HTTPRedirect, httpOK, false},
    {HTTPRedirect, &Assertions::HTTPRedirect, httpRedirect, true},
    {HTTPRedirect, &Assertions::HTTPRedirect, httpError, false},
    {HTTPError, &Assertions::HTTPError, httpOK, false},
    {HTTPError, &Assertions::HTTPError, httpRedirect, false},
    {HTTPError, &Assertions::HTTPError, httpError, true},
};

using BodyFunction = bool (*)(TestingT&, const http::HandlerFunc&, std::string_view,
                              std::string_view, const http::Values&, const dyn::Value&);
using BodyMethod = bool (Assertions::*)(const http::HandlerFunc&, std::string_view,
                                        std::string_view, const http::Values&, const dyn::Value&);
struct BodyCase {
  BodyFunction function;
  BodyMethod method;
  const char* str;
  bool want;
};
// The body is "Hello, World!" in every row. The rows with "world" pin down that the search is
// case-sensitive: Contains must miss it and NotContains must accept it.
const BodyCase bodyCases[] = {
    {HTTPBodyContains, &Assertions::HTTPBodyContains, "Hello, World!", true},
    {HTTPBodyContains, &Assertions::HTTPBodyContains, "World", true},
    {HTTPBodyContains, &Assertions::HTTPBodyContains, "world", false},
    {HTTPBodyNotContains, &Assertions::HTTPBodyNotContains, "Hello, World!", false},
    {HTTPBodyNotContains, &Assertions::HTTPBodyNotContains, "World", false},
    {HTTPBodyNotContains, &Assertions::HTTPBodyNotContains, "world", true},
};

// A new map for each call.
http::Values nameWorld() { return {{"name", {"World"}}}; }

}  // namespace

void TestHTTPStatuses(harness::T& t) {
  Assertions assert = NewAssertions(t);
  harness::T mockT;
  // Half of the rows or more are meant to fail, so the assertion gets mockT, and only the
  // comparison with c.want is reported to t.
  for (const StatusCase& c : statusCases)
    assert.Equal(c.function(mockT, c.handler, "GET", "/", {}), c.want);
}

void TestHTTPStatusesWrapper(harness::T& t) {
  Assertions assert = NewAssertions(t);
  harness::T mockT;
  Assertions mockAssert = NewAssertions(mockT);
  // The parentheses around mockAssert.*c.method are required, because a call binds tighter than
  // the .* operator.
  for (const StatusCase& c : statusCases)
    assert.Equal((mockAssert.*c.method)(c.handler, "GET", "/", {}), c.want);
}

void TestHttpBody(harness::T& t) {
  Assertions assert = NewAssertions(t);
  harness::T mockT;
  for (const BodyCase& c : bodyCases) {
    // For the row "World" with HTTPBodyContains, the handler gets name=World and writes "Hello,
    // World!", which contains the text, so the result is true as wanted.
    bool result = c.function(mockT, httpHelloName, "GET", "/", nameWorld(), c.str);
    c.want ? assert.True(result) : assert.False(result);
  }
}

void TestHttpBodyWrappers(harness::T& t) {
  Assertions assert = NewAssertions(t);
  harness::T mockT;
  Assertions mockAssert = NewAssertions(mockT);
  for (const BodyCase& c : bodyCases) {
    // The same rows through the method pointer; the target for failures is now held by mockAssert
    // and not passed as an argument.
    bool result = (mockAssert.*c.method)(httpHelloName, "GET", "/", nameWorld(), c.str);
    c.want ? assert.True(result) : assert.False(result);
  }
}

}  // namespace assert
