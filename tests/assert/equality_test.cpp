// Strict and loose equality, and the equality and type assertions: verdicts and failure texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "assert/assert.h"
#include "assert/internal/package.h"
#include "dyn/register.h"
#include "recording_t.h"
#include "selfcheck/check_fixtures.h"

namespace asserttest {

// A record with a field that is not visible outside it.
class Sealed {
 public:
  Sealed() = default;
  // Sets the private field too, so two records can be built that differ in nothing a user of the
  // class could read.
  Sealed(std::string label, int secret) : Label(std::move(label)), secret_(secret) {}
  std::string Label;

 private:
  // Takes part in equality although it is private: the table expects Sealed("a", 1) and
  // Sealed("a", 2) to differ.
  int secret_ = 0;
  // Gives the registration below access to secret_, which it names although the field is private.
  DYN_FRIEND(Sealed);
};
DYN_STRUCT(Sealed, "asserttest", Label, secret_);

}  // namespace asserttest

namespace {

using asserttest::failureText;
using asserttest::indented;
using asserttest::messages;
using asserttest::RecordingT;
using asserttest::reportedText;
using dyn::Value;

// The failure text inside a report: what follows "Error:", up to the next "\n\r".

void nothing() {}

// The order of the operands matters, because loose equality converts expected to the type of
// actual. want is the verdict of the function under test, so in the NotEqual table true means that
// the operands differ.
struct PairCase {
  const char* name;
  Value expected;
  Value actual;
  bool want;
};

// Strict equality needs the same type as well as the same content: 123 and 123L differ, and so do
// a rune and the text of that one character. A nil slice or map differs from an empty one that was
// made.
TEST(ObjectsAreEqual, Table) {
  int* nilInt = nullptr;
  // Held once and compared with itself, since a function that is not nil is not equal even to
  // itself. Only two nil functions are equal.
  dyn::Func<void()> f(&nothing);
  const PairCase cases[] = {
      {"absent, absent", Value(), Value(), true},
      {"absent, 0", Value(), 0, false},
      {"0, absent", 0, Value(), false},
      {"nil pointers", nilInt, static_cast<int*>(nullptr), true},
      {"nil pointer, absent", nilInt, Value(), false},
      {"texts", "Hello World", std::string("Hello World"), true},
      {"ints", 123, 123, true},
      {"floats", 123.5, 123.5, true},
      {"byte lists", std::vector<uint8_t>{'H', 'i'}, std::vector<uint8_t>{'H', 'i'}, true},
      {"rune, text", U'x', "x", false},
      {"text, rune", "x", U'x', false},
      {"0, 0.1", 0, 0.1, false},
      {"0.1, 0", 0.1, 0, false},
      {"uint32, int32", dyn::Uint32(10), dyn::Int32(10), false},
      {"int, int64", 123, 123L, false},
      {"maps", std::map<int, int>{{5, 10}}, std::map<int, int>{{10, 20}}, false},
      {"NaN", std::nan(""), std::nan(""), false},
      {"same function", f, f, false},
      {"nil functions", dyn::Func<void()>(), dyn::Func<void()>(), true},
      {"nil slice, empty slice", dyn::Slice<int>(), dyn::Slice<int>::Make(0), false},
      {"nil map, empty map", dyn::Map<int, int>(), dyn::MakeMap<int, int>(), false},
      {"private field differs", asserttest::Sealed("a", 1), asserttest::Sealed("a", 2), false},
      {"private field equal", asserttest::Sealed("a", 1), asserttest::Sealed("a", 1), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(assert::ObjectsAreEqual(c.expected, c.actual), c.want) << c.name;
}

// The conversion goes one way, from expected to actual, so swapping the operands can change the
// verdict.
TEST(ObjectsAreEqualValues, ConvertsExpectedToTheActualType) {
  // Traced through: 10.9 becomes the int 10 and equals 10, but the int 10 becomes 10.0 and differs
  // from 10.9. The int 65 becomes the character "A", while the text "A" does not turn into the
  // number 65. A conversion alone is not enough: 11 converted to int32 is still not 10.
  const PairCase cases[] = {
      {"absent, absent", Value(), Value(), true},
      {"absent, 0", Value(), 0, false},
      {"0, absent", 0, Value(), false},
      {"uint32, int32", dyn::Uint32(10), dyn::Int32(10), true},
      {"float truncated to int", 10.9, 10, true},
      {"int to float", 10, 10.9, false},
      {"int to text", 65, "A", true},
      {"text to int", "A", 65, false},
      {"bool converts to nothing else", true, 1, false},
      {"unequal after conversion", dyn::Uint32(11), dyn::Int32(10), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(assert::ObjectsAreEqualValues(c.expected, c.actual), c.want) << c.name;
}

// Checks the verdict together with the number of reports, none on success and one on failure.
TEST(Equal, VerdictsAndOneReportPerFailure) {
  const PairCase cases[] = {
      {"absent", Value(), Value(), true},
      {"texts", "Hello World", "Hello World", true},
      {"ints", 123, 123, true},
      {"floats", 123.5, 123.5, true},
      {"byte lists", std::vector<uint8_t>{'H', 'i'}, std::vector<uint8_t>{'H', 'i'}, true},
      {"int32", dyn::Int32(123), dyn::Int32(123), true},
      {"uint64", uint64_t{123}, uint64_t{123}, true},
      {"int, int64", 123, int64_t{123}, false},
      {"absent, 0", Value(), 0, false},
  };
  for (const auto& c : cases) {
    RecordingT t;
    EXPECT_EQ(assert::Equal(t, c.expected, c.actual), c.want) << c.name;
    EXPECT_EQ(t.reports.size(), c.want ? 0u : 1u) << c.name;
  }
}

// Operands of C++ types that Equal may decide without making dynamic values of them (texts in
// any C++ form, numbers of one type): its verdict must be the one of ObjectsAreEqual.
template <class E, class A>
void expectVerdictOfTheValues(const char* name, const E& expected, const A& actual, bool want) {
  // Here the operands arrive as dynamic values, which gives the reference verdict. The call to
  // Equal below gets the same operands in their own C++ types.
  EXPECT_EQ(assert::ObjectsAreEqual(expected, actual), want) << name;
  RecordingT t;
  EXPECT_EQ(assert::Equal(t, expected, actual), want) << name;
  // Whichever way Equal decides, it must keep to one report for a failure and none for a success.
  EXPECT_EQ(t.reports.size(), want ? 0u : 1u) << name;
}

TEST(Equal, VerdictsOfCxxOperandsAreThoseOfTheirValues) {
  // Not const, so that the test can also pass it as a plain char*.
  char buffer[] = "abc";
  // A char array is its text up to its first NUL, or up to its bound when it holds none.
  const char full[3] = {'a', 'b', 'c'};
  // Two letters followed by six NULs, so as a text it is "ab", of length 2.
  const char padded[8] = "ab";
  // Places '!' directly behind the three characters of full, which has no NUL of its own. Code
  // that read on to the next NUL would see "xyz!" instead of "xyz".
  struct {
    char full[3];
    char after[2];
  } adjacent = {{'x', 'y', 'z'}, {'!', '\0'}};
  expectVerdictOfTheValues("literal, string", "abc", std::string("abc"), true);
  expectVerdictOfTheValues("view, char*", std::string_view("abc"), static_cast<char*>(buffer),
                           true);
  // The first text is a beginning of the second, so comparing only the shorter length would call
  // them equal.
  expectVerdictOfTheValues("literal, longer string", "abc", std::string("abcd"), false);
  expectVerdictOfTheValues("full array, its text", full, "abc", true);
  // Must be false: a true verdict would mean that the comparison ran past the array's bound of
  // three.
  expectVerdictOfTheValues("full array, the text beyond it", adjacent.full, "xyz!", false);
  expectVerdictOfTheValues("full array, a string of its text", adjacent.full, std::string("xyz"),
                           true);
  expectVerdictOfTheValues("padded array, its text", padded, "ab", true);
  // The view covers all eight bytes and so has length 8 against the array's text of length 2. NULs
  // inside a view count as content.
  expectVerdictOfTheValues("padded array, a text with its NULs", padded,
                           std::string_view(padded, sizeof padded), false);
  // Together with the next call this rules out a comparison by bytes: NaN is unequal to itself
  // even with the same bits, and +0 equals -0 although their bits differ.
  expectVerdictOfTheValues("NaN", std::nan(""), std::nan(""), false);
  expectVerdictOfTheValues("+0, -0", 0.0, -0.0, true);
  expectVerdictOfTheValues("ints", 7, 8, false);
}

// Pins the exact layout for operands of one type. The second line is indented so that both
// operands stand under each other.
TEST(Equal, FailureTexts) {
  RecordingT texts;
  EXPECT_FALSE(assert::Equal(texts, "Hello World", "Hello World!"));
  EXPECT_TRUE(reportedText(
      texts, "Not equal: \"Hello World\" (expected)\n        != \"Hello World!\" (actual)"));
  RecordingT ints;
  EXPECT_FALSE(assert::Equal(ints, 1, 2));
  ASSERT_TRUE(reportedText(ints, "Not equal: 1 (expected)\n        != 2 (actual)"));
  // Looks at the raw report, where the label comes first and the second line of the text gets a
  // tab in front. The check before it has to be an ASSERT, since this line reads reports[0].
  EXPECT_NE(
      ints.reports[0].find("\r\tError:\t\tNot equal: 1 (expected)\n\t        != 2 (actual)\n\r"),
      std::string::npos)
      << ints.reports[0];
  // The caller's message comes through unchanged.
  RecordingT withMessage;
  assert::Equal(withMessage, 1, 2, "row %d", 7);
  // Stops the test before reports[0] is read if the call left no report.
  ASSERT_EQ(withMessage.reports.size(), 1u);
  EXPECT_NE(withMessage.reports[0].find("\r\tMessages:\trow 7\n\r"), std::string::npos);
}

TEST(EqualValues, VerdictAndTextWithoutDiff) {
  RecordingT t;
  // Of different types but equal after conversion, so it passes and leaves the recorder clean for
  // the failing call that follows.
  EXPECT_TRUE(assert::EqualValues(t, dyn::Uint32(10), dyn::Int32(10)));
  EXPECT_TRUE(t.reports.empty());
  EXPECT_FALSE(assert::EqualValues(t, std::vector<int>{1}, std::vector<int>{2}));
  // The two lists would get a diff from Equal; this text must end after the second operand.
  EXPECT_TRUE(reportedText(t, "Not equal: []int{1} (expected)\n        != []int{2} (actual)"));
}

TEST(Exactly, TypesFirstThenEqual) {
  RecordingT types;
  // The numbers are equal and only the types differ, float32 against float64, so the text names
  // the types and not the values.
  EXPECT_FALSE(assert::Exactly(types, 1.0f, 1.0));
  EXPECT_TRUE(reportedText(types, "Types expected to match exactly\n\r\tfloat32 != float64"));

  RecordingT values;
  // With matching types the check goes on to the values, and the failure text is the one Equal
  // gives.
  EXPECT_FALSE(assert::Exactly(values, 1.0f, 2.0f));
  EXPECT_TRUE(reportedText(values, "Not equal: 1 (expected)\n        != 2 (actual)"));

  RecordingT absent;
  // The absent value has no type and is shown as <nil> in the place of one.
  EXPECT_FALSE(assert::Exactly(absent, Value(), 1));
  EXPECT_TRUE(reportedText(absent, "Types expected to match exactly\n\r\t<nil> != int"));

  RecordingT holds;
  EXPECT_TRUE(assert::Exactly(holds, 1.0f, 1.0f));
  // Two absent values match in type and in value, so this holds.
  EXPECT_TRUE(assert::Exactly(holds, Value(), Value()));
  EXPECT_TRUE(holds.reports.empty());
}

// The opposite of strict equality, which has an effect on functions: since one that is not nil is
// unequal even to itself, NotEqual holds for f and f.
TEST(NotEqual, VerdictsAndText) {
  dyn::Func<void()> f(&nothing);
  dyn::Func<void()> g([] {});
  // Two separate objects with the same content. Pointers to them count as equal, so NotEqual fails
  // for &o1 and &o2.
  assert::AssertionTesterConformingObject o1, o2;
  const PairCase cases[] = {
      {"texts", "Hello World", "Hello World!", true},
      {"ints", 123, 1234, true},
      {"floats", 123.5, 123.55, true},
      {"byte lists", std::vector<uint8_t>{'a'}, std::vector<uint8_t>{'a', '!'}, true},
      {"absent, pointer", Value(), &o1, true},
      {"two functions", f, g, true},
      {"a function and itself", f, f, true},
      {"equal texts", "Hello World", "Hello World", false},
      {"equal ints", 123, 123, false},
      {"equal byte lists", std::vector<uint8_t>{'a'}, std::vector<uint8_t>{'a'}, false},
      {"pointers to equal records", &o1, &o2, false},
  };
  for (const auto& c : cases) {
    RecordingT t;
    EXPECT_EQ(assert::NotEqual(t, c.expected, c.actual), c.want) << c.name;
    EXPECT_EQ(t.reports.size(), c.want ? 0u : 1u) << c.name;
  }
  RecordingT t;
  // A literal and a std::string are the same type of value here, so equal letters are enough to
  // make NotEqual fail.
  assert::NotEqual(t, "Hello World", std::string("Hello World"));
  // The text's final newline is dropped by the indentation.
  ASSERT_TRUE(reportedText(t, "Should not be: \"Hello World\"\n"));
  EXPECT_EQ(failureText(t.reports[0]), "\t\tShould not be: \"Hello World\"");
}

// Only the types are compared: &c1 and &c2 are different pointers of one type and pass. Two absent
// values pass too.
TEST(IsType, ComparesTheTwoTypes) {
  assert::AssertionTesterConformingObject c1, c2;
  assert::AssertionTesterNonConformingObject n;
  RecordingT t;
  EXPECT_TRUE(assert::IsType(t, &c1, &c2));
  EXPECT_TRUE(assert::IsType(t, Value(), Value()));
  EXPECT_TRUE(t.reports.empty());
  // Reuses the recorder of the passing calls, which was just checked to be empty, so the report
  // read next belongs to this call.
  EXPECT_FALSE(assert::IsType(t, &c1, &n));
  EXPECT_TRUE(reportedText(t,
                           "Object expected to be of type *assert.AssertionTesterConformingObject, "
                           "but was *assert.AssertionTesterNonConformingObject"));
  RecordingT absent;
  EXPECT_FALSE(assert::IsType(absent, 1, Value()));
  EXPECT_TRUE(reportedText(absent, "Object expected to be of type int, but was <nil>"));
}

TEST(Implements, ThePointerImplementsTheRecordDoesNot) {
  // A null pointer is enough, because only its type is read: the type it points to names the
  // interface.
  auto* iface = static_cast<assert::AssertionTesterInterface*>(nullptr);
  assert::AssertionTesterConformingObject c;
  assert::AssertionTesterNonConformingObject n;
  RecordingT t;
  EXPECT_TRUE(assert::Implements(t, iface, &c));
  EXPECT_TRUE(t.reports.empty());
  EXPECT_FALSE(assert::Implements(t, iface, &n));
  EXPECT_TRUE(reportedText(t,
                           "*assert.AssertionTesterNonConformingObject must implement "
                           "assert.AssertionTesterInterface"));
  RecordingT record;
  // The same object as above, passed by value. The pointer type implements the interface and the
  // record type does not, so the expected text has no asterisk before the type name.
  EXPECT_FALSE(assert::Implements(record, iface, c));
  EXPECT_TRUE(reportedText(record,
                           "assert.AssertionTesterConformingObject must implement "
                           "assert.AssertionTesterInterface"));
  // Any type whose element type is an interface names it, not only a pointer: []interface {}
  // names the empty interface, which every type implements.
  RecordingT slice;
  // Even the record that fails the tester interface passes here, since the empty interface asks
  // for no methods.
  EXPECT_TRUE(assert::Implements(slice, std::vector<Value>{}, n));
  EXPECT_TRUE(slice.reports.empty());
}

// An operand that cannot be used must end in an ordinary failure with a text that names the
// operand at fault and its type, not in an exception.
TEST(Implements, BadOperandsAreReportedNotThrown) {
  auto* iface = static_cast<assert::AssertionTesterInterface*>(nullptr);
  assert::AssertionTesterConformingObject c;
  struct Case {
    const char* name;
    Value interfaceObject;
    Value object;
    const char* text;
  };
  // The first three rows spoil interfaceObject in turn: no type at all, a type without an element
  // type, and a pointer to something other than an interface. The last has a good interface but an
  // absent object, and its text still names the interface.
  const Case cases[] = {
      {"absent interfaceObject", Value(), &c,
       "Implements: interfaceObject must be a pointer to an interface type, but was <nil>"},
      {"no element type", 1, &c,
       "Implements: interfaceObject must be a pointer to an interface type, but was int"},
      {"element type not an interface", static_cast<int*>(nullptr), &c,
       "Implements: interfaceObject must be a pointer to an interface type, but was *int"},
      {"absent object", iface, Value(),
       "Implements: object is nil, so it has no type that could implement "
       "assert.AssertionTesterInterface"},
  };
  // This c is the table row and hides the record c declared above. The rows took the address of
  // the record before the loop began.
  for (const auto& c : cases) {
    RecordingT t;
    // Starts true so that the check for false below can only pass if the call returned and gave
    // false itself.
    bool result = true;
    EXPECT_NO_THROW(result = assert::Implements(t, c.interfaceObject, c.object)) << c.name;
    EXPECT_FALSE(result) << c.name;
    EXPECT_TRUE(reportedText(t, c.text)) << c.name;
  }
}

}  // namespace

namespace {

// When the types differ, each operand is wrapped in its type name, so that int 3 against uint64 3
// does not read as two equal numbers.
TEST(Equal, OperandsOfDifferentTypesAreShownWithTheirTypes) {
  struct Case {
    const char* name;
    // A function pointer rather than two stored Values: each row makes its own call, so the
    // operands reach the assertion in their own C++ types. The lambdas capture nothing, which is
    // what lets them convert to this pointer.
    bool (*call)(asserttest::RecordingT&);
    const char* text;
  };
  // Unsigned numbers appear in hexadecimal, so uint64 3 is shown as uint64(0x3). For operands of
  // one type no type name is added, and two NaN operands therefore read alike although the
  // assertion failed.
  const Case cases[] = {
      {"int, uint64", [](RecordingT& t) { return assert::Equal(t, 3, uint64_t{3}); },
       "Not equal: int(3) (expected)\n        != uint64(0x3) (actual)"},
      {"uint, uint64", [](RecordingT& t) { return assert::Equal(t, 0u, uint64_t{0}); },
       "Not equal: uint(0x0) (expected)\n        != uint64(0x0) (actual)"},
      {"int, int64 differing", [](RecordingT& t) { return assert::Equal(t, 1, int64_t{2}); },
       "Not equal: int(1) (expected)\n        != int64(2) (actual)"},
      {"text, int", [](RecordingT& t) { return assert::Equal(t, "12", 12); },
       "Not equal: string(\"12\") (expected)\n        != int(12) (actual)"},
      {"EqualValues", [](RecordingT& t) { return assert::EqualValues(t, NAN, std::nan("")); },
       "Not equal: float32(NaN) (expected)\n        != float64(NaN) (actual)"},
      {"EqualValues differing", [](RecordingT& t) { return assert::EqualValues(t, 1, 2u); },
       "Not equal: int(1) (expected)\n        != uint(0x2) (actual)"},
      // One type: the literals alone, even where they are alike.
      {"NaN", [](RecordingT& t) { return assert::Equal(t, std::nan(""), std::nan("")); },
       "Not equal: NaN (expected)\n        != NaN (actual)"},
      {"Exactly", [](RecordingT& t) { return assert::Exactly(t, NAN, NAN); },
       "Not equal: NaN (expected)\n        != NaN (actual)"},
      {"lists holding NaN",
       [](RecordingT& t) {
         // Both lists have the same type and look the same when dumped, so the text ends with a
         // bare "Diff:" line and no hunks. They are still unequal, because NaN differs from
         // itself.
         return assert::Equal(t, std::vector<double>{std::nan("")},
                              std::vector<double>{std::nan("")});
       },
       "Not equal: []float64{NaN} (expected)\n        != []float64{NaN} (actual)\n\nDiff:\n"},
      // The absent value has no type to show.
      {"absent, text", [](RecordingT& t) { return assert::Equal(t, nullptr, "x"); },
       "Not equal: <nil> (expected)\n        != \"x\" (actual)"},
  };
  for (const Case& c : cases) {
    RecordingT t;
    // Every row is a failure, also those whose operands show the same number.
    EXPECT_FALSE(c.call(t)) << c.name;
    EXPECT_TRUE(reportedText(t, c.text)) << c.name;
  }
}

}  // namespace
