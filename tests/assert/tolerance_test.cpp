// toFloat, calcEpsilonDelta, InDelta, InEpsilon, their element-wise forms and WithinDuration.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "assert/assert.h"
#include "assert/internal/package.h"
#include "dyn/chrono.h"
#include "dyn/complex.h"
#include "recording_t.h"

namespace {

using asserttest::failureText;
using asserttest::indented;
using asserttest::messages;

using assert::calcEpsilonDelta;
using assert::toFloat;

// Checks numeric and time tolerances from the inside out: first the conversion to double and the
// computed tolerance, then the assertions on single values, on lists and on instants. Most
// assertion calls go through run, which gives the lambda a fresh recording handle and packs
// verdict, failure text and message into an Outcome for expectOutcome to compare. The last test
// instead makes the same calls on two handles and compares their reports. NaN and infinity get
// rows of their own, because ordinary comparisons treat them specially.
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// Same value, NaN equal to NaN.
bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

TEST(ToFloat, TheElevenTypesConvert) {
  struct Case {
    dyn::Value x;
    double want;
  };
  // int32_t and uint32_t are usually the same C++ types as int and unsigned, so these widths need
  // dyn's own wrappers to be told apart. Of the rounding rows, 2^53 + 1 lies halfway between two
  // doubles and goes to the even one, 2^53, while the largest uint64_t, 2^64 - 1, goes up to 2^64.
  const Case cases[] = {
      {uint8_t{255}, 255},
      {uint16_t{65535}, 65535},
      {dyn::Uint32(4294967295u), 4294967295.0},
      {uint64_t{7}, 7},
      {-3, -3},
      {int8_t{-128}, -128},
      {int16_t{-32768}, -32768},
      {dyn::Int32(-2147483647 - 1), -2147483648.0},
      {int64_t{-9}, -9},
      {1.5f, 1.5},
      {0.1, 0.1},
      {nan, nan},
      {-inf, -inf},
      // Rounding to the nearest float, ties to even; unsigned values at or above 2^63 stay
      // positive.
      {std::numeric_limits<uint64_t>::max(), 0x1p64},
      {uint64_t{1} << 63, 0x1p63},
      {(int64_t{1} << 53) + 1, 0x1p53},
      {std::numeric_limits<int64_t>::min(), -0x1p63},
  };
  for (const Case& c : cases) {
    auto [value, ok] = toFloat(c.x);
    EXPECT_TRUE(ok) << dyn::Sprintf("%T", c.x);
    // Plain equality would fail for the NaN row, since NaN is not equal to itself.
    EXPECT_TRUE(same(value, c.want)) << dyn::Sprintf("%T %v", c.x, c.x) << " gave " << value;
  }
  // Elements of []interface {} arrive as interface values; their content counts.
  auto [elem, elemOk] = toFloat(dyn::Value(std::vector<dyn::Value>{int16_t{4}}).Index(0));
  EXPECT_TRUE(elemOk);
  EXPECT_EQ(elem, 4);
}

TEST(ToFloat, EverythingElseDoesNot) {
  // Types are matched exactly and not by kind: uint is refused although uint64 converts, and a
  // Duration is refused although a plain int64 converts.
  const dyn::Value cases[] = {
      1u,                          // uint
      dyn::Uintptr(1),             // uintptr
      std::complex<double>(1, 0),  // complex128
      std::complex<float>(1, 0),   // complex64
      "1",                         // string
      true,                        // bool
      dyn::Value(),                // absent
      dyn::Duration(5),            // a named type of kind int64
      std::vector<int>{1},         // []int
  };
  for (const dyn::Value& x : cases) {
    auto [value, ok] = toFloat(x);
    EXPECT_FALSE(ok) << dyn::Sprintf("%T", x);
    // The value must be 0 whenever ok is false, so that it is defined even for a refused operand.
    EXPECT_EQ(value, 0) << dyn::Sprintf("%T", x);
  }
}

TEST(CalcEpsilonDelta, SmallerMagnitudeTimesEpsilon) {
  struct Case {
    dyn::Value expected;
    dyn::Value actual;
    double epsilon;
    double want;
  };
  // The smaller of the two magnitudes is multiplied by epsilon: -100 and 101 with 0.01 give 100 *
  // 0.01 = 1, in either order. A zero operand therefore gives 0 however large the other is, and so
  // does an operand that is not a number. The sign of epsilon is kept, so -0.01 gives -1.
  const Case cases[] = {
      {100, 101, 0.01, 1},   {-100, 101, 0.01, 1}, {101, -100, 0.01, 1},
      {0, 12345, 0.5, 0},    {0, -1e300, 0.5, 0},  {"100", 101, 0.01, 0},
      {100, "101", 0.01, 0}, {nan, 4.0, 0.5, 2},  // NaN is never the smaller: |actual| is used
      {4.0, nan, 0.5, nan},                       // the tie-break takes the NaN actual
      {inf, 4.0, 0.5, 2},    {4.0, -inf, 0.5, 2},  {inf, -inf, 0.5, inf},
      {100, 101, -0.01, -1}, {100, 101, nan, nan},
  };
  for (const Case& c : cases) {
    double got = calcEpsilonDelta(c.expected, c.actual, c.epsilon);
    EXPECT_TRUE(same(got, c.want))
        << dyn::Sprintf("%v %v %v", c.expected, c.actual, c.epsilon) << " gave " << got;
  }
}

// One tolerance assertion call and what it must give: the verdict and, when it fails, the failure
// text and the message line ("<none>" when there is none).
struct Outcome {
  // When this is true the two texts below are left empty.
  bool held;
  std::string failure;
  std::string message;
};
// Calls the given function with a new handle and checks that verdict and report count agree: no
// report when the call holds, exactly one when it fails. The lambdas passed in take the handle as
// auto&, so they need not name its type.
template <class F>
Outcome run(F call) {
  asserttest::RecordingT t;
  bool held = call(t);
  EXPECT_EQ(t.reports.size(), held ? 0u : 1u);
  // The second condition covers a call that returned false without reporting: the check above has
  // then already failed, and there is no first report to read.
  if (held || t.reports.empty()) return {held, "", ""};
  return {held, failureText(t.reports[0]), messages(t.reports[0])};
}
void expectOutcome(const Outcome& got, bool held, std::string_view failure = "",
                   std::string_view message = "<none>") {
  EXPECT_EQ(got.held, held);
  // A call that is meant to hold has no texts to compare; a wrong verdict was caught one line
  // above.
  if (held) return;
  EXPECT_EQ(got.failure, indented(failure));
  EXPECT_EQ(got.message, message);
}

TEST(InDelta, VerdictsAndTexts) {
  struct Case {
    dyn::Value expected;
    dyn::Value actual;
    double delta;
    bool held;
    const char* failure;
  };
  // The difference is expected minus actual, and the bound is inclusive: 1 and 2 give -1, which
  // holds with delta 1 and fails with 0.5. A NaN in the first operand is reported before one in
  // the second, so two NaNs give the text of the first. inf - inf is NaN, which no comparison
  // finds out of range, so equal infinities hold even with delta 0.
  const Case cases[] = {
      {1.001, 1, 0.01, true, ""},
      {1, 1.001, 0.01, true, ""},
      {1, 2, 1, true, ""},
      {uint8_t{2}, 1.0, 1, true, ""},  // mixed types convert independently
      {1, 2, 0.5, false, "Max difference between 1 and 2 allowed is 0.5, but difference was -1"},
      {2, 1, 0.5, false, "Max difference between 2 and 1 allowed is 0.5, but difference was 1"},
      {"", 1, 1, false, "Parameters must be numerical"},
      {1u, 1, 1, false, "Parameters must be numerical"},
      {42, nan, 0.01, false, "Expected 42 with delta 0.01, but was NaN"},
      {nan, 42, 0.01, false, "Actual must not be NaN"},
      {nan, nan, 0.01, false, "Actual must not be NaN"},
      // The comparisons are strict and false for NaN.
      {1, 1000, nan, true, ""},
      {inf, inf, 0, true, ""},
      {-inf, -inf, -1, true, ""},
      {1, 1, -0.5, false, "Max difference between 1 and 1 allowed is -0.5, but difference was 0"},
  };
  for (const Case& c : cases) {
    // The checks sit in a helper shared by many rows, so a failure names the helper's line; the
    // trace adds the operands of the row.
    SCOPED_TRACE(dyn::Sprintf("InDelta(%v, %v, %v)", c.expected, c.actual, c.delta));
    expectOutcome(run([&](auto& t) { return assert::InDelta(t, c.expected, c.actual, c.delta); }),
                  c.held, c.failure);
  }
  expectOutcome(run([](auto& t) { return assert::InDelta(t, "x", 1, 1, "case %d", 7); }), false,
                "Parameters must be numerical", "case 7");
}

TEST(InEpsilon, TheTextsPrintTheComputedTolerance) {
  struct Case {
    dyn::Value expected;
    dyn::Value actual;
    double epsilon;
    bool held;
    const char* failure;
  };
  // The tolerance in the text is the computed one: for 100 and 102 with 0.01 it is 100 * 0.01 = 1,
  // and the difference of -2 exceeds it. With an expected 0 the tolerance is 0 whatever epsilon
  // is, so even 0.0001 fails.
  const Case cases[] = {
      {100, 101, 0.01, true, ""},
      {100, 102, 0.01, false,
       "Max difference between 100 and 102 allowed is 1, but difference was -2"},
      {0, 0, 0.1, true, ""},
      {0, 0.0001, 0.1, false,
       "Max difference between 0 and 0.0001 allowed is 0, but difference was -0.0001"},
      {2.1, "bla-bla", 0, false, "Parameters must be numerical"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(dyn::Sprintf("InEpsilon(%v, %v, %v)", c.expected, c.actual, c.epsilon));
    expectOutcome(
        run([&](auto& t) { return assert::InEpsilon(t, c.expected, c.actual, c.epsilon); }), c.held,
        c.failure);
  }
}

using Floats = std::vector<double>;

TEST(InDeltaSlice, ElementWise) {
  expectOutcome(run([](auto& t) {
                  return assert::InDeltaSlice(t, Floats{1.001, 0.999}, Floats{1, 1}, 0.1);
                }),
                true);
  // Only the first failing position is reported, with the element of actual first and without
  // the caller's message.
  expectOutcome(run([](auto& t) {
                  // Position 0 agrees and position 1 gives 5 - 2 = 3, which ends the comparison;
                  // position 2, with 9 - 3 = 6, would fail as well but must not show up.
                  return assert::InDeltaSlice(t, Floats{1, 2, 3}, Floats{1, 5, 9}, 0.5, "ctx");
                }),
                false, "Max difference between 5 and 2 allowed is 0.5, but difference was 3");
  // The element of actual is InDelta's first operand, so a NaN there gives the text for the first
  // operand, and a NaN in the expected list, in the next call, gives the other one.
  expectOutcome(run([](auto& t) {
                  return assert::InDeltaSlice(t, Floats{1, 2}, Floats{nan, 2}, 0.1);
                }),
                false, "Actual must not be NaN");
  expectOutcome(run([](auto& t) {
                  return assert::InDeltaSlice(t, Floats{nan, 2}, Floats{1, 2}, 0.1);
                }),
                false, "Expected 1 with delta 0.1, but was NaN");
  // Elements of []interface {} compare by their contents' types.
  expectOutcome(run([](auto& t) {
                  // The differences are 1 - 2 = -1 and 2 - 1 = 1, both exactly at the tolerance,
                  // so this also covers the inclusive bound on both sides.
                  return assert::InDeltaSlice(t, std::vector<dyn::Value>{uint8_t{2}, 1},
                                              std::vector<dyn::Value>{1.0, int64_t{2}}, 1);
                }),
                true);
}

TEST(InDeltaSlice, ParametersMustBeLists) {
  // Each refused kind stands once on either side, next to a valid list. A std::array is refused
  // although it has elements, while a std::vector is accepted as a slice.
  const dyn::Value notLists[][2] = {
      {"", Floats{1}},
      {Floats{1}, ""},
      {dyn::Value(), Floats{1}},
      {Floats{1}, dyn::Value()},
      {std::array<double, 1>{1}, Floats{1}},
      {Floats{1}, std::array<double, 1>{1}},
  };
  for (const auto& operands : notLists) {
    SCOPED_TRACE(dyn::Sprintf("%T, %T", operands[0], operands[1]));
    // A refusal of the operands keeps the caller's message, unlike a failing element, so "ctx" is
    // expected here.
    expectOutcome(
        run([&](auto& t) { return assert::InDeltaSlice(t, operands[0], operands[1], 1, "ctx"); }),
        false, "Parameters must be slice", "ctx");
    expectOutcome(
        run([&](auto& t) { return assert::InEpsilonSlice(t, operands[0], operands[1], 1, "ctx"); }),
        false, "Parameters must be slice", "ctx");
  }
}

TEST(InDeltaSlice, LengthsOfTheTwoLists) {
  // A longer expected list: only the positions of actual are compared.
  expectOutcome(run([](auto& t) {
                  return assert::InDeltaSlice(t, Floats{1, 2, 99}, Floats{1, 2}, 0.1);
                }),
                true);
  // An empty actual leaves no position to compare, so it holds against a list of one element and,
  // in the next call, against a default-constructed slice.
  expectOutcome(run([](auto& t) { return assert::InDeltaSlice(t, Floats{1}, Floats{}, 0.1); }),
                true);
  expectOutcome(
      run([](auto& t) { return assert::InDeltaSlice(t, dyn::Slice<double>(), Floats{}, 0.1); }),
      true);
  // A shorter one is refused as a whole, even where its positions agree, and nothing past its end
  // is read.
  const char* shorter =
      "Parameters must have at least as many expected elements as actual elements: expected has "
      "1, actual has 2";
  expectOutcome(run([](auto& t) {
                  return assert::InDeltaSlice(t, Floats{1}, Floats{1, 2}, 0.1, "ctx");
                }),
                false, shorter, "ctx");
  expectOutcome(run([](auto& t) {
                  return assert::InEpsilonSlice(t, Floats{1}, Floats{1, 2}, 0.1, "ctx");
                }),
                false, shorter, "ctx");
  // A default-constructed slice counts as a list of 0 elements and not as a wrong type, so the
  // text about lengths is expected.
  expectOutcome(
      run([](auto& t) { return assert::InDeltaSlice(t, dyn::Slice<double>(), Floats{1}, 0.1); }),
      false,
      "Parameters must have at least as many expected elements as actual elements: "
      "expected has 0, actual has 1");
}

TEST(InEpsilonSlice, ElementWise) {
  // The tolerances are 2.1 * 0.06 = 0.126 for the first position and 2.0 * 0.06 = 0.12 for the
  // second, and both differences are about 0.1.
  expectOutcome(run([](auto& t) {
                  return assert::InEpsilonSlice(t, Floats{2.2, 2.0}, Floats{2.1, 2.1}, 0.06);
                }),
                true);
  // The element of actual is the expected operand of InEpsilon, so the tolerance is 2.1 * 0.04.
  expectOutcome(run([](auto& t) {
                  // The allowed 0.084 is below the difference of about 0.1 at position 0. The long
                  // digits come from 2.1 - 2.2 in doubles, and "m" is dropped as for any failing
                  // element.
                  return assert::InEpsilonSlice(t, Floats{2.2, 2.0}, Floats{2.1, 2.1}, 0.04, "m");
                }),
                false,
                "Max difference between 2.1 and 2.2 allowed is 0.084, but difference was "
                "-0.10000000000000009");
}

TEST(WithinDuration, InclusiveBoundsAndTexts) {
  // A fixed instant in UTC keeps the texts independent of the clock and the local time zone.
  dyn::Time a = dyn::Time::FromDate(2020, 1, 2, 3, 4, 5, 0, 0, "UTC");
  // The instants are exactly one tolerance apart, which still holds; the next call swaps them to
  // test the other sign.
  expectOutcome(
      run([&](auto& t) { return assert::WithinDuration(t, a, a.Add(dyn::Second), dyn::Second); }),
      true);
  expectOutcome(
      run([&](auto& t) { return assert::WithinDuration(t, a.Add(dyn::Second), a, dyn::Second); }),
      true);
  expectOutcome(run([&](auto& t) {
                  return assert::WithinDuration(t, a, a.Add(10 * dyn::Second), dyn::Second, "ctx");
                }),
                false,
                "Max difference between 2020-01-02 03:04:05 +0000 UTC and 2020-01-02 03:04:15 "
                "+0000 UTC allowed is 1s, but difference was -10s",
                "ctx");
  // A negative tolerance lets nothing hold, not even equal instants.
  expectOutcome(run([&](auto& t) { return assert::WithinDuration(t, a, a, -dyn::Nanosecond); }),
                false,
                "Max difference between 2020-01-02 03:04:05 +0000 UTC and 2020-01-02 03:04:05 "
                "+0000 UTC allowed is -1ns, but difference was 0");
}

TEST(WithinDuration, DifferencesBeyondADurationAreClamped) {
  dyn::Time early = dyn::Time::FromDate(1, 1, 1, 0, 0, 0, 0, 0, "UTC");
  dyn::Time late = dyn::Time::FromDate(9999, 1, 1, 0, 0, 0, 0, 0, "UTC");
  // The instants lie 9998 years apart, but a duration of 64-bit nanoseconds reaches only about 292
  // years. The difference is clamped to the smallest duration, whose magnitude is 1ns more than
  // MaxDuration, so even the largest tolerance fails.
  expectOutcome(
      run([&](auto& t) { return assert::WithinDuration(t, early, late, dyn::MaxDuration); }), false,
      "Max difference between 0001-01-01 00:00:00 +0000 UTC and 9999-01-01 00:00:00 +0000 UTC "
      "allowed is 2562047h47m16.854775807s, but difference was -2562047h47m16.854775808s");
  // Swapped, the difference is clamped to MaxDuration itself, which is exactly the bound and
  // holds.
  expectOutcome(
      run([&](auto& t) { return assert::WithinDuration(t, late, early, dyn::MaxDuration); }), true);
}

TEST(WithinDuration, ChronoInstantsAndOtherOperands) {
  // Read once and used for both operands, so the difference is exactly the 5 ms allowed; a second
  // reading would add the time in between.
  auto now = std::chrono::system_clock::now();
  expectOutcome(run([&](auto& t) {
                  return assert::WithinDuration(t, now, now + std::chrono::milliseconds(5),
                                                std::chrono::milliseconds(5));
                }),
                true);
  // An int is not an instant, so the call is refused before any difference is taken, and the text
  // names both types as dyn sees them.
  expectOutcome(run([&](auto& t) { return assert::WithinDuration(t, 5, now, dyn::Second, "ctx"); }),
                false, "Parameters must be time instants (time.Time), got int and time.Time",
                "ctx");
}

TEST(ToleranceAssertions, ObjectFormReportsAsThePackageFunctions) {
  dyn::Time a = dyn::Time::FromDate(2020, 1, 2, 3, 4, 5, 0, 0, "UTC");
  // Both handles get the same failing calls in the same order, so their reports can be compared
  // index by index.
  asserttest::RecordingT direct;
  asserttest::RecordingT bound;
  assert::Assertions obj = assert::NewAssertions(bound);
  EXPECT_EQ(obj.InDelta(1, 2, 0.5, "m"), assert::InDelta(direct, 1, 2, 0.5, "m"));
  EXPECT_EQ(obj.InEpsilon(100, 102, 0.01), assert::InEpsilon(direct, 100, 102, 0.01));
  EXPECT_EQ(obj.WithinDuration(a, a.Add(dyn::Minute), dyn::Second),
            assert::WithinDuration(direct, a, a.Add(dyn::Minute), dyn::Second));
  const std::vector<double> ones = {1, 1}, twos = {2, 2};
  EXPECT_EQ(obj.InDeltaSlice(ones, twos, 0.5), assert::InDeltaSlice(direct, ones, twos, 0.5));
  EXPECT_EQ(obj.InEpsilonSlice(ones, twos, 0.1), assert::InEpsilonSlice(direct, ones, twos, 0.1));
  // The difference of 0.5 equals delta, so this call holds and must not add a sixth report.
  EXPECT_TRUE(obj.InDelta(1, 1.5, 0.5));
  // Five failing pairs were made above. A wrong count ends the test here, because the loop reads
  // five reports from both handles.
  ASSERT_EQ(bound.reports.size(), 5u);
  ASSERT_EQ(direct.reports.size(), 5u);
  for (size_t i = 0; i < 5; i++) {
    EXPECT_EQ(failureText(bound.reports[i]), failureText(direct.reports[i])) << i;
    EXPECT_EQ(messages(bound.reports[i]), messages(direct.reports[i])) << i;
  }
}

}  // namespace
