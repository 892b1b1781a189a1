// Our assertions inside doctest test cases: `example_doctest_render`. Each failure is a failed
// check of the test case, at the assertion's line, carrying the whole report.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest/doctest.h>

#include <string>

#include "assert/adapters/doctest.h"
#include "assert/assert.h"

namespace {

// A user record as JSON, with its name quoted as given.
std::string Render(const std::string& name, int age) {
  return "{\"name\": \"" + name + "\", \"age\": " + std::to_string(age) + "}";
}

TEST_CASE("a user renders as JSON") {
  assert::doctest::T t;
  // The same JSON value, whatever the member order and layout.
  assert::JSONEq(t, R"({"age": 36, "name": "Ada"})", Render("Ada", 36));
  assert::Regexp(t, R"("age": [0-9]+)", Render("Ada", 36));
  assert::NotContains(t, Render("Ada", 36), "null");
}

}  // namespace
