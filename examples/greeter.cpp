// A user's checks of a small request handler, run in memory by the harness:
// `example_greeter -test.v`.
#include <string>

#include "assert/assert.h"
#include "dyn/regexp.h"
#include "harness/harness.h"
#include "http/http.h"

namespace greeter {

// GET /greet?name=... answers with a JSON greeting; anything else is refused.
void Greet(http::ResponseWriter& w, const http::Request& r) {
  // The method is checked before the name, so a POST gets 405 even when it carries a valid name.
  if (r.Method() != "GET") {
    w.WriteHeader(405);
    return;
  }
  std::string name = r.FormValue("name");
  // An empty name is refused like an absent one.
  if (name.empty()) {
    w.WriteHeader(400);
    w.Write("{\"error\": \"name missing\"}");
    return;
  }
  w.Header().Set("Content-Type", "application/json");
  // The length counts bytes, not characters: "World" gives 5.
  w.Write("{\"greeting\": \"Hello, " + name + "!\", \"length\": " + std::to_string(name.size()) +
          "}");
}

void TestGreet(harness::T& t) {
  assert::Assertions a = assert::NewAssertions(t);
  http::Values world{{"name", {"World"}}};
  a.HTTPSuccess(Greet, "GET", "/greet", world);
  // Without values the name is empty, so this takes the 400 path; the POST below carries a name,
  // so only its method can cause the error.
  a.HTTPError(Greet, "GET", "/greet", {});
  a.HTTPError(Greet, "POST", "/greet", world);
  a.HTTPBodyContains(Greet, "GET", "/greet", world, "Hello, World!");
  a.HTTPBodyNotContains(Greet, "GET", "/greet", world, "error");

  std::string body = assert::HTTPBody(Greet, "GET", "/greet", world);
  // The members stand in the opposite order to the handler's output, since JSON values are
  // compared, not text.
  a.JSONEq("{\"length\": 5, \"greeting\": \"Hello, World!\"}", body);
  a.Regexp(dyn::Regexp::MustCompile("\"length\": [0-9]+"), body);
}

}  // namespace greeter

int main(int argc, char** argv) {
  harness::SetArgs(argc, argv);
  auto match = [](std::string_view pattern, std::string_view name) {
    auto [re, err] = dyn::Regexp::Compile(pattern);
    // A pattern that fails to compile selects nothing: the error short-circuits the match and is
    // handed back with false.
    return std::pair<bool, dyn::Error>(!err && re.MatchString(name), err);
  };
  return harness::MainStart(match, {{"TestGreet", &greeter::TestGreet}}, {}, {}).Run();
}
