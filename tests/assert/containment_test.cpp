// Element inclusion and the containment assertions: verdicts and failure texts.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "assert/assert.h"
#include "assert/internal/package.h"
#include "dyn/register.h"
#include "recording_t.h"
#include "selfcheck/check_fixtures.h"

namespace asserttest {

// A named type of kind string.
struct Label {
  std::string text;
};
// Registers Label as a named type over std::string. The tests rely on both sides of that: a Label
// can be searched, or looked for, as text, yet it is not found among plain strings, because there
// its type counts too.
DYN_NAMED(Label, "asserttest", std::string);

}  // namespace asserttest

namespace {

using asserttest::failureText;
using asserttest::indented;
using asserttest::messages;
using asserttest::RecordingT;
using asserttest::reportedText;
using dyn::Value;

// Gives the channel room for n elements and then sends n, so no Send has to wait for a receiver.
// channelHolding(1) holds 0; channelHolding(2) holds 0 and 1.
dyn::Chan<int> channelHolding(int n) {
  auto c = dyn::MakeChan<int>(n);
  for (int i = 0; i < n; i++) c.Send(i);
  return c;
}

// Shared by the element table and both Contains tests, so a change here also changes the expected
// text "[Foo Bar]" in the failure table.
const std::vector<std::string> fooBar = {"Foo", "Bar"};
// Key and value differ on purpose of the check: "Foo" must be found and "Bar" must not, which
// shows that a map is searched by its keys alone.
const std::map<std::string, std::string> fooMap = {{"Foo", "Bar"}};

// Each row states two answers. ok tells whether the list has a shape that can be searched at all,
// and found whether the element is in it. A row with ok false also expects found false.
TEST(IncludeElement, Table) {
  assert::A records[] = {{"g", "h"}, {"j", "k"}, {"l", "m"}, {"n", "o"}};
  std::vector<assert::A*> recordList = {&records[0], &records[1], &records[2], &records[3]};
  // Equal in content to records[2] but at another address, so finding &sameAsThird in recordList
  // shows that pointers are matched by the records they point to, not by address.
  assert::A sameAsThird{"l", "m"};
  assert::A none{"x", "y"};
  struct Case {
    const char* name;
    Value list;
    Value element;
    bool ok;
    bool found;
  };
  // Some rows look odd until traced. A non-text element is searched for in a text by its text
  // form, so 5 becomes "<int Value>": it is found in "a <int Value> b" but not in "5". An
  // unbuffered channel has nothing to walk and gives ok with nothing found, while a channel
  // holding an element is refused. Number types must match exactly, so an int 1 is not found among
  // int64 items.
  const Case cases[] = {
      {"text, substring", "Hello World", "World", true, true},
      {"text, no substring", "Hello World", "Salut", true, false},
      {"text, empty text", "Hello World", "", true, true},
      {"empty text, empty text", "", "", true, true},
      {"list, first", fooBar, "Foo", true, true},
      {"list, second", fooBar, "Bar", true, true},
      {"list, missing", fooBar, "Foo!", true, false},
      {"ints, 1", std::vector<int>{1, 2}, 1, true, true},
      {"ints, 2", std::vector<int>{1, 2}, 2, true, true},
      {"ints, 3", std::vector<int>{1, 2}, 3, true, false},
      {"ints, text", std::vector<int>{1, 2}, "1", true, false},
      {"doubles, NaN is never found", std::vector<double>{1, std::nan("")}, std::nan(""), true,
       false},
      {"doubles, -0 finds +0", std::vector<double>{0.0}, -0.0, true, true},
      {"int64 items, int element", std::vector<long>{1, 2}, 1, true, false},
      {"bytes", std::vector<uint8_t>{1, 2}, uint8_t{2}, true, true},
      {"array", std::array<int, 2>{1, 2}, 2, true, true},
      {"empty array", std::array<int, 0>{}, 1, true, false},
      {"nil slice", dyn::Slice<int>(), 1, true, false},
      {"map, key", fooMap, "Foo", true, true},
      {"map, value", fooMap, "Bar", true, false},
      {"nil map", dyn::Map<std::string, int>(), "Foo", true, false},
      {"number", 1433, "1", false, false},
      {"absent list", Value(), "x", false, false},
      {"absent list, absent element", Value(), Value(), false, false},
      {"records, equal to the third", recordList, &sameAsThird, true, true},
      {"records, equal to none", recordList, &none, true, false},
      {"text, int by its text form", "a <int Value> b", 5, true, true},
      {"text, int", "5", 5, true, false},
      {"text, absent by its text form", "<invalid Value>", Value(), true, true},
      {"named text", asserttest::Label{"Hello"}, "ell", true, true},
      {"text, named text element", "Hello", asserttest::Label{"ell"}, true, true},
      {"unbuffered chan", dyn::MakeChan<int>(), 1, true, false},
      {"chan holding one", channelHolding(1), 0, false, false},
      {"interface items by their content", std::vector<Value>{1, "x"}, "x", true, true},
      {"an absent interface item", std::vector<Value>{1, Value()}, Value(), true, true},
      {"interface keys by their content", dyn::Map<Value, int>{{Value("k"), 1}}, "k", true, true},
      {"struct", assert::A{"Foo", "Bar"}, "Foo", false, false},
      {"pointer", &records[0], records[0], false, false},
  };
  for (const auto& c : cases) {
    auto [ok, found] = assert::includeElement(c.list, c.element);
    EXPECT_EQ(ok, c.ok) << c.name;
    // Checked even where ok is false, so a refused shape may not claim a find.
    EXPECT_EQ(found, c.found) << c.name;
  }
}

// Containers of one C++ type are searched in their own storage; borrowed views and owned
// copies must agree, elements of another type included.
TEST(IncludeElement, InPlaceSearchAgreesWithTheElementWalk) {
  // Holds 4 once, in the middle, and no 9, so the searches below cover a hit that is neither first
  // nor last as well as a full walk without one.
  const std::vector<int> ints = {3, 1, 4, 1, 5};
  const std::vector<std::string> texts = {"a", "bc"};
  // The first Value is only a view of ints, which therefore has to outlive the loop; the second is
  // made from the vector itself. Both must give the same four answers.
  for (const Value& list : {Value::Borrow(ints), Value(ints)}) {
    EXPECT_EQ(assert::includeElement(list, 4).found, true);
    EXPECT_EQ(assert::includeElement(list, 9).found, false);
    // The number 4 is in the list, so a search that compared only numbers and skipped the type
    // would wrongly find it here.
    EXPECT_EQ(assert::includeElement(list, 4L).found, false) << "int64 is not int";
    EXPECT_EQ(assert::includeElement(list, dyn::Int32(4)).found, false) << "int32 is not int";
  }
  for (const Value& list : {Value::Borrow(texts), Value(texts)}) {
    EXPECT_EQ(assert::includeElement(list, "bc").found, true);
    // "b" is the beginning of the item "bc". In a list whole items are compared; the substring
    // rule holds only when the container itself is a text.
    EXPECT_EQ(assert::includeElement(list, std::string("b")).found, false);
    EXPECT_EQ(assert::includeElement(list, asserttest::Label{"bc"}).found, false)
        << "a named text type is not string";
  }
}

// The three calls use shapes that cannot be searched: a number, the absent value and a channel
// with elements waiting. Their results are dropped, since only a panic seen by the surrounding
// guard matters here.
TEST(IncludeElement, AShapeThatCannotBeSearchedRunsNoGuardOfTheCaller) {
  // Starts false and is written only by the guard, so it ends true only if the guard saw a panic
  // in progress.
  bool guardSawPanic = false;
  dyn::RunWithGuard([&](dyn::Recovery& r) { guardSawPanic = r.Panicking(); },
                    [] {
                      assert::includeElement(1433, 1);
                      assert::includeElement(Value(), 1);
                      assert::includeElement(channelHolding(2), 1);
                    });
  EXPECT_FALSE(guardSawPanic);
}

// Runs both assertions on the same operands. All rows have a container that can be searched,
// because only then are the two verdicts opposite; the other shapes fail both and are covered by
// the failure texts.
TEST(Contains, VerdictsAgainstNotContains) {
  assert::A records[] = {{"g", "h"}, {"j", "k"}, {"l", "m"}, {"n", "o"}};
  std::vector<assert::A*> recordList = {&records[0], &records[1], &records[2], &records[3]};
  assert::A sameAsThird{"l", "m"};
  struct Case {
    const char* name;
    Value s;
    Value contains;
    bool found;
  };
  const Case cases[] = {
      {"text", "Hello World", "Hello", true},
      {"text, missing", "Hello World", "Salut", false},
      {"text, missing with !", "Hello World", "Hello!", false},
      {"list, Bar", fooBar, "Bar", true},
      {"list, Foo", fooBar, "Foo", true},
      {"list, missing", fooBar, "Salut", false},
      {"records", recordList, &sameAsThird, true},
      {"map, key", fooMap, "Foo", true},
      {"map, value", fooMap, "Bar", false},
      {"any text, empty text", "abc", "", true},
      {"text, int", "abc", 5, false},
  };
  for (const auto& c : cases) {
    // Separate recorders keep the reports of the two calls apart from those of earlier rows.
    RecordingT contains, notContains;
    EXPECT_EQ(assert::Contains(contains, c.s, c.contains), c.found) << c.name;
    EXPECT_EQ(assert::NotContains(notContains, c.s, c.contains), !c.found) << c.name;
    // One of the two assertions has to fail, and it must report once while the other stays silent.
    // For "Hello" in "Hello World" that is 0 reports from Contains and 1 from NotContains.
    EXPECT_EQ(contains.reports.size() + notContains.reports.size(), 1u) << c.name;
  }
}

TEST(Contains, FailureTexts) {
  struct Case {
    const char* name;
    bool positive;  // Contains rather than NotContains
    Value s;
    Value contains;
    const char* text;
  };
  // Operands are shown in string format, so a value that is not text shows its type and number, as
  // in %!s(int=5). A container without a length gives the same "could not be applied" text from
  // both assertions, so NotContains does not pass just because nothing was found.
  const Case cases[] = {
      {"text", true, "Hello World", "Salut", "\"Hello World\" does not contain \"Salut\""},
      {"list", true, fooBar, "Salut", "\"[Foo Bar]\" does not contain \"Salut\""},
      {"map", true, fooMap, "Bar", "\"map[Foo:Bar]\" does not contain \"Bar\""},
      {"text, int", true, "abc", 5, "\"abc\" does not contain \"%!s(int=5)\""},
      {"number", true, 1433, "1", "\"%!s(int=1433)\" could not be applied builtin len()"},
      {"absent", true, Value(), "1", "\"%!s(<nil>)\" could not be applied builtin len()"},
      {"not: text", false, "Hello World", "Hello", "\"Hello World\" should not contain \"Hello\""},
      {"not: list", false, fooBar, "Foo", "\"[Foo Bar]\" should not contain \"Foo\""},
      {"not: map", false, fooMap, "Foo", "\"map[Foo:Bar]\" should not contain \"Foo\""},
      {"not: empty text", false, "abc", "", "\"abc\" should not contain \"\""},
      {"not: number", false, 1433, "1", "\"%!s(int=1433)\" could not be applied builtin len()"},
      {"not: absent", false, Value(), "1", "\"%!s(<nil>)\" could not be applied builtin len()"},
  };
  for (const auto& c : cases) {
    RecordingT t;
    bool result =
        c.positive ? assert::Contains(t, c.s, c.contains) : assert::NotContains(t, c.s, c.contains);
    // Every row is a failing call, so the verdict is checked before the exact text.
    EXPECT_FALSE(result) << c.name;
    EXPECT_TRUE(reportedText(t, c.text)) << c.name;
  }
}

}  // namespace
