// Numeric tolerance and time assertions, and the numeric conversion they compare with.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "assert/assertions.h"
#include "assert/internal/package.h"

namespace assert {

namespace {

// The eleven types that convert, by exact identity: uint (unsigned), uintptr and named numeric
// types such as time.Duration are deliberately absent.
const std::array<const dyn::Type*, 11>& convertibleTypes() {
  static const std::array<const dyn::Type*, 11> types = {
      dyn::TypeOf<unsigned char>(), dyn::TypeOf<uint16_t>(),   dyn::TypeOf<dyn::Uint32>(),
      dyn::TypeOf<uint64_t>(),      dyn::TypeOf<int>(),        dyn::TypeOf<signed char>(),
      dyn::TypeOf<short>(),         dyn::TypeOf<dyn::Int32>(), dyn::TypeOf<int64_t>(),
      dyn::TypeOf<float>(),         dyn::TypeOf<double>(),
  };
  return types;
}

std::optional<dyn::Time> toTime(const dyn::Value& x) {
  dyn::Value v = x.Content();
  if (v.Type() != dyn::TypeOf<dyn::Time>() || !v.Is<dyn::Time>()) return std::nullopt;
  return v.As<dyn::Time>();
}

using ElementAssertion = bool (*)(Handle, const dyn::Value&, const dyn::Value&, double, MsgAndArgs);

// Applies `assertion` to every position of `actual`, with the element of `actual` as the expected
// operand and no caller's message; stops at the first failure.
bool elementWise(Handle t, const dyn::Value& expectedList, const dyn::Value& actualList,
                 double tolerance, MsgAndArgs msgAndArgs, ElementAssertion assertion) {
  dyn::Value expected = expectedList.Content();
  dyn::Value actual = actualList.Content();
  if (!expected.IsValid() || !actual.IsValid() || actual.Kind() != dyn::Kind::Slice ||
      expected.Kind() != dyn::Kind::Slice) {
    return detail::Fail(t, "Parameters must be slice", msgAndArgs);
  }
  int64_t n = actual.Len();
  int64_t m = expected.Len();
  // Every position of `actual` needs a counterpart: a shorter `expected` would be read past its
  // end, so it is refused as a whole.
  if (m < n) {
    return detail::Fail(t,
                      dyn::Sprintf("Parameters must have at least as many expected elements as "
                                   "actual elements: expected has %d, actual has %d",
                                   m, n),
                      msgAndArgs);
  }
  dyn::Elements actualElements(actual), expectedElements(expected);
  for (int64_t i = 0; i < n; i++) {
    if (!assertion(t, actualElements[i].Content(), expectedElements[i].Content(), tolerance, {}))
      return false;
  }
  return true;
}

// The failure of a difference beyond its tolerance, for instants and numbers alike.
bool failMaxDifference(Handle t, const dyn::Value& expected, const dyn::Value& actual,
                       const dyn::Value& delta, const dyn::Value& dt, MsgAndArgs msgAndArgs) {
  return detail::Fail(
      t,
      dyn::Sprintf("Max difference between %v and %v allowed is %v, but difference was %v",
                   expected, actual, delta, dt),
      msgAndArgs);
}

}  // namespace

FloatResult toFloat(const dyn::Value& x) {
  dyn::Value v = x.Content();
  const auto& types = convertibleTypes();
  if (!v.IsValid() || std::find(types.begin(), types.end(), v.Type()) == types.end())
    return {0, false};
  dyn::Kind k = v.Kind();
  if (k == dyn::Kind::Float32 || k == dyn::Kind::Float64) return {v.Float(), true};
  if (dyn::IsUnsignedInteger(k)) return {static_cast<double>(v.Uint()), true};
  return {static_cast<double>(v.Int()), true};
}

double calcEpsilonDelta(const dyn::Value& expected, const dyn::Value& actual, double epsilon) {
  auto [e, eok] = toFloat(expected);
  auto [a, aok] = toFloat(actual);
  if (!eok || !aok) return 0;
  if (e < 0) e = -1 * e;
  if (a < 0) a = -1 * a;
  // Ties and NaN comparisons fall to the actual operand's magnitude.
  return a > e ? e * epsilon : a * epsilon;
}

namespace detail {

bool WithinDuration(Handle t, const Value& expected, const Value& actual, dyn::Duration delta,
                    MsgAndArgs msgAndArgs) {
  std::optional<dyn::Time> e = toTime(expected);
  std::optional<dyn::Time> a = toTime(actual);
  if (!e || !a) {
    return detail::Fail(t,
                      dyn::Sprintf("Parameters must be time instants (time.Time), got %T and %T",
                                   expected, actual),
                      msgAndArgs);
  }
  dyn::Duration dt = e->Sub(*a);
  if (-delta > dt || dt > delta)
    return failMaxDifference(t, expected, actual, delta, dt, msgAndArgs);
  return true;
}

bool InDelta(Handle t, const Value& expected, const Value& actual, double delta,
             MsgAndArgs msgAndArgs) {
  auto [af, aok] = toFloat(expected);
  auto [bf, bok] = toFloat(actual);
  if (!aok || !bok) return detail::Fail(t, "Parameters must be numerical", msgAndArgs);
  if (std::isnan(af)) return detail::Fail(t, "Actual must not be NaN", msgAndArgs);
  if (std::isnan(bf)) {
    return detail::Fail(t, dyn::Sprintf("Expected %v with delta %v, but was NaN", expected, delta),
                      msgAndArgs);
  }
  double dt = af - bf;
  if (dt < -1 * delta || dt > delta)
    return failMaxDifference(t, expected, actual, delta, dt, msgAndArgs);
  return true;
}

bool InEpsilon(Handle t, const Value& expected, const Value& actual, double epsilon,
               MsgAndArgs msgAndArgs) {
  return detail::InDelta(t, expected, actual, calcEpsilonDelta(expected, actual, epsilon),
                       msgAndArgs);
}

bool InDeltaSlice(Handle t, const Value& expected, const Value& actual, double delta,
                  MsgAndArgs msgAndArgs) {
  return elementWise(t, expected, actual, delta, msgAndArgs, &InDelta);
}

bool InEpsilonSlice(Handle t, const Value& expected, const Value& actual, double delta,
                    MsgAndArgs msgAndArgs) {
  return elementWise(t, expected, actual, delta, msgAndArgs, &InEpsilon);
}

}  // namespace detail
}  // namespace assert
