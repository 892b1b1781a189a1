// Same and NotSame: pointer identity by type and address, and their failure texts.
#include <gtest/gtest.h>

#include <memory>

#include "assert/assert.h"
#include "dyn/register.h"
#include "recording_t.h"
#include "require/require.h"

namespace sametest {
// Checks Same and NotSame through a table of small functions, each making one assertion call on
// the handle it is given. The test walks the table, derives the wanted verdict from whether a text
// is expected, and compares the report of a failing call with that text. The rows share a few
// objects at namespace scope, which they only point to or read.
struct Point {
  int X, Y;
};
// Makes the fields known to dyn, and the expected texts show them as {X:1, Y:2}. Base and Derived
// are not registered here, and their texts end after the address.
DYN_STRUCT(Point, "sametest", X, Y);
struct Base {
  int id = 0;
};
struct Derived : Base {};
}  // namespace sametest

namespace {

using asserttest::RecordingT;
using asserttest::withoutAddresses;

// Equal in value but two objects, so comparing contents instead of addresses would make Same hold
// for them.
sametest::Point a{1, 2}, b{1, 2};
sametest::Derived derived;

struct Case {
  const char* name;
  // A plain function pointer is enough because the lambdas capture nothing.
  bool (*call)(RecordingT& t);
  const char* text;  // "" when the call holds; else its failure text, addresses masked
};

const Case kCases[] = {
    {"one object", [](RecordingT& t) { return assert::Same(t, &a, &a); }, ""},
    {"two null pointers of one type",
     [](RecordingT& t) {
       // The cast gives the null pointer a type; a bare nullptr is the absent value and is refused
       // as not a pointer, as a NotSame row below shows.
       return assert::Same(t, static_cast<sametest::Point*>(nullptr),
                           std::unique_ptr<sametest::Point>());
     },
     ""},
    {"a smart pointer and the raw pointer it holds",
     [](RecordingT& t) {
       auto owner = std::make_shared<sametest::Point>();
       return assert::Same(t, owner, owner.get());
     },
     ""},
    {"equal objects, not one", [](RecordingT& t) { return assert::Same(t, &a, &b); },
     "Not same: (*sametest.Point)(ADDR) -> sametest.Point{X:1, Y:2} (expected)\n"
     "        != (*sametest.Point)(ADDR) -> sametest.Point{X:1, Y:2} (actual)"},
    {"one address, two types",
     [](RecordingT& t) {
       // The base part lies at the start of derived, so the addresses are equal and only the
       // pointer types differ.
       sametest::Base* base = &derived;
       return assert::Same(t, base, &derived);
     },
     "Not same: (*sametest.Base)(ADDR) (expected)\n        != (*sametest.Derived)(ADDR) (actual)"},
    {"not pointers", [](RecordingT& t) { return assert::Same(t, a, &a); },
     "Same: both operands must be pointers, but they are sametest.Point and *sametest.Point"},
    {"NotSame of two objects", [](RecordingT& t) { return assert::NotSame(t, &a, &b); }, ""},
    {"NotSame of one object", [](RecordingT& t) { return assert::NotSame(t, &a, &a); },
     "Expected and actual point to the same object: (*sametest.Point)(ADDR) -> "
     "sametest.Point{X:1, Y:2}"},
    {"NotSame of the absent value", [](RecordingT& t) { return assert::NotSame(t, nullptr, &a); },
     "NotSame: both operands must be pointers, but they are <nil> and *sametest.Point"},
    {"the Assertions method", [](RecordingT& t) { return assert::NewAssertions(t).Same(&a, &b); },
     "Not same: (*sametest.Point)(ADDR) -> sametest.Point{X:1, Y:2} (expected)\n"
     "        != (*sametest.Point)(ADDR) -> sametest.Point{X:1, Y:2} (actual)"},
};

TEST(Same, HoldsForOneObjectAndShowsBothPointers) {
  for (const Case& c : kCases) {
    RecordingT t;
    bool held = c.call(t);
    EXPECT_EQ(held, *c.text == '\0') << c.name;
    if (held) {
      EXPECT_TRUE(t.reports.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(t.reports.size(), 1u) << c.name;
    // Addresses change from run to run, so they are masked before the texts are compared.
    EXPECT_EQ(withoutAddresses(asserttest::failureText(t.reports[0])),
              withoutAddresses(asserttest::indented(c.text)))
        << c.name;
  }
}

}  // namespace
