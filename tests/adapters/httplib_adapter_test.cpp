// cpp-httplib handlers run in memory through http::FromHttplib: the handler checks of the HTTP
// assertions over cpp-httplib handlers, what a handler sees of the request, and what is read back
// of its response.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "assert/http_assertions.h"
#include "http/adapters/httplib.h"
#include "http/recorder.h"

namespace {

// Keeps the formatted reports.
class RecordingT final : public assert::TestingT {
 public:
  void Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) override {
    // Formats right away, one entry for each Errorf call, so the size of reports tells how often
    // an assertion reported a failure.
    reports.push_back(dyn::Sprintf(format.text, args));
  }
  std::vector<std::string> reports;
};

void httpOK(const httplib::Request&, httplib::Response& res) { res.status = 200; }
void httpRedirect(const httplib::Request&, httplib::Response& res) { res.status = 307; }
void httpError(const httplib::Request&, httplib::Response& res) { res.status = 500; }
// Writes no status: the server answers 200.
void httpHelloName(const httplib::Request& req, httplib::Response& res) {
  res.set_content("Hello, " + req.get_param_value("name") + "!", "text/plain");
}

TEST(HttplibAdapter, StatusClasses) {
  using Assertion = bool (*)(assert::TestingT&, const http::HandlerFunc&, std::string_view,
                             std::string_view, const http::Values&);
  const http::HandlerFunc ok = http::FromHttplib(httpOK);
  const http::HandlerFunc redirect = http::FromHttplib(httpRedirect);
  const http::HandlerFunc error = http::FromHttplib(httpError);
  struct Case {
    Assertion assertion;
    const http::HandlerFunc* handler;
    bool want;
  };
  // Each handler satisfies exactly one of the three assertions: 200 is a success, 307 a redirect
  // and 500 an error, so the other six pairs must fail.
  const Case cases[] = {
      {assert::HTTPSuccess, &ok, true},        {assert::HTTPSuccess, &redirect, false},
      {assert::HTTPSuccess, &error, false},    {assert::HTTPRedirect, &ok, false},
      {assert::HTTPRedirect, &redirect, true}, {assert::HTTPRedirect, &error, false},
      {assert::HTTPError, &ok, false},         {assert::HTTPError, &redirect, false},
      {assert::HTTPError, &error, true},
  };
  for (size_t i = 0; i < std::size(cases); i++) {
    RecordingT t;
    EXPECT_EQ(cases[i].assertion(t, *cases[i].handler, "GET", "/", {}), cases[i].want) << i;
    EXPECT_EQ(t.reports.size(), cases[i].want ? 0u : 1u) << i;
  }
}

TEST(HttplibAdapter, BodyWithQueryValues) {
  const http::HandlerFunc hello = http::FromHttplib(httpHelloName);
  struct Case {
    bool contains;  // HTTPBodyContains, or HTTPBodyNotContains
    const char* str;
    bool want;
  };
  // Both assertions get the same strings with opposite wants; "world" against "World" shows that
  // the search respects case.
  const Case cases[] = {
      {true, "Hello, World!", true},   {true, "World", true},   {true, "world", false},
      {false, "Hello, World!", false}, {false, "World", false}, {false, "world", true},
  };
  for (const Case& c : cases) {
    RecordingT t;
    http::Values values{{"name", {"World"}}};
    bool got = c.contains ? assert::HTTPBodyContains(t, hello, "GET", "/", values, c.str)
                          : assert::HTTPBodyNotContains(t, hello, "GET", "/", values, c.str);
    EXPECT_EQ(got, c.want) << c.contains << " " << c.str;
    EXPECT_EQ(t.reports.size(), c.want ? 0u : 1u) << c.contains << " " << c.str;
  }
  RecordingT t;
  EXPECT_FALSE(assert::HTTPBodyContains(t, hello, "GET", "/", {{"name", {"World"}}}, "world"));
  ASSERT_EQ(t.reports.size(), 1u);
  EXPECT_NE(t.reports[0].find("Expected response body for \"/?name=World\" to contain \"world\" "
                              "but found \"Hello, World!\""),
            std::string::npos)
      << t.reports[0];
}

