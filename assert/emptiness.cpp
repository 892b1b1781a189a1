// What nil, empty, length and zero mean for a dynamic value, and the assertions over them.
#include <cstdint>
#include <string>

#include "assert/assertions.h"
#include "assert/internal/package.h"
#include "dyn/deep_equal.h"
#include "dyn/panic.h"

namespace assert {

const std::vector<dyn::Value> numericZeros = {
    0,
    static_cast<int8_t>(0),
    static_cast<int16_t>(0),
    dyn::Int32(0),
    static_cast<int64_t>(0),
    0u,
    static_cast<uint8_t>(0),
    static_cast<uint16_t>(0),
    dyn::Uint32(0),
    static_cast<uint64_t>(0),
    0.0f,
    0.0,
};

namespace {

bool hasLength(dyn::Kind k) {
  return k == dyn::Kind::Array || k == dyn::Kind::Chan || k == dyn::Kind::Map ||
         k == dyn::Kind::Slice || k == dyn::Kind::String;
}

bool isNumericZero(const dyn::Value& object) {
  for (const dyn::Value& zero : numericZeros)
    if (zero.Type() == object.Type() && dyn::DeepEqual(zero, object)) return true;
  return false;
}

// A non-nil pointer is empty only when it points to the zero time instant.
bool pointsToZeroTime(const dyn::Value& pointer) {
  if (pointer.Type() != dyn::TypeOf<dyn::Time*>()) return false;
  return pointer.Elem().As<dyn::Time>().IsZero();
}

// Whether `i` is absent or deeply equal to the zero value of its own type. A type that has no zero
// value (a C++ class without a default constructor) has no value that is zero.
bool isZero(const dyn::Value& i) {
  if (!i.IsValid()) return true;
  const dyn::Rep* canonical = i.Type()->CanonicalRep();
  if (!canonical || !canonical->construct) return false;
  return dyn::DeepEqual(i, dyn::Zero(i.Type()));
}

}  // namespace

bool isNil(const dyn::Value& object) {
  if (!object.IsValid()) return true;
  return dyn::IsNillable(object.Kind()) && object.IsNil();
}

bool isEmpty(const dyn::Value& object) {
  if (!object.IsValid()) return true;
  const dyn::Type* type = object.Type();
  if (type == dyn::TypeOf<std::string>()) return object.String().empty();
  if (type == dyn::TypeOf<bool>()) return !object.Bool();
  if (isNumericZero(object)) return true;
  switch (object.Kind()) {
    case dyn::Kind::Chan:
    case dyn::Kind::Map:
    case dyn::Kind::Slice:
      return object.Len() == 0;
    case dyn::Kind::Pointer:
      return object.IsNil() || pointsToZeroTime(object);
    default:
      return false;
  }
}

LenResult getLen(const dyn::Value& x) {
  // The kind is checked first so that the common "no length" answer raises no panic, which would
  // walk the stack. The try block still keeps anything the length query itself throws from
  // escaping, behind a barrier so that outer guards are left alone.
  if (!hasLength(x.Kind())) return {false, 0};
  try {
    dyn::RecoveryBarrier barrier;
    return {true, x.Len()};
  } catch (...) {
    return {false, 0};
  }
}

namespace detail {

bool NotNil(Handle t, const Value& object, MsgAndArgs msgAndArgs) {
  if (!isNil(object)) return true;
  return Fail(t, "Expected value not to be nil.", msgAndArgs);
}

bool Nil(Handle t, const Value& object, MsgAndArgs msgAndArgs) {
  if (isNil(object)) return true;
  return Fail(t, dyn::Sprintf("Expected nil, but got: %#v", object), msgAndArgs);
}

bool Empty(Handle t, const Value& object, MsgAndArgs msgAndArgs) {
  bool pass = isEmpty(object);
  if (!pass) Fail(t, dyn::Sprintf("Should be empty, but was %v", object), msgAndArgs);
  return pass;
}

bool NotEmpty(Handle t, const Value& object, MsgAndArgs msgAndArgs) {
  bool pass = !isEmpty(object);
  if (!pass) Fail(t, dyn::Sprintf("Should NOT be empty, but was %v", object), msgAndArgs);
  return pass;
}

bool Len(Handle t, const Value& object, int length, MsgAndArgs msgAndArgs) {
  auto [ok, l] = getLen(object);
  if (!ok)
    return Fail(t, dyn::Sprintf("\"%s\" could not be applied builtin len()", object), msgAndArgs);
  if (l != length) {  // compared in 64 bits: a length beyond the int range matches no int
    return Fail(t, dyn::Sprintf("\"%s\" should have %d item(s), but has %d", object, length, l),
                msgAndArgs);
  }
  return true;
}

bool True(Handle t, bool value, MsgAndArgs msgAndArgs) {
  if (!value) return Fail(t, "Should be true", msgAndArgs);
  return true;
}

bool False(Handle t, bool value, MsgAndArgs msgAndArgs) {
  if (value) return Fail(t, "Should be false", msgAndArgs);
  return true;
}

bool Zero(Handle t, const Value& i, MsgAndArgs msgAndArgs) {
  if (isZero(i)) return true;
  return Fail(t, dyn::Sprintf("Should be zero, but was %v", i), msgAndArgs);
}

bool NotZero(Handle t, const Value& i, MsgAndArgs msgAndArgs) {
  if (isZero(i)) return Fail(t, dyn::Sprintf("Should not be zero, but was %v", i), msgAndArgs);
  return true;
}

}  // namespace detail
}  // namespace assert
