// One failing call of every assertion, each in a check of its own: the failure reports that the
// pages under docs/ show. docs/reports/regenerate.py runs this program and copies each check's
// body and report into the pages, between <!-- report: Name --> and <!-- end --> (Name is the
// check's name); the CTest test docs_reports fails when a page differs from what runs now.
//
// Every check here fails on purpose, so the program exits with status 1. Keep the values free of
// clock readings and addresses: the pages must come out the same on every run.
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "assert/assert.h"
#include "dyn/regexp.h"
#include "dyn/register.h"
#include "harness/registry.h"
#include "http/http.h"

namespace shop {

// docs-begin: definitions (shown on docs/assertions/README.md)
struct Item {
  std::string Name;
  int Count;
};
DYN_STRUCT(Item, "shop", Name, Count);

// An interface and a type that does not implement it.
struct Shape {
  virtual ~Shape() = default;
  virtual double Area() = 0;
};
DYN_INTERFACE(Shape, "shop", Area);
struct Label {};
DYN_STRUCT(Label, "shop");

// /missing answers 404, /panic throws, and anything else gets a greeting with status 200.
void Handle(http::ResponseWriter& w, const http::Request& r) {
  if (r.Url().Path == "/missing") {
    w.WriteHeader(404);
  } else if (r.Url().Path == "/panic") {
    throw std::runtime_error("database is down");
  } else {
    w.Write("Hello, World!");
  }
}

int failingCount() { return 2; }
// docs-end

// Equality and type ---------------------------------------------------------------------------

ASSERT_CHECK(TestEqual) { assert::Equal(t, 3, failingCount(), "widgets on the shelf"); }

ASSERT_CHECK(TestEqual_Diff) {
  std::vector<Item> want{{"bolt", 110}, {"nut", 200}};
  std::vector<Item> got{{"bolt", 110}, {"nut", 190}};
  assert::Equal(t, want, got);
}

ASSERT_CHECK(TestEqual_Types) { assert::Equal(t, 1, int64_t{1}); }

ASSERT_CHECK(TestEqualValues) { assert::EqualValues(t, int32_t{1}, int64_t{2}); }

ASSERT_CHECK(TestExactly) { assert::Exactly(t, int32_t{1}, int64_t{1}); }

ASSERT_CHECK(TestNotEqual) { assert::NotEqual(t, "abc", std::string("abc")); }

ASSERT_CHECK(TestIsType) { assert::IsType(t, std::string(), 42); }

ASSERT_CHECK(TestImplements) { assert::Implements(t, static_cast<Shape*>(nullptr), Label{}); }

// Nil, emptiness, length, zero ----------------------------------------------------------------

ASSERT_CHECK(TestNil) {
  Item item{"bolt", 1};
  assert::Nil(t, &item);
}

ASSERT_CHECK(TestNotNil) {
  Item* item = nullptr;
  assert::NotNil(t, item);
}

ASSERT_CHECK(TestEmpty) { assert::Empty(t, std::vector<int>{1, 2}); }

ASSERT_CHECK(TestNotEmpty) { assert::NotEmpty(t, std::string()); }

ASSERT_CHECK(TestLen) { assert::Len(t, std::vector<std::string>{"a", "b", "c"}, 2); }

ASSERT_CHECK(TestLen_NoLength) { assert::Len(t, 42, 1); }

ASSERT_CHECK(TestZero) { assert::Zero(t, 7); }

ASSERT_CHECK(TestNotZero) { assert::NotZero(t, 0.0); }

// Containment ---------------------------------------------------------------------------------

ASSERT_CHECK(TestContains) { assert::Contains(t, "Hello World", "Earth"); }

ASSERT_CHECK(TestContains_Slice) {
  assert::Contains(t, std::vector<std::string>{"gear", "cog"}, "bolt");
}

ASSERT_CHECK(TestContains_NoElements) { assert::Contains(t, 42, 4); }

ASSERT_CHECK(TestNotContains) {
  std::map<std::string, int> stock{{"bolt", 110}, {"nut", 200}};
  assert::NotContains(t, stock, "nut");
}

// Conditions, truth and panics ----------------------------------------------------------------

ASSERT_CHECK(TestTrue) { assert::True(t, failingCount() > 2, "more than two"); }

ASSERT_CHECK(TestFalse) { assert::False(t, failingCount() == 2); }

ASSERT_CHECK(TestCondition) {
  auto threeWidgets = [] { return failingCount() == 3; };
  assert::Condition(t, threeWidgets, "checking %s", "widgets");
}

ASSERT_CHECK(TestPanics) {
  assert::Panics(t, [] {});
}

ASSERT_CHECK(TestNotPanics) {
  assert::NotPanics(t, [] { throw std::out_of_range("no widget at shelf 4"); });
}

ASSERT_CHECK(TestFail) { assert::Fail(t, "the widget store is closed", "on %s", "Sunday"); }

// Errors --------------------------------------------------------------------------------------

ASSERT_CHECK(TestNoError) { assert::NoError(t, dyn::NewError("file not found")); }

ASSERT_CHECK(TestError) { assert::Error(t, dyn::Error(), "opening %s", "/missing"); }

ASSERT_CHECK(TestEqualError) {
  assert::EqualError(t, dyn::NewError("file not found"), "permission denied");
}

ASSERT_CHECK(TestNoError_NotAnError) { assert::NoError(t, 42); }

// Time ----------------------------------------------------------------------------------------

ASSERT_CHECK(TestWithinDuration) {
  dyn::Time start = dyn::Time::FromDate(2024, 5, 1, 12, 0, 0, 0, 0, "UTC");
  assert::WithinDuration(t, start, start.Add(3 * dyn::Second), dyn::Second);
}

ASSERT_CHECK(TestWithinDuration_NotTimes) { assert::WithinDuration(t, 1, 2, dyn::Second); }

// Numbers -------------------------------------------------------------------------------------

ASSERT_CHECK(TestInDelta) { assert::InDelta(t, 1.0, 1.5, 0.1); }

ASSERT_CHECK(TestInDelta_NaN) { assert::InDelta(t, 1.0, std::nan(""), 0.1); }

ASSERT_CHECK(TestInDelta_NotNumbers) { assert::InDelta(t, uint32_t{7}, uint32_t{7}, 0.1); }

ASSERT_CHECK(TestInDeltaSlice) {
  assert::InDeltaSlice(t, std::vector<double>{1, 2, 3}, std::vector<double>{1, 2.5, 3}, 0.1);
}

ASSERT_CHECK(TestInEpsilon) { assert::InEpsilon(t, 100, 110, 0.05); }

ASSERT_CHECK(TestInEpsilonSlice) {
  assert::InEpsilonSlice(t, std::vector<double>{100, 200}, std::vector<double>{100, 250}, 0.05);
}

// Ordering ------------------------------------------------------------------------------------

ASSERT_CHECK(TestGreater) { assert::Greater(t, failingCount(), 3); }

ASSERT_CHECK(TestGreaterOrEqual) { assert::GreaterOrEqual(t, 1.5, 2.0); }

ASSERT_CHECK(TestLess) { assert::Less(t, std::string("pear"), std::string("apple")); }

ASSERT_CHECK(TestLessOrEqual) { assert::LessOrEqual(t, 3u, 2u); }

ASSERT_CHECK(TestPositive) { assert::Positive(t, 0); }

ASSERT_CHECK(TestNegative) { assert::Negative(t, std::nan("")); }

ASSERT_CHECK(TestLess_Types) { assert::Less(t, 1, int64_t{2}); }

// Patterns and JSON ---------------------------------------------------------------------------

ASSERT_CHECK(TestRegexp) { assert::Regexp(t, "^start", "it's not starting"); }

ASSERT_CHECK(TestNotRegexp) {
  assert::NotRegexp(t, dyn::Regexp::MustCompile("[0-9]+"), "order 66");
}

ASSERT_CHECK(TestRegexp_Invalid) { assert::Regexp(t, "a(b", "ab"); }

ASSERT_CHECK(TestJSONEq) {
  assert::JSONEq(t, R"({"hello": "world", "count": 2})", R"({"count": 3, "hello": "world"})");
}

ASSERT_CHECK(TestJSONEq_Invalid) { assert::JSONEq(t, R"({"hello": "world"})", "{hello}"); }

// HTTP handlers -------------------------------------------------------------------------------

ASSERT_CHECK(TestHTTPSuccess) { assert::HTTPSuccess(t, Handle, "GET", "/missing", {}); }

ASSERT_CHECK(TestHTTPRedirect) {
  assert::HTTPRedirect(t, Handle, "GET", "/hello", {{"name", {"World"}}});
}

ASSERT_CHECK(TestHTTPError) { assert::HTTPError(t, Handle, "GET", "/hello", {}); }

ASSERT_CHECK(TestHTTPBodyContains) {
  assert::HTTPBodyContains(t, Handle, "GET", "/hello", {}, "Goodbye");
}

ASSERT_CHECK(TestHTTPBodyNotContains) {
  assert::HTTPBodyNotContains(t, Handle, "GET", "/hello", {}, "World");
}

ASSERT_CHECK(TestHTTPSuccess_Panic) { assert::HTTPSuccess(t, Handle, "GET", "/panic", {}); }

ASSERT_CHECK(TestHTTPSuccess_BadMethod) { assert::HTTPSuccess(t, Handle, "GE T", "/", {}); }

// Exceptions ----------------------------------------------------------------------------------

// docs-begin: shelves (shown on docs/assertions/exceptions.md)
std::vector<int> shelves = {3, 1};
// std::vector::at throws std::out_of_range for a shelf that is not there. Not inlined, as a
// function of another file would not be.
[[gnu::noinline]] int countOnShelf(size_t shelf) { return shelves.at(shelf); }
// docs-end

ASSERT_CHECK(TestThrows) {
  assert::Throws<std::invalid_argument>(t, [] { countOnShelf(4); });
}

ASSERT_CHECK(TestThrows_Nothing) {
  assert::Throws<std::out_of_range>(t, [] { countOnShelf(1); });
}

ASSERT_CHECK(TestThrowsWith) {
  assert::ThrowsWith<std::out_of_range>(
      t, [] { countOnShelf(4); }, "which is 3");
}

ASSERT_CHECK(TestNotPanics_Int) {
  assert::NotPanics(t, [] { throw 404; });
}

// Pointer identity ------------------------------------------------------------------------------

ASSERT_CHECK(TestSame) {
  Item a{"bolt", 1};
  Item b{"bolt", 1};
  assert::Same(t, &a, &b);
}

ASSERT_CHECK(TestNotSame) {
  Item item{"bolt", 1};
  Item* alias = &item;
  assert::NotSame(t, &item, alias);
}

}  // namespace shop