TEST(HttplibAdapter, TheHandlerSeesTheRequestAsTheServerGivesIt) {
  httplib::Request seen;
  // Copies the request, as the reference it gets is not to be relied on once the handler has
  // returned.
  auto spy = [&](const httplib::Request& req, httplib::Response&) { seen = req; };
  http::HeaderMap extra;
  // The case of a name may differ between here and the checks below, because httplib looks header
  // names up without regard to case.
  extra.Set("authorization", "Bearer t0ken");
  auto [request, err] = http::NewRequest("PUT", "/a%20b/c?q=x+y&q=%26&name=World");
  ASSERT_FALSE(err) << err.Message();
  request.Header().Add("Accept", "text/plain");
  request.Header().Add("Accept", "application/json");
  http::ResponseRecorder w;
  http::FromHttplib(spy, {"", extra})(w, request);

  EXPECT_EQ(seen.method, "PUT");
  EXPECT_EQ(seen.target, "/a%20b/c?q=x+y&q=%26&name=World");
  // The target keeps its raw text, while the path is decoded, %20 becoming a space, and comes
  // without the query.
  EXPECT_EQ(seen.path, "/a b/c");
  EXPECT_EQ(seen.version, "HTTP/1.1");
  // Decoding comes after the split at & and =, so %26 gives the value "&" and does not start
  // another parameter; the plus in x+y reads as a space, and the repeated q keeps both values in
  // query order.
  EXPECT_EQ(seen.params, (httplib::Params{{"name", "World"}, {"q", "x y"}, {"q", "&"}}));
  EXPECT_EQ(seen.get_param_value("q", 1), "&");
  EXPECT_EQ(seen.get_header_value_count("accept"), 2u);
  EXPECT_EQ(seen.get_header_value("Accept", 1), "application/json");
  EXPECT_EQ(seen.get_header_value("Authorization"), "Bearer t0ken");
  EXPECT_TRUE(seen.body.empty());
}

TEST(HttplibAdapter, ThePatternFillsTheMatchesOrAnswersNotFound) {
  int calls = 0;
  auto number = [&](const httplib::Request& req, httplib::Response& res) {
    calls++;
    res.set_content("number " + req.matches[1].str(), "text/plain");
  };
  // For /numbers/42 the group (\d+) leaves "42" in matches[1]. /numbers/x has no digits to match,
  // so it gets an error status and calls stays at 1.
  const http::HandlerFunc handler = http::FromHttplib(number, {R"(/numbers/(\d+))", {}});
  EXPECT_EQ(assert::HTTPBody(handler, "GET", "/numbers/42", {}), "number 42");
  RecordingT t;
  EXPECT_TRUE(assert::HTTPError(t, handler, "GET", "/numbers/x", {}));
  EXPECT_EQ(calls, 1);
  // Without a pattern the whole path is the match.
  auto whole = [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.matches[0].str(), "text/plain");
  };
  EXPECT_EQ(assert::HTTPBody(http::FromHttplib(whole), "GET", "/any/path", {}), "/any/path");
  // The pattern is compiled when the handler is made, so a malformed one throws here, before there
  // is a request.
  EXPECT_THROW(http::FromHttplib(whole, {"(", {}}), std::regex_error);
}

// The server reads a request line ("GET <target> HTTP/1.1\r\n") of at most
// CPPHTTPLIB_REQUEST_URI_MAX_LENGTH bytes; a longer one is answered 414 URI Too Long without
// matching its path or calling the handler, however long the target.
TEST(HttplibAdapter, AnOverlongTargetIsAnswered414) {
  int calls = 0;
  auto count = [&](const httplib::Request&, httplib::Response&) { calls++; };
  // The pattern accepts a slash and any run of a's, so every target below matches it and the
  // length alone decides between 200 and 414.
  const http::HandlerFunc handler = http::FromHttplib(count, {"/a*", {}});
  // What the line has room for besides its version: "<method> <target>".
  const size_t room = CPPHTTPLIB_REQUEST_URI_MAX_LENGTH - std::string_view(" HTTP/1.1\r\n").size();
  struct Case {
    std::string method;
    size_t targetLength;
    int want;
  };
  // For either method the last length that fits is paired with the next one, a byte too long; the
  // final case is far over the limit.
  const Case cases[] = {
      {"GET", room - 4, 200},    {"GET", room - 3, 414},        {"DELETE", room - 7, 200},
      {"DELETE", room - 6, 414}, {"GET", size_t{1} << 20, 414},
  };
  for (const Case& c : cases) {
    calls = 0;
    auto [request, err] = http::NewRequest(c.method, "/" + std::string(c.targetLength - 1, 'a'));
    ASSERT_FALSE(err) << err.Message();
    http::ResponseRecorder w;
    handler(w, request);
    EXPECT_EQ(w.Code(), c.want) << c.method << " " << c.targetLength;
    EXPECT_EQ(calls, c.want == 200 ? 1 : 0) << c.method << " " << c.targetLength;
  }
  RecordingT t;
  EXPECT_TRUE(assert::HTTPError(t, handler, "GET", "/" + std::string(size_t{1} << 20, 'a'), {}));
}

