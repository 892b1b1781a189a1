// Strict and loose equality, and the equality and type assertions built on them.
//
// The passing paths here are the hot paths of every test suite: they compare and return, with no
// allocation and no formatting. Everything a failure needs is built in the out-of-line functions
// below, which the passing path never enters.
#include <span>
#include <string>
#include <utility>

#include "assert/assertions.h"
#include "assert/internal/package.h"
#include "dyn/deep_equal.h"

namespace assert {

namespace {

// A type as the failure texts print it under %v: its name, "<nil>" for the type of the absent
// value.
dyn::Value typeName(const dyn::Type* type) {
  return dyn::Value(type ? type->String() : std::string("<nil>"));
}

// The report of Equal (with the diff of two composite values) and of EqualValues (without).
// Kept out of line so that the passing path holds no string and saves no registers.
//
// Operands of two different types are unequal for that reason alone, which their literals may not
// show (uint 0 and uint64 0 both print 0x0; int 3 and uint64 3 print 3 and 0x3): each is then
// printed with its type, "int(3)", so that the report explains itself. Operands of one type keep
// their literals, even where these are alike (NaN). The absent value has no type: "<nil>" says it.
[[gnu::cold, gnu::noinline]] bool notEqual(Handle t, const dyn::Value& expected,
                                           const dyn::Value& actual, bool withDiff,
                                           MsgAndArgs msgAndArgs) {
  const bool typed = expected.IsValid() && actual.IsValid() && expected.Type() != actual.Type();
  // For large values each operand's text is as large as a value: both are written straight into
  // the failure text, after the diff, whose dumps are gone by then.
  const std::string diffText = withDiff ? diff(expected, actual) : "";
  std::string failure = "Not equal: ";
  auto appendOperand = [&](const dyn::Value& v) {
    const std::span<const dyn::Value> operand(&v, 1);
    if (typed) dyn::AppendSprintf(failure, "%T(", operand);
    dyn::AppendSprintf(failure, "%#v", operand);
    if (typed) failure += ')';
  };
  appendOperand(expected);
  // Operands of one type are mostly about as long: room for a second one like the first, a
  // little longer, and the rest saves growing a text of megabytes by doubling it.
  failure.reserve(2 * failure.size() + failure.size() / 16 + diffText.size() + 64);
  failure += " (expected)\n        != ";
  appendOperand(actual);
  failure += " (actual)";
  failure += diffText;
  return detail::Fail(t, std::move(failure), msgAndArgs);
}

// The type of interfaceObject's element type when it is an interface type; otherwise null.
const dyn::Type* namedInterface(const dyn::Value& interfaceObject) {
  if (!interfaceObject.IsValid()) return nullptr;
  const dyn::Type* elem = interfaceObject.Type()->Elem();
  return elem && elem->Kind() == dyn::Kind::Interface ? elem : nullptr;
}

}  // namespace

bool ObjectsAreEqual(const dyn::Value& expected, const dyn::Value& actual) {
  if (!expected.IsValid() || !actual.IsValid()) return expected.IsValid() == actual.IsValid();
  return dyn::DeepEqual(expected, actual);
}

bool ObjectsAreEqualValues(const dyn::Value& expected, const dyn::Value& actual) {
  if (ObjectsAreEqual(expected, actual)) return true;
  if (!actual.IsValid() || !expected.IsValid()) return false;
  const dyn::Type* target = actual.Type();
  if (!expected.Type()->ConvertibleTo(target)) return false;
  return dyn::DeepEqual(expected.Convert(target), actual);
}

namespace detail {

bool Equal(Handle t, const Value& expected, const Value& actual, MsgAndArgs msgAndArgs) {
  if (ObjectsAreEqual(expected, actual)) return true;
  return notEqual(t, expected, actual, true, msgAndArgs);
}

bool EqualValues(Handle t, const Value& expected, const Value& actual, MsgAndArgs msgAndArgs) {
  if (ObjectsAreEqualValues(expected, actual)) return true;
  return notEqual(t, expected, actual, false, msgAndArgs);
}

bool Exactly(Handle t, const Value& expected, const Value& actual, MsgAndArgs msgAndArgs) {
  const dyn::Type* aType = expected.Type();
  const dyn::Type* bType = actual.Type();
  if (aType != bType) {
    return Fail(t,
                dyn::Sprintf("Types expected to match exactly\n\r\t%v != %v", typeName(aType),
                             typeName(bType)),
                msgAndArgs);
  }
  return Equal(t, expected, actual, msgAndArgs);
}

bool NotEqual(Handle t, const Value& expected, const Value& actual, MsgAndArgs msgAndArgs) {
  if (ObjectsAreEqual(expected, actual))
    return Fail(t, dyn::Sprintf("Should not be: %#v\n", actual), msgAndArgs);
  return true;
}

bool IsType(Handle t, const Value& expectedType, const Value& object, MsgAndArgs msgAndArgs) {
  // Types are interned, so identity of the descriptors is equality of the types; two absent
  // values both have the null type.
  if (object.Type() != expectedType.Type()) {
    return Fail(t,
                dyn::Sprintf("Object expected to be of type %v, but was %v",
                             typeName(expectedType.Type()), typeName(object.Type())),
                msgAndArgs);
  }
  return true;
}

bool Implements(Handle t, const Value& interfaceObject, const Value& object,
                MsgAndArgs msgAndArgs) {
  // A caller's mistake in naming the interface, or an absent object, is reported like any other
  // failure rather than thrown: the assertion never stops the caller.
  const dyn::Type* interfaceType = namedInterface(interfaceObject);
  if (!interfaceType) {
    return Fail(t,
                dyn::Sprintf("Implements: interfaceObject must be a pointer to an interface type, "
                             "but was %v",
                             typeName(interfaceObject.Type())),
                msgAndArgs);
  }
  if (!object.IsValid()) {
    return Fail(t,
                dyn::Sprintf("Implements: object is nil, so it has no type that could implement %v",
                             typeName(interfaceType)),
                msgAndArgs);
  }
  if (!object.Type()->Implements(interfaceType)) {
    return Fail(t, dyn::Sprintf("%T must implement %v", object, typeName(interfaceType)),
                msgAndArgs);
  }
  return true;
}

}  // namespace detail
}  // namespace assert
