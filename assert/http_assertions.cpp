// The HTTP handler assertions.
#include "assert/http_assertions.h"

#include <exception>
#include <optional>
#include <string>

#include "assert/internal/package.h"
#include "dyn/thrown.h"
#include "http/recorder.h"

namespace assert {

namespace {

// One request built and answered by the handler.
struct Exchange {
  std::string method;  // as the request has it ("" stands for GET)
  std::string target;  // url + "?" + the encoded values
  dyn::Error buildError;
  Caught panic;  // what the handler threw
  http::ResponseRecorder w;
};

enum class Recover { No, Yes };

Exchange exchange(const http::HandlerFunc& handler, std::string_view method, std::string_view url,
                  const http::Values& values, Recover recover) {
  Exchange x;
  x.method = method.empty() ? "GET" : std::string(method);
  x.target = std::string(url) + "?" + http::Encode(values);
  auto [request, err] = http::NewRequest(method, x.target);
  if (err) {
    x.buildError = err;
    return x;
  }
  if (recover == Recover::No) {
    handler(x.w, request);
    return x;
  }
  const http::Request& r = request;  // a structured binding, which a lambda may not capture
  x.panic = runCatching([&] { handler(x.w, r); }, true);
  return x;
}

// The functions take no Handle (they keep their pinned TestingT& parameter), so a pass is counted
// with no position.
bool counted(TestingT& t, bool holds) { return Handle(t, "", 0).Counted(holds); }

bool fail(Handle t, const std::string& text) { return detail::Fail(t, text, MsgAndArgs()); }

// The panic value may point into the handler's frames, so the report shows the text printed at
// the panic point.
bool failPanicked(Handle t, const Exchange& x) {
  dyn::Thrown thrown = dyn::DescribeThrown(x.panic.exception);
  std::string text = dyn::Sprintf("Handler panicked on %s %q", x.method, x.target);
  if (std::optional<std::string> value = unexpectedValueText(thrown)) text += ": " + *value;
  return fail(t, text + unexpectedTypeAndSiteText(x.panic, thrown));
}

// A class of status codes, as the status assertions name it in their reports.
struct StatusClass {
  const char* name;
  const char* range;
  bool (*holds)(int code);
};
constexpr StatusClass kSuccess{"success", "200 to 206", [](int c) { return c >= 200 && c <= 206; }};
constexpr StatusClass kRedirect{"redirect", "300 to 307",
                                [](int c) { return c >= 300 && c <= 307; }};
constexpr StatusClass kError{"error", "400 or above", [](int c) { return c >= 400; }};

bool statusIn(const StatusClass& status, Handle t, const http::HandlerFunc& handler,
              std::string_view method, std::string_view url, const http::Values& values) {
  Exchange x = exchange(handler, method, url, values, Recover::Yes);
  if (x.buildError) {
    return fail(t, dyn::Sprintf("Cannot build the request %q %q: %s", method, x.target,
                                x.buildError.Message()));
  }
  if (x.panic.threw) return failPanicked(t, x);
  if (status.holds(x.w.Code())) return true;
  return fail(t, dyn::Sprintf("Expected HTTP %s status code (%s) for %s %q but received %d",
                              status.name, status.range, x.method, x.target, x.w.Code()));
}

struct BodySearch {
  bool contains;
  bool panicked;
};

// Searches the body the handler wrote; a handler that panicked is reported here instead.
BodySearch searchBody(Handle t, const Exchange& x, const dyn::Value& str) {
  if (x.panic.threw) {
    failPanicked(t, x);
    return {false, true};
  }
  return {x.w.Body().find(dyn::Sprintf("%v", str)) != std::string::npos, false};
}

}  // namespace

int httpCode(const http::HandlerFunc& handler, std::string_view method, std::string_view url,
             const http::Values& values) {
  Exchange x = exchange(handler, method, url, values, Recover::No);
  return x.buildError ? -1 : x.w.Code();
}

bool HTTPSuccess(TestingT& t, const http::HandlerFunc& handler, std::string_view method,
                 std::string_view url, const http::Values& values) {
  return counted(t, statusIn(kSuccess, t, handler, method, url, values));
}

bool HTTPRedirect(TestingT& t, const http::HandlerFunc& handler, std::string_view method,
                  std::string_view url, const http::Values& values) {
  return counted(t, statusIn(kRedirect, t, handler, method, url, values));
}

bool HTTPError(TestingT& t, const http::HandlerFunc& handler, std::string_view method,
               std::string_view url, const http::Values& values) {
  return counted(t, statusIn(kError, t, handler, method, url, values));
}

std::string HTTPBody(const http::HandlerFunc& handler, std::string_view method,
                     std::string_view url, const http::Values& values) {
  return exchange(handler, method, url, values, Recover::No).w.Body();
}

bool HTTPBodyContains(TestingT& t, const http::HandlerFunc& handler, std::string_view method,
                      std::string_view url, const http::Values& values, const dyn::Value& str) {
  Exchange x = exchange(handler, method, url, values, Recover::Yes);
  auto [contains, panicked] = searchBody(t, x, str);
  if (!contains && !panicked) {
    fail(t, dyn::Sprintf("Expected response body for \"%s\" to contain \"%s\" but found \"%s\"",
                         x.target, str, x.w.Body()));
  }
  return counted(t, contains);
}

bool HTTPBodyNotContains(TestingT& t, const http::HandlerFunc& handler, std::string_view method,
                         std::string_view url, const http::Values& values, const dyn::Value& str) {
  Exchange x = exchange(handler, method, url, values, Recover::Yes);
  auto [contains, panicked] = searchBody(t, x, str);
  if (contains) {
    fail(t, dyn::Sprintf("Expected response body for %s to NOT contain \"%s\" but found \"%s\"",
                         x.target, str, x.w.Body()));
  }
  return counted(t, !contains && !panicked);
}

}  // namespace assert