TEST(HttplibAdapter, TheResponseIsReadBackAsTheServerSendsIt) {
  auto moved = [](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Trace", "1");
    res.set_redirect("/elsewhere", 301);
  };
  http::ResponseRecorder w;
  http::FromHttplib(moved)(w, http::Request());
  EXPECT_EQ(w.Code(), 301);
  EXPECT_EQ(w.SentHeader().Get("Location"), "/elsewhere");
  EXPECT_EQ(w.SentHeader().Get("X-Trace"), "1");

  http::ResponseRecorder hello;
  http::FromHttplib(httpHelloName)(hello, http::Request());
  EXPECT_EQ(hello.Code(), 200);
  EXPECT_EQ(hello.SentHeader().Get("Content-Type"), "text/plain");
  // Without a name parameter get_param_value returns an empty string, which leaves nothing between
  // the greeting's space and the exclamation mark.
  EXPECT_EQ(hello.Body(), "Hello, !");
}

TEST(HttplibAdapter, ContentProvidersRunToTheEndOfTheirContent) {
  bool released = false, succeeded = false;
  auto sized = [&](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(
        10, "text/plain",
        [](size_t offset, size_t length, httplib::DataSink& sink) {
          // Three bytes at a time, whatever is asked.
          const std::string text = "0123456789";
          // A short write makes the adapter call again with the offset moved on: the writes are of
          // 3, 3, 3 and 1 bytes at offsets 0, 3, 6 and 9, and min keeps the last one within the
          // text.
          return sink.write(text.data() + offset, std::min<size_t>(3, length));
        },
        [&](bool success) {
          // The releaser is to run once the content has been sent, with true when all of it went
          // out.
          released = true;
          succeeded = success;
        });
  };
  EXPECT_EQ(assert::HTTPBody(http::FromHttplib(sized), "GET", "/", {}), "0123456789");
  EXPECT_TRUE(released);
  EXPECT_TRUE(succeeded);

  auto streamed = [](const httplib::Request&, httplib::Response& res) {
    // No length is declared here, so done() is what ends the content: offsets 0, 2 and 4 write
    // "ab" and offset 6 stops. Returning true without done() asks for another call.
    res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
      if (offset >= 6) {
        sink.done();
        return true;
      }
      sink.os << "ab";
      return true;
    });
  };
  EXPECT_EQ(assert::HTTPBody(http::FromHttplib(streamed), "GET", "/", {}), "ababab");
}

TEST(HttplibAdapter, AProviderThatGivesUpFailsTheAssertion) {
  auto cut = [](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(8, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
      // The first call writes 4 of the 8 declared bytes; the second, at offset 4, returns false,
      // which means the provider cannot go on.
      if (offset > 0) return false;
      return sink.write("abcd", 4);
    });
  };
  const http::HandlerFunc handler = http::FromHttplib(cut);
  // HTTPBody has no handle to report into, so the failure leaves it as an exception; HTTPSuccess
  // has one and turns the same failure into its single report.
  EXPECT_THROW(assert::HTTPBody(handler, "GET", "/", {}), std::runtime_error);
  RecordingT t;
  EXPECT_FALSE(assert::HTTPSuccess(t, handler, "GET", "/", {}));
  ASSERT_EQ(t.reports.size(), 1u);
  EXPECT_NE(t.reports[0].find("httplib content provider stopped at byte 4 of 8"), std::string::npos)
      << t.reports[0];
}

}  // namespace
