// The ordering assertions and the sign assertions: verdicts over every ordered kind, and their
// failure texts for unordered values, mixed types and NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "assert/assert.h"
#include "dyn/complex.h"
#include "recording_t.h"

namespace {

using asserttest::failureText;
using asserttest::messages;
using asserttest::RecordingT;
using asserttest::reportedText;
using dyn::Value;

// Two values of one ordered type, lo < hi.
struct OrderedPair {
  // Only a label for failure messages. Some labels, such as "string prefix", name the point of the
  // row and not a type.
  const char* kind;
  // Both values must have exactly the same type, because operands of mixed types are refused
  // before any ordering takes place. That is why the rows cast their literals or use the dyn
  // constructors.
  Value lo;
  Value hi;
};

const double kInf = std::numeric_limits<double>::infinity();

// The table is built on the first call and lives until the program ends, so references to its
// values remain valid throughout the tests.
const std::vector<OrderedPair>& pairs() {
  // Texts are ordered by unsigned bytes, not by alphabet or length. "Z" is 0x5A and precedes "a"
  // at 0x61; "ab" precedes "b" although it is longer; é begins with 0xC3, above "z" at 0x7A, and
  // would come first if bytes were read as signed.
  static const std::vector<OrderedPair> all = {
      {"int", -10, 0},
      {"int8", static_cast<int8_t>(-128), static_cast<int8_t>(127)},
      {"int16", static_cast<int16_t>(-1), static_cast<int16_t>(1)},
      {"int32", dyn::Int32(std::numeric_limits<int32_t>::min()), dyn::Int32(0)},
      {"int64", std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()},
      {"uint", 0u, std::numeric_limits<unsigned>::max()},
      {"uint8", static_cast<uint8_t>(1), static_cast<uint8_t>(255)},
      {"uint16", static_cast<uint16_t>(0), static_cast<uint16_t>(65535)},
      {"uint32", dyn::Uint32(7), dyn::Uint32(8)},
      // Above the largest int64: compared as signed numbers these would be out of order.
      {"uint64", uint64_t{1}, std::numeric_limits<uint64_t>::max()},
      {"uintptr", dyn::Uintptr(0x1000), dyn::Uintptr(0x2000)},
      {"float32", -0.5f, 1e-30f},
      {"float64", -kInf, kInf},
      {"float64 tiny", 0.0, std::numeric_limits<double>::denorm_min()},
      {"string", "", "a"},
      {"string by bytes", "Z", "a"},
      {"string prefix", "ab", "b"},
      {"string UTF-8", "z", "\xc3\xa9"},  // é sorts after every ASCII letter
      {"named int64", dyn::Second, dyn::Minute},
  };
  return all;
}

using Ordering = bool (*)(assert::TestingT&, const Value&, const Value&);

// One assertion together with its truth table. A relation is fully described by its verdict for
// the three ways two ordered values can stand to each other, so the test needs no comparison of
// its own.
struct Relation {
  const char* name;
  Ordering holds;
  bool whenLess, whenEqual, whenGreater;  // the verdict for e1 < e2, e1 == e2, e1 > e2
};

// The assertions also accept a message after the operands, so each is wrapped in a lambda that
// gives all four the same three-parameter signature. The booleans read less, equal, greater:
// GreaterOrEqual is false, true, true.
const Relation kRelations[] = {
    {"Greater",
     [](assert::TestingT& t, const Value& a, const Value& b) { return assert::Greater(t, a, b); },
     false, false, true},
    {"GreaterOrEqual",
     [](assert::TestingT& t, const Value& a, const Value& b) {
       return assert::GreaterOrEqual(t, a, b);
     },
     false, true, true},
    {"Less",
     [](assert::TestingT& t, const Value& a, const Value& b) { return assert::Less(t, a, b); },
     true, false, false},
    {"LessOrEqual",
     [](assert::TestingT& t, const Value& a, const Value& b) {
       return assert::LessOrEqual(t, a, b);
     },
     true, true, false},
};

TEST(Ordering, EveryRelationOverEveryOrderedKind) {
  for (const OrderedPair& p : pairs()) {
    for (const Relation& r : kRelations) {
      // Holds references and not copies. They point into the static table returned by pairs(),
      // which outlives the loop.
      struct Operands {
        const Value& e1;
        const Value& e2;
        bool want;
      };
      // Equality is tried at both ends of the pair, so extremes such as infinity or the smallest
      // int64 are also compared with themselves. For Greater on the int row the calls are (-10,
      // 0), (-10, -10), (0, 0) and (0, -10), and only the last may hold.
      const Operands operands[] = {{p.lo, p.hi, r.whenLess},
                                   {p.lo, p.lo, r.whenEqual},
                                   {p.hi, p.hi, r.whenEqual},
                                   {p.hi, p.lo, r.whenGreater}};
      for (const Operands& o : operands) {
        // A fresh recorder for each call, so that the report count checked below belongs to this
        // call alone.
        RecordingT t;
        EXPECT_EQ(r.holds(t, o.e1, o.e2), o.want)
            << r.name << " " << p.kind << " " << dyn::Sprint(o.e1) << ", " << dyn::Sprint(o.e2);
        // The verdict and the reporting must agree: a relation that holds stays silent, and one
        // that does not leaves exactly one report.
        EXPECT_EQ(t.reports.size(), o.want ? 0u : 1u) << r.name << " " << p.kind;
      }
    }
  }
}

// One failing call and the failure text it must report.
struct TextCase {
  const char* name;
  bool (*call)(RecordingT&);
  const char* text;
};

// Runs each row on its own recorder and expects both a false verdict and the given text. The
// checks are EXPECTs, so one wrong row does not hide the others. Taking a span lets tests pass
// local arrays of different lengths.
void expectTexts(std::span<const TextCase> cases) {
  for (const TextCase& c : cases) {
    RecordingT t;
    EXPECT_FALSE(c.call(t)) << c.name;
    EXPECT_TRUE(reportedText(t, c.text)) << c.name;
  }
}

// The rows also fix which complaint wins. Differing types are reported first, so an absent value
// against an int is a type mismatch, while two absent values agree in type and are then refused as
// unordered. NaN is an ordered type, so it keeps the sentence of the relation and gains a reason
// at the end.
TEST(Ordering, FailureTextsNameBothValuesAndTheRelation) {
  // A literal and a std::string both count as string, so "b" against std::string("a") gets as far
  // as the ordering. The rune U'b' counts as int32 and prints as 98, so against a text it is a
  // type mismatch.
  const TextCase cases[] = {
      {"Greater", [](RecordingT& t) { return assert::Greater(t, -10, 0); },
       "\"-10\" is not greater than \"0\""},
      {"GreaterOrEqual", [](RecordingT& t) { return assert::GreaterOrEqual(t, 1u, 2u); },
       "\"1\" is not greater than or equal to \"2\""},
      {"Less", [](RecordingT& t) { return assert::Less(t, "b", std::string("a")); },
       "\"b\" is not less than \"a\""},
      {"LessOrEqual", [](RecordingT& t) { return assert::LessOrEqual(t, 2.5, 1.5); },
       "\"2.5\" is not less than or equal to \"1.5\""},
      // A named type prints through its String method.
      {"durations", [](RecordingT& t) { return assert::Greater(t, dyn::Second, dyn::Minute); },
       "\"1s\" is not greater than \"1m0s\""},
      {"NaN first", [](RecordingT& t) { return assert::GreaterOrEqual(t, std::nan(""), 1.0); },
       "\"NaN\" is not greater than or equal to \"1\": NaN is never ordered"},
      {"NaN second", [](RecordingT& t) { return assert::Less(t, 1.0f, std::nanf("")); },
       "\"1\" is not less than \"NaN\": NaN is never ordered"},
      {"NaN twice", [](RecordingT& t) { return assert::LessOrEqual(t, NAN, NAN); },
       "\"NaN\" is not less than or equal to \"NaN\": NaN is never ordered"},
      {"int and int64", [](RecordingT& t) { return assert::Greater(t, 2, int64_t{1}); },
       "Cannot compare \"2\" (int) with \"1\" (int64): the two operands must be of one type"},
      {"int and float", [](RecordingT& t) { return assert::Less(t, 1, 2.0); },
       "Cannot compare \"1\" (int) with \"2\" (float64): the two operands must be of one type"},
      {"float32 and float64", [](RecordingT& t) { return assert::Less(t, 1.0f, 2.0); },
       "Cannot compare \"1\" (float32) with \"2\" (float64): the two operands must be of one "
       "type"},
      {"text and rune", [](RecordingT& t) { return assert::Less(t, "a", U'b'); },
       "Cannot compare \"a\" (string) with \"98\" (int32): the two operands must be of one type"},
      {"absent and int", [](RecordingT& t) { return assert::Greater(t, Value(), 0); },
       "Cannot compare \"<nil>\" (<nil>) with \"0\" (int): the two operands must be of one type"},
      {"bools", [](RecordingT& t) { return assert::Greater(t, true, false); },
       "Cannot order values of type bool: only integers, floats and texts are ordered"},
      {"slices",
       [](RecordingT& t) { return assert::Less(t, std::vector<int>{1}, std::vector<int>{2}); },
       "Cannot order values of type []int: only integers, floats and texts are ordered"},
      {"complex",
       [](RecordingT& t) {
         // Both operands have the same type, so this gets past the type check and fails because
         // complex numbers have no order, even with zero imaginary parts.
         return assert::Less(t, std::complex<double>(1, 0), std::complex<double>(2, 0));
       },
       "Cannot order values of type complex128: only integers, floats and texts are ordered"},
      {"absent twice", [](RecordingT& t) { return assert::LessOrEqual(t, Value(), Value()); },
       "Cannot order values of type <nil>: only integers, floats and texts are ordered"},
  };
  expectTexts(cases);
}

TEST(Sign, PositiveAndNegativeOverEveryNumberKind) {
  struct Case {
    Value e;
    // At most one of the two is true. Both are false for zero, for negative zero, which compares
    // equal to zero, and for NaN, which compares as neither above nor below it.
    bool positive, negative;
  };
  // The largest uint64 must come out positive, though its bits read as a signed number would be
  // -1. Duration(-1) shows that a named integer type has a sign like its underlying one.
  const Case cases[] = {
      {1, true, false},
      {-1, false, true},
      {0, false, false},
      {static_cast<int8_t>(-128), false, true},
      {std::numeric_limits<int64_t>::min(), false, true},
      {std::numeric_limits<uint64_t>::max(), true, false},
      {0u, false, false},
      {dyn::Uintptr(1), true, false},
      {1e-300, true, false},
      {-0.0, false, false},
      {-kInf, false, true},
      {std::nanf(""), false, false},
      {dyn::Duration(-1), false, true},
  };
  for (const Case& c : cases) {
    // Shared by the two calls below, so the final count is the sum of their failures.
    RecordingT t;
    EXPECT_EQ(assert::Positive(t, c.e), c.positive) << dyn::Sprintf("%#v", c.e);
    EXPECT_EQ(assert::Negative(t, c.e), c.negative) << dyn::Sprintf("%#v", c.e);
    // Each verdict that is false adds one report: the value 1 fails only Negative and leaves one,
    // while 0 fails both and leaves two.
    EXPECT_EQ(t.reports.size(), (c.positive ? 0u : 1u) + (c.negative ? 0u : 1u));
  }
}

// The text row shows that "1" is not parsed as a number: a string is refused for its type,
// whatever it contains. Negative zero keeps its minus sign in print even though it does not count
// as negative.
TEST(Sign, FailureTexts) {
  const TextCase cases[] = {
      {"zero", [](RecordingT& t) { return assert::Positive(t, 0); }, "\"0\" is not positive"},
      {"unsigned", [](RecordingT& t) { return assert::Negative(t, 3u); }, "\"3\" is not negative"},
      {"negative zero", [](RecordingT& t) { return assert::Negative(t, -0.0); },
       "\"-0\" is not negative"},
      {"NaN", [](RecordingT& t) { return assert::Positive(t, std::nan("")); },
       "\"NaN\" is not positive: NaN is never ordered"},
      {"text", [](RecordingT& t) { return assert::Positive(t, "1"); },
       "Cannot tell the sign of a value of type string: only integers and floats have one"},
      {"absent", [](RecordingT& t) { return assert::Negative(t, Value()); },
       "Cannot tell the sign of a value of type <nil>: only integers and floats have one"},
  };
  expectTexts(cases);
}

TEST(Ordering, MessagesAndTheObjectForm) {
  RecordingT t;
  EXPECT_FALSE(assert::Less(t, 2, 1, "row %d", 7));
  ASSERT_EQ(t.reports.size(), 1u);
  // The arguments after the operands are a format and its values, so "row %d" with 7 is reported
  // as "row 7".
  EXPECT_EQ(messages(t.reports[0]), "row 7");

  RecordingT viaObject;
  // The assertions made through this object report to viaObject, which is declared first and so
  // outlives it.
  assert::Assertions a = assert::NewAssertions(viaObject);
  EXPECT_TRUE(a.Greater(2, 1));
  EXPECT_TRUE(a.GreaterOrEqual(1, 1));
  EXPECT_TRUE(a.Less("a", "b"));
  EXPECT_TRUE(a.LessOrEqual(1.5, 1.5));
  EXPECT_TRUE(a.Positive(1));
  EXPECT_TRUE(a.Negative(-1));
  // Must stay directly above the failing call, as it computes the line of that call for the trace
  // check below. A line inserted between them would break the expectation.
  const int methodLine = __LINE__ + 1;
  EXPECT_FALSE(a.Greater(1, 2, "message"));
  // The six passing calls above share this recorder, so a count of one also shows that none of
  // them reported anything.
  ASSERT_EQ(viaObject.reports.size(), 1u);
  RecordingT direct;
  // The verdict is ignored here; the call is made only for its report, which serves as the model
  // for the object form.
  assert::Greater(direct, 1, 2, "message");
  ASSERT_EQ(direct.reports.size(), 1u);
  // The same report but for the trace, which names each call's own line.
  EXPECT_EQ(asserttest::section(viaObject.reports[0], "\r\tError Trace:\t"),
            "ordering_test.cpp:" + std::to_string(methodLine));
  // The reports are compared section by section, because as whole strings they would differ in the
  // line number of the trace.
  EXPECT_EQ(failureText(viaObject.reports[0]), failureText(direct.reports[0]));
  EXPECT_EQ(messages(viaObject.reports[0]), messages(direct.reports[0]));
}

}  // namespace
