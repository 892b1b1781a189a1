// Pointer identity: Same and NotSame.
#include <string>

#include "assert/assertions.h"
#include "dyn/format.h"

namespace assert {

namespace {

bool isPointer(const dyn::Value& v) { return v.IsValid() && v.Kind() == dyn::Kind::Pointer; }

// A pointer as its type and address, then its target where that is a value: "(*geo.Point)(0x1)
// -> geo.Point{X:1, Y:2}".
std::string pointerText(const dyn::Value& p) {
  std::string text = dyn::Sprintf("(%T)(%p)", p, p);
  if (p.Pointer() != 0 && p.HasVisibleTarget()) text += dyn::Sprintf(" -> %#v", p.Elem());
  return text;
}

// Both operands are pointers, or the failure that says they are not.
bool bothPointers(Handle t, const char* name, const dyn::Value& expected, const dyn::Value& actual,
                  MsgAndArgs msgAndArgs) {
  if (isPointer(expected) && isPointer(actual)) return true;
  return detail::Fail(t,
                    dyn::Sprintf("%s: both operands must be pointers, but they are %T and %T",
                                 name, expected, actual),
                    msgAndArgs);
}

bool same(const dyn::Value& expected, const dyn::Value& actual) {
  return expected.Type() == actual.Type() && expected.Pointer() == actual.Pointer();
}

}  // namespace

namespace detail {

bool Same(Handle t, const Value& expected, const Value& actual, MsgAndArgs msgAndArgs) {
  if (!bothPointers(t, "Same", expected, actual, msgAndArgs)) return false;
  if (same(expected, actual)) return true;
  return Fail(t,
              "Not same: " + pointerText(expected) + " (expected)\n        != " +
                  pointerText(actual) + " (actual)",
              msgAndArgs);
}

bool NotSame(Handle t, const Value& expected, const Value& actual, MsgAndArgs msgAndArgs) {
  if (!bothPointers(t, "NotSame", expected, actual, msgAndArgs)) return false;
  if (!same(expected, actual)) return true;
  return Fail(t, "Expected and actual point to the same object: " + pointerText(actual),
              msgAndArgs);
}

}  // namespace detail
}  // namespace assert
