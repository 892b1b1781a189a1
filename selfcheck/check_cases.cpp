/*
 * Supplies the rows that assertion checks loop over: operands wrapped as dyn::Value, the verdict
 * the assertion must give, and usually the complaint to print otherwise. Nothing is judged here; a
 * function only returns data, and the caller makes the assertion call. The operand tables are
 * built anew on each call, while jsonEqCase hands out references into one shared map of constant
 * texts. Row order is part of the contract, because some callers run only the leading rows of a
 * table. lengthCases also needs a channel already holding three elements, such as
 * chanOfOneTwoThree returns.
 */
#include "selfcheck/check_cases.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string_view>

#include "dyn/register.h"
#include "selfcheck/check_fixtures.h"

namespace assert {

namespace {

// The platform has no file type of its own; this stand-in prints as os.File.
struct File {
  // Never set in these tables, which use File only through a null pointer.
  int fd;
};
DYN_STRUCT(File, "os", fd);

// Each call makes a new object, so a row that calls this twice compares two separate pointers.
// equal-style rows built that way test the contents and not the address.
dyn::Value conforming() { return dyn::New(AssertionTesterConformingObject{}); }
dyn::Value nonConforming() { return dyn::New(AssertionTesterNonConformingObject{}); }
// A null pointer is enough here: the static type names the interface, and no object of it is
// needed.
dyn::Value interfaceMarker() { return static_cast<AssertionTesterInterface*>(nullptr); }

// Every ordered comparison with NaN is false, so a test that only asks whether the difference
// exceeds the tolerance would accept it. The NaN rows of inDeltaCases demand a refusal.
const double nan = std::numeric_limits<double>::quiet_NaN();

// The row of the eleven-type table for the C++ type N that holds the dynamic type `name`.
template <class N>
ToleranceCase typeCase(std::string_view name) {
  std::string n(name);
  // N(2) and N(1) keep the dynamic type of N inside the row. For "uint8" the message is "|uint8(2)
  // - uint8(1)| <= 1"; the difference equals the tolerance, so the row also requires the bound to
  // be inclusive.
  return {N(2), N(1), 1, true, "|" + n + "(2) - " + n + "(1)| <= 1"};
}

}  // namespace

std::vector<ComplaintCase> implementsCases() {
  return {
      {interfaceMarker(), conforming(), true,
       "Implements method should return true: AssertionTesterConformingObject implements "
       "AssertionTesterInterface"},
      {interfaceMarker(), nonConforming(), false,
       "Implements method should return false: AssertionTesterNonConformingObject does not "
       "implements AssertionTesterInterface"},
  };
}

// Both rows pass pointers to objects, so only the type pointed to tells them apart.
std::vector<ComplaintCase> isTypeCases() {
  return {
      {conforming(), conforming(), true,
       "IsType should return true: AssertionTesterConformingObject is the same type as "
       "AssertionTesterConformingObject"},
      {conforming(), nonConforming(), false,
       "IsType should return false: AssertionTesterConformingObject is not the same type as "
       "AssertionTesterNonConformingObject"},
  };
}

// The first five rows are also run by the twin, so a new row belongs after them unless both checks
// should get it. The two byte lists are separate copies and must be equal by content.
std::vector<ComplaintCase> equalCases() {
  const char* text = "Equal should return true";
  return {
      {"Hello World", "Hello World", true, text},
      {123, 123, true, text},
      {123.5, 123.5, true, text},
      {byteList("Hello World"), byteList("Hello World"), true, text},
      {dyn::Value(), dyn::Value(), true, text},
      {dyn::Int32(123), dyn::Int32(123), true, text},
      {uint64_t{123}, uint64_t{123}, true, text},
  };
}

// Exactly needs the same type as well as the same value: a and b are both 1 but differ as float
// and double, a and d share a type but not a value, and only a and c agree in both. The nil rows
// put the missing value on either side.
std::vector<ComplaintCase> exactlyCases() {
  float a = 1;
  double b = 1;
  float c = 1;
  float d = 2;
  return {
      {a, b, false, "Exactly should return false"},
      {a, d, false, "Exactly should return false"},
      {a, c, true, "Exactly should return true"},
      {dyn::Value(), a, false, "Exactly should return false"},
      {a, dyn::Value(), false, "Exactly should return false"},
  };
}

// The five rows that the twin shares come first, and the function pair follows them. In the last
// row two separately created objects with equal contents must count as equal, so NotEqual fails.
std::vector<ComplaintCase> notEqualCases() {
  const char* shouldHold = "NotEqual should return true";
  const char* shouldFail = "NotEqual should return false";
  return {
      {"Hello World", "Hello World!", true, shouldHold},
      {123, 1234, true, shouldHold},
      {123.5, 123.55, true, shouldHold},
      {byteList("Hello World"), byteList("Hello World!"), true, shouldHold},
      {dyn::Value(), conforming(), true, shouldHold},
      {[] { return 23; }, [] { return 42; }, true, shouldHold},
      {"Hello World", "Hello World", false, shouldFail},
      {123, 123, false, shouldFail},
      {123.5, 123.5, false, shouldFail},
      {byteList("Hello World"), byteList("Hello World"), false, shouldFail},
      {conforming(), conforming(), false, shouldFail},
  };
}

// The verdict is that of NotContains, so false means the element was found. For a map the keys are
// searched and not the values: "Foo" is a key and is found, "Bar" is only a value and is not. The
// map rows stay behind the four that the twin runs.
std::vector<ComplaintCase> notContainsCases() {
  std::vector<std::string> list = {"Foo", "Bar"};
  dyn::Map<dyn::Value, dyn::Value> simpleMap = {{"Foo", "Bar"}};
  return {
      {"Hello World", "Hello!", true,
       "NotContains should return true: \"Hello World\" does not contain \"Hello!\""},
      {"Hello World", "Hello", false,
       "NotContains should return false: \"Hello World\" contains \"Hello\""},
      {list, "Foo!", true,
       "NotContains should return true: \"[\"Foo\", \"Bar\"]\" does not contain \"Foo!\""},
      {list, "Foo", false,
       "NotContains should return false: \"[\"Foo\", \"Bar\"]\" contains \"Foo\""},
      // These two complaints name Contains, as the containment check's rows 8 and 9 do.
      {simpleMap, "Foo", false,
       "Contains should return true: \"{\"Foo\": \"Bar\"}\" contains \"Foo\""},
      {simpleMap, "Bar", true,
       "Contains should return false: \"{\"Foo\": \"Bar\"}\" does not contains \"Bar\""},
  };
}

// The two flags after the message select the checks that use a row. A bare nil and the channels
// stay in NotEmpty, the typed null pointers do not, and the twins drop the channels as well.
std::vector<EmptyCase> emptyCases() {
  dyn::Chan<emptyRecord> chWithValue = dyn::MakeChan<emptyRecord>(1);
  // The capacity of one leaves room for this record, which stays queued and makes the channel
  // non-empty.
  chWithValue.Send(emptyRecord{});
  return {
      {"", true, "Empty string is empty", true, true},
      {dyn::Value(), true, "Nil is empty", true, true},
      {std::vector<std::string>{}, true, "Empty string array is empty", true, true},
      {0, true, "Zero int value is empty", true, true},
      {false, true, "False value is empty", true, true},
      {dyn::MakeChan<emptyRecord>(0), true, "Channel without values is empty", true, false},
      {static_cast<std::string*>(nullptr), true, "Nil string pointer is empty", false, false},
      {static_cast<File*>(nullptr), true, "Nil os.File pointer is empty", false, false},
      {static_cast<dyn::Time*>(nullptr), true, "Nil time.Time pointer is empty", false, false},
      {"something", false, "Non Empty string is not empty", true, true},
      {dyn::NewError("something"), false, "Non nil object is not empty", true, true},
      {std::vector<std::string>{"something"}, false, "Non empty string array is not empty", true,
       true},
      {1, false, "Non-zero int value is not empty", true, true},
      {true, false, "True value is not empty", true, true},
      {chWithValue, false, "Channel with values is not empty", true, false},
  };
}

// The untyped nil has no length at all, unlike the typed nil slice, map and channel in
// lengthCases, whose length is 0.
std::vector<NoLengthCase> falseCases() {
  return {
      {dyn::Value(), "nil does not have length"}, {0, "int does not have length"},
      {true, "true does not have length"},        {false, "false does not have length"},
      {U'A', "Rune does not have length"},        {emptyRecord{}, "Struct does not have length"},
  };
}

// Capacity and content differ on purpose: three of five places are filled, so a length of 5 would
// show that capacity was measured instead of queued elements.
dyn::Chan<int> chanOfOneTwoThree() {
  dyn::Chan<int> ch = dyn::MakeChan<int>(5);
  ch.Send(1);
  ch.Send(2);
  ch.Send(3);
  return ch;
}

// The same values serve the passing and the failing run; wrongLengths only picks the column that
// goes into the result. The channel row shares the caller's queue, so receiving from `ch` before
// the rows are judged would change its length.
std::vector<LengthCase> lengthCases(const dyn::Chan<int>& ch, bool wrongLengths) {
  struct Row {
    dyn::Value v;
    int l;
    // Must differ from `l`, or the failing run would meet a correct length. Each row is off by
    // one, for example 3 against 4.
    int wrong;
  };
  const Row rows[] = {
      {std::vector<int>{1, 2, 3}, 3, 4},
      {std::array<int, 3>{1, 2, 3}, 3, 2},
      {"ABC", 3, 2},
      {std::map<int, int>{{1, 2}, {2, 4}, {3, 6}}, 3, 4},
      {ch, 3, 2},
      {std::vector<int>{}, 0, 1},
      {std::map<int, int>{}, 0, 1},
      {dyn::MakeChan<int>(0), 0, 1},
      {dyn::Slice<int>(), 0, 1},
      {dyn::Map<int, int>(), 0, 1},
      {dyn::Chan<int>(), 0, 1},
  };
  std::vector<LengthCase> cases;
  for (const Row& r : rows) cases.push_back({r.v, wrongLengths ? r.wrong : r.l});
  return cases;
}

// Every tolerance is tried in both operand orders, so the sign of the difference must not matter.
// A tolerance of 10s equals the distance and holds, while 9s is too small. Negative tolerances
// must fail even at -11s, whose magnitude would be large enough.
std::vector<WithinDurationCase> withinDurationCases(const dyn::Time& a, const dyn::Time& b) {
  const char* within = "A 10s difference is within a 10s time difference";
  const char* notWithin = "A 10s difference is not within a 9s time difference";
  return {
      {a, b, 10 * dyn::Second, true, within},      {b, a, 10 * dyn::Second, true, within},
      {a, b, 9 * dyn::Second, false, notWithin},   {b, a, 9 * dyn::Second, false, notWithin},
      {a, b, -9 * dyn::Second, false, notWithin},  {b, a, -9 * dyn::Second, false, notWithin},
      {a, b, -11 * dyn::Second, false, notWithin}, {b, a, -11 * dyn::Second, false, notWithin},
  };
}

// The bound is inclusive, as |1 - 2| <= 1 must hold. Operands that are not numbers fail instead of
// being read as zero. The NaN rows must stay last, since only one of the two checks runs them.
std::vector<ToleranceCase> inDeltaCases() {
  return {
      {1.001, 1, 0.01, true, "|1.001 - 1| <= 0.01"},
      {1, 1.001, 0.01, true, "|1 - 1.001| <= 0.01"},
      {1, 2, 1, true, "|1 - 2| <= 1"},
      {1, 2, 0.5, false, "Expected |1 - 2| <= 0.5 to fail"},
      {2, 1, 0.5, false, "Expected |2 - 1| <= 0.5 to fail"},
      {"", dyn::Value(), 1, false, "Expected non numerals to fail"},
      {42, nan, 0.01, false, "Expected NaN for actual to fail"},
      {nan, 42, 0.01, false, "Expected NaN for expected to fail"},
  };
}

// The larger number comes first, so the unsigned rows need no negative difference.
std::vector<ToleranceCase> inDeltaTypeCases() {
  return {
      typeCase<uint8_t>("uint8"),   typeCase<uint16_t>("uint16"),  typeCase<dyn::Uint32>("uint32"),
      typeCase<uint64_t>("uint64"), typeCase<int>("int"),          typeCase<int8_t>("int8"),
      typeCase<int16_t>("int16"),   typeCase<dyn::Int32>("int32"), typeCase<int64_t>("int64"),
      typeCase<float>("float32"),   typeCase<double>("float64"),
  };
}

// The rows fit an error relative to the expected value, |expected - actual| / |expected|, with an
// inclusive bound. For 100 and 101 it is 0.01 and holds at 0.01, for 100 and 102 it is 0.02 and
// fails. For 0.1 and -0.1 it is 2, which holds at 2 but fails at 1.99. Operand types may differ
// within a row, and a text operand fails.
std::vector<ToleranceCase> inEpsilonCases() {
  return {
      {uint8_t{2}, uint16_t{2}, 0.001, true, ""},
      {2.1, 2.2, 0.1, true, ""},
      {2.2, 2.1, 0.1, true, ""},
      {-2.1, -2.2, 0.1, true, ""},
      {-2.2, -2.1, 0.1, true, ""},
      {uint64_t{100}, uint8_t{101}, 0.01, true, ""},
      {0.1, -0.1, 2, true, ""},
      {uint8_t{2}, int16_t{-2}, 0.001, false, ""},
      {uint64_t{100}, uint8_t{102}, 0.01, false, ""},
      {2.1, 2.2, 0.001, false, ""},
      {2.2, 2.1, 0.001, false, ""},
      {2.1, -2.2, 1, false, ""},
      {2.1, "bla-bla", 0, false, ""},
      {0.1, -0.1, 1.99, false, ""},
  };
}

// The returned reference stays valid until the program ends, because the map is built once, on the
// first call, and never changed.
const JSONEqCase& jsonEqCase(std::string_view suffix) {
  // This text and the next hold the same two members in opposite order. They must compare equal,
  // as object member order carries no meaning in JSON, whereas swapping array elements in
  // ArraysOfDifferentOrder must fail.
  static const char* hello = "{\"hello\": \"world\", \"foo\": \"bar\"}";
  static const char* fooHello = "{\"foo\": \"bar\", \"hello\": \"world\"}";
  static const char* arrayOfHash = "[\"foo\", {\"hello\": \"world\", \"nested\": \"hash\"}]";
  static const std::map<std::string_view, JSONEqCase> cases = {
      {"EqualSONString", {hello, hello, true}},
      {"EquivalentButNotEqual", {hello, fooHello, true}},
      {"HashOfArraysAndHashes",
       {"{\r\n\t\"numeric\": 1.5,\r\n\t\"array\": [{\"foo\": \"bar\"}, 1, \"string\", "
        "[\"nested\", \"array\", 5.5]],\r\n\t\"hash\": {\"nested\": \"hash\", \"nested_slice\": "
        "[\"this\", \"is\", \"nested\"]},\r\n\t\"string\": \"foo\"\r\n}",
        "{\r\n\t\"numeric\": 1.5,\r\n\t\"hash\": {\"nested\": \"hash\", \"nested_slice\": "
        "[\"this\", \"is\", \"nested\"]},\r\n\t\"string\": \"foo\",\r\n\t\"array\": "
        "[{\"foo\": \"bar\"}, 1, \"string\", [\"nested\", \"array\", 5.5]]\r\n}",
        true}},
      {"Array", {arrayOfHash, "[\"foo\", {\"nested\": \"hash\", \"hello\": \"world\"}]", true}},
      // Not valid JSON on the actual side: an object member without a key.
      {"HashAndArrayNotEquivalent",
       {arrayOfHash, "{\"foo\": \"bar\", {\"nested\": \"hash\", \"hello\": \"world\"}}", false}},
      {"HashesNotEquivalent", {"{\"foo\": \"bar\"}", fooHello, false}},
      {"ActualIsNotJSON", {"{\"foo\": \"bar\"}", "Not JSON", false}},
      {"ExpectedIsNotJSON", {"Not JSON", fooHello, false}},
      {"ExpectedAndActualNotJSON", {"Not JSON", "Not JSON", false}},
      {"ArraysOfDifferentOrder",
       {arrayOfHash, "[{ \"hello\": \"world\", \"nested\": \"hash\"}, \"foo\"]", false}},
  };
  // A suffix that is not in the map throws std::out_of_range, so a misspelt name cannot pass as an
  // empty case.
  return cases.at(suffix);
}

}  // namespace assert
