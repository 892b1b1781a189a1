// A cpp-httplib server's handler tested in memory, inside GoogleTest: `example_httplib_greeter`.
// The same handler serves real requests when the program registers it with an httplib::Server.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "assert/adapters/gtest.h"
#include "assert/assert.h"
#include "http/adapters/httplib.h"

namespace {

// GET /greet?name=... answers with a JSON greeting, or 400 without a name.
void Greet(const httplib::Request& req, httplib::Response& res) {
  const std::string name = req.get_param_value("name");
  if (name.empty()) {
    res.status = 400;
    res.set_content(R"({"error": "name missing"})", "application/json");
    return;
  }
  res.set_content(R"({"greeting": "Hello, )" + name + R"(!"})", "application/json");
}

TEST(Greet, AnswersInMemory) {
  assert::gtest::T t;
  const http::HandlerFunc greet = http::FromHttplib(Greet, {.pattern = "/greet"});
  const http::Values world{{"name", {"World"}}};
  assert::HTTPSuccess(t, greet, "GET", "/greet", world);
  assert::HTTPError(t, greet, "GET", "/greet", {});
  assert::HTTPError(t, greet, "GET", "/elsewhere", world);  // no route: 404
  assert::HTTPBodyContains(t, greet, "GET", "/greet", world, "Hello, World!");
  assert::JSONEq(t, R"({"greeting": "Hello, World!"})",
                 assert::HTTPBody(greet, "GET", "/greet", world));
}

}  // namespace
