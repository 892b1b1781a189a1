// The ordering assertions: Greater, GreaterOrEqual, Less, LessOrEqual over two operands of one
// ordered type, and the sign assertions Positive and Negative over one number.
#include <cmath>
#include <string>

#include "assert/assertions.h"
#include "dyn/format.h"

namespace assert {

namespace {

// Where two operands stand to each other, as bits so that a relation is the set it accepts.
enum Order : unsigned { kLess = 1, kEqual = 2, kGreater = 4, kUnordered = 8 };

// How values of a kind compare: as which C++ number, as bytes, or not at all.
enum class Scale { None, Signed, Unsigned, Float, Text };

Scale scaleOf(dyn::Kind k) {
  switch (k) {
    case dyn::Kind::Int:
    case dyn::Kind::Int8:
    case dyn::Kind::Int16:
    case dyn::Kind::Int32:
    case dyn::Kind::Int64:
      return Scale::Signed;
    case dyn::Kind::Uint:
    case dyn::Kind::Uint8:
    case dyn::Kind::Uint16:
    case dyn::Kind::Uint32:
    case dyn::Kind::Uint64:
    case dyn::Kind::Uintptr:
      return Scale::Unsigned;
    case dyn::Kind::Float32:
    case dyn::Kind::Float64:
      return Scale::Float;
    case dyn::Kind::String:
      return Scale::Text;
    default:
      return Scale::None;
  }
}

template <class N>
Order threeWay(const N& x, const N& y) {
  if (x < y) return kLess;
  if (y < x) return kGreater;
  return kEqual;
}

// a against b, two values of one type of scale `s` (not Scale::None).
Order compare(Scale s, const dyn::Value& a, const dyn::Value& b) {
  switch (s) {
    case Scale::Signed:
      return threeWay(a.Int(), b.Int());
    case Scale::Unsigned:
      return threeWay(a.Uint(), b.Uint());
    case Scale::Float:
      if (std::isnan(a.Float()) || std::isnan(b.Float())) return kUnordered;
      return threeWay(a.Float(), b.Float());
    default:
      return threeWay(a.String(), b.String());
  }
}

const char* nanNote(Order o) { return o == kUnordered ? ": NaN is never ordered" : ""; }

// Holds when e1 stands to e2 in one of the orders `accepted`; otherwise reports that e1 is not
// `relation` e2, or why the two cannot be ordered at all.
bool ordered(Handle t, const dyn::Value& e1, const dyn::Value& e2, unsigned accepted,
             const char* relation, MsgAndArgs msgAndArgs) {
  if (e1.Type() != e2.Type()) {
    return detail::Fail(t,
                      dyn::Sprintf("Cannot compare \"%v\" (%T) with \"%v\" (%T): the two operands "
                                   "must be of one type",
                                   e1, e1, e2, e2),
                      msgAndArgs);
  }
  Scale s = scaleOf(e1.Kind());
  if (s == Scale::None) {
    return detail::Fail(t,
                      dyn::Sprintf("Cannot order values of type %T: only integers, floats and "
                                   "texts are ordered",
                                   e1),
                      msgAndArgs);
  }
  Order o = compare(s, e1, e2);
  if (o & accepted) return true;
  return detail::Fail(t, dyn::Sprintf("\"%v\" is not %s \"%v\"%s", e1, relation, e2, nanNote(o)),
                    msgAndArgs);
}

// Holds when e stands to the zero of its type in the order `accepted`.
bool hasSign(Handle t, const dyn::Value& e, unsigned accepted, const char* sign,
             MsgAndArgs msgAndArgs) {
  Scale s = scaleOf(e.Kind());
  if (s == Scale::None || s == Scale::Text) {
    return detail::Fail(t,
                      dyn::Sprintf("Cannot tell the sign of a value of type %T: only integers and "
                                   "floats have one",
                                   e),
                      msgAndArgs);
  }
  Order o = compare(s, e, dyn::Zero(e.Type()));
  if (o & accepted) return true;
  return detail::Fail(t, dyn::Sprintf("\"%v\" is not %s%s", e, sign, nanNote(o)), msgAndArgs);
}

}  // namespace

namespace detail {

bool Greater(Handle t, const Value& e1, const Value& e2, MsgAndArgs msgAndArgs) {
  return ordered(t, e1, e2, kGreater, "greater than", msgAndArgs);
}

bool GreaterOrEqual(Handle t, const Value& e1, const Value& e2, MsgAndArgs msgAndArgs) {
  return ordered(t, e1, e2, kGreater | kEqual, "greater than or equal to", msgAndArgs);
}

bool Less(Handle t, const Value& e1, const Value& e2, MsgAndArgs msgAndArgs) {
  return ordered(t, e1, e2, kLess, "less than", msgAndArgs);
}

bool LessOrEqual(Handle t, const Value& e1, const Value& e2, MsgAndArgs msgAndArgs) {
  return ordered(t, e1, e2, kLess | kEqual, "less than or equal to", msgAndArgs);
}

bool Positive(Handle t, const Value& e, MsgAndArgs msgAndArgs) {
  return hasSign(t, e, kGreater, "positive", msgAndArgs);
}

bool Negative(Handle t, const Value& e, MsgAndArgs msgAndArgs) {
  return hasSign(t, e, kLess, "negative", msgAndArgs);
}

}  // namespace detail
}  // namespace assert
