// The assertion package: every assertion takes the reporting handle, its operands (anything that
// converts to dyn::Value), then the optional message values `msgAndArgs` (nothing; one message
// text; or a format and its arguments). It returns true when it holds; otherwise it reports one
// failure to the handle and returns false. It never stops the caller. A handle that counts
// passing assertions (a framework adapter's) hears of each one that holds (Handle::Counted).
//
// The handle parameter is a Handle (handle.h), made from the caller's TestingT& at the call so
// that the report knows the call's line. The templates here only view their arguments as dynamic
// values (without copying them) and call the compiled functions of namespace assert::detail, which
// hold all the logic. An operand of a C++ type that has no dynamic type (docs/types.md) fails the
// compilation here, with one message that says how to give it one.
#pragma once

#include <array>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "assert/handle.h"
#include "assert/testing_t.h"
#include "dyn/containers.h"
#include "dyn/time.h"
#include "dyn/value.h"

namespace assert {

// The message values of one assertion call, viewed in place.
using MsgAndArgs = std::span<const dyn::Value>;

namespace detail {
// Operand pairs whose C++ == is exactly the package's deep equality: the same arithmetic type
// (NaN unequal, +0 == -0, as deep equality has it), or two texts. Equal decides these in place
// when they are equal; every other case, and every failure, goes to the compiled code.
template <class T>
constexpr bool kText =
    std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> ||
    std::is_same_v<std::decay_t<T>, const char*> || std::is_same_v<std::decay_t<T>, char*>;
template <class E, class A>
constexpr bool kEqualInPlace = (std::is_arithmetic_v<E> && std::is_same_v<E, A>) ||
                               (kText<E> && kText<A>);
// A null C string is the absent value, not a text: the compiled code decides about it.
template <class T>
bool nullText(const T& x) {
  if constexpr (std::is_pointer_v<T>) {
    return x == nullptr;
  } else {
    return false;
  }
}
// The text of a text operand, exactly as its dynamic value holds it: a char array's ends at its
// first NUL or at its bound, whichever comes first.
template <class T>
std::string_view textOf(const T& x) {
  if constexpr (std::is_same_v<T, std::string>) {
    return x;
  } else {
    return dyn::detail::Mapping<std::remove_cv_t<T>>::view(x);
  }
}
template <class E, class A>
bool equalInPlace(const E& expected, const A& actual) {
  if constexpr (kText<E>) {
    if (nullText(expected) || nullText(actual)) return false;
    return textOf(expected) == textOf(actual);
  } else {
    return expected == actual;
  }
}

// An operand or message value viewed in place. One of a C++ type without a dynamic type fails
// here, naming the innermost part to blame in the compiler's note, before anything else is
// instantiated for it.
template <class T>
constexpr bool kViewable = std::is_same_v<T, std::nullptr_t> || dyn::HasDynamicType<T>;
template <class T>
dyn::Value view(const T& x) {
  if constexpr (kViewable<T>) {
    return dyn::Value::Borrow(x);
  } else {
    dyn::detail::RequireDynamicType<T>();
    return {};
  }
}

template <class... M>
struct Msg {
  std::array<dyn::Value, sizeof...(M)> values;
  explicit Msg(const M&... m) : values{view(m)...} {}
  operator MsgAndArgs() const { return values; }  // NOLINT
};
}  // namespace detail

// A function that reports whether a condition holds.
using Comparison = dyn::Func<bool()>;

// A function under test for Panics and NotPanics; prints as assert.PanicTestFunc.
struct PanicTestFunc : dyn::Func<void()> {
  using dyn::Func<void()>::Func;
  PanicTestFunc(const dyn::Func<void()>& f) : dyn::Func<void()>(f) {}  // NOLINT
};
}  // namespace assert

// The named type assert.PanicTestFunc over func(), registered in compiled code (condition.cpp)
// so that this header needs no registration machinery.
template <>
struct dyn::detail::Mapping<assert::PanicTestFunc> {
  static constexpr bool kMapped = true;
  using Stored = assert::PanicTestFunc;
  static const Rep* rep();
};

namespace assert {

namespace detail {
// An alias, not a using-declaration: g++ -g writes the class a using-declaration names, and all
// the types its members name, into the debug information of every file that includes this.
using Value = dyn::Value;
bool Fail(Handle t, std::string_view failureMessage, MsgAndArgs msgAndArgs);
// The same for a failure text the caller hands over (a std::string temporary): it is released as
// soon as it is indented, so that a huge text is not held once more while the report goes out.
bool FailOwned(Handle t, std::string&& failureMessage, MsgAndArgs msgAndArgs);
template <class S>
requires std::same_as<S, std::string>
bool Fail(Handle t, S&& failureMessage, MsgAndArgs msgAndArgs) {
  return FailOwned(t, std::move(failureMessage), msgAndArgs);
}
bool Equal(Handle t, const Value& expected, const Value& actual, MsgAndArgs msgAndArgs);
bool EqualValues(Handle t, const Value& expected, const Value& actual, MsgAndArgs msgAndArgs);
bool Exactly(Handle t, const Value& expected, const Value& actual, MsgAndArgs msgAndArgs);
bool NotEqual(Handle t, const Value& expected, const Value& actual, MsgAndArgs msgAndArgs);
bool IsType(Handle t, const Value& expectedType, const Value& object, MsgAndArgs msgAndArgs);
bool Implements(Handle t, const Value& interfaceObject, const Value& object, MsgAndArgs msgAndArgs);
bool Greater(Handle t, const Value& e1, const Value& e2, MsgAndArgs msgAndArgs);
bool GreaterOrEqual(Handle t, const Value& e1, const Value& e2, MsgAndArgs msgAndArgs);
bool Less(Handle t, const Value& e1, const Value& e2, MsgAndArgs msgAndArgs);
bool LessOrEqual(Handle t, const Value& e1, const Value& e2, MsgAndArgs msgAndArgs);
bool Positive(Handle t, const Value& e, MsgAndArgs msgAndArgs);
bool Negative(Handle t, const Value& e, MsgAndArgs msgAndArgs);
bool NotNil(Handle t, const Value& object, MsgAndArgs msgAndArgs);
bool Nil(Handle t, const Value& object, MsgAndArgs msgAndArgs);
bool Same(Handle t, const Value& expected, const Value& actual, MsgAndArgs msgAndArgs);
bool NotSame(Handle t, const Value& expected, const Value& actual, MsgAndArgs msgAndArgs);
bool Empty(Handle t, const Value& object, MsgAndArgs msgAndArgs);
bool NotEmpty(Handle t, const Value& object, MsgAndArgs msgAndArgs);
bool Len(Handle t, const Value& object, int length, MsgAndArgs msgAndArgs);
bool True(Handle t, bool value, MsgAndArgs msgAndArgs);
bool False(Handle t, bool value, MsgAndArgs msgAndArgs);
bool Zero(Handle t, const Value& i, MsgAndArgs msgAndArgs);
bool NotZero(Handle t, const Value& i, MsgAndArgs msgAndArgs);
bool Contains(Handle t, const Value& s, const Value& contains, MsgAndArgs msgAndArgs);
bool NotContains(Handle t, const Value& s, const Value& contains, MsgAndArgs msgAndArgs);
bool Condition(Handle t, const Comparison& comp, MsgAndArgs msgAndArgs);
bool Panics(Handle t, const PanicTestFunc& f, MsgAndArgs msgAndArgs);
bool NotPanics(Handle t, const PanicTestFunc& f, MsgAndArgs msgAndArgs);
// The exception type an assertion expects: its C++ type, and whether a handler of that type
// catches a thrown exception (giving its what() text, where the type has what()).
struct ExpectedException {
  const std::type_info& type;
  bool (*catches)(const std::exception_ptr& e, std::string* what);
};
bool Throws(Handle t, const PanicTestFunc& f, const ExpectedException& expected,
            MsgAndArgs msgAndArgs);
bool ThrowsWith(Handle t, const PanicTestFunc& f, const ExpectedException& expected,
                std::string_view text, MsgAndArgs msgAndArgs);
bool NoError(Handle t, const Value& err, MsgAndArgs msgAndArgs);
bool Error(Handle t, const Value& err, MsgAndArgs msgAndArgs);
bool EqualError(Handle t, const Value& theError, std::string_view errString, MsgAndArgs msgAndArgs);
bool WithinDuration(Handle t, const Value& expected, const Value& actual, dyn::Duration delta,
                    MsgAndArgs msgAndArgs);
bool InDelta(Handle t, const Value& expected, const Value& actual, double delta,
             MsgAndArgs msgAndArgs);
bool InDeltaSlice(Handle t, const Value& expected, const Value& actual, double delta,
                  MsgAndArgs msgAndArgs);
bool InEpsilon(Handle t, const Value& expected, const Value& actual, double epsilon,
               MsgAndArgs msgAndArgs);
bool InEpsilonSlice(Handle t, const Value& expected, const Value& actual, double delta,
                    MsgAndArgs msgAndArgs);
bool Regexp(Handle t, const Value& rx, const Value& str, MsgAndArgs msgAndArgs);
bool NotRegexp(Handle t, const Value& rx, const Value& str, MsgAndArgs msgAndArgs);
bool JSONEq(Handle t, std::string_view expected, std::string_view actual, MsgAndArgs msgAndArgs);
}  // namespace detail

// Reports `failureMessage` with the call-site trace and the caller's message; returns false.
template <class... M>
bool Fail(Handle t, std::string_view failureMessage, const M&... msgAndArgs) {
  return detail::Fail(t, failureMessage, detail::Msg<M...>(msgAndArgs...));
}

// The call-site trace: "file:line" of every frame between the assertion package and the check
// function that called it, innermost first. Frames of the package's own directories ("assert",
// "mock", "require"), of the platform beneath it and of the toolchain's headers are left out.
//
// The walk ends at the first frame that is a check, benchmark or example function (Test...,
// Benchmark..., Example...), that is generated ("<autogenerated>"), or that is the start of the
// thread's own code: the program's main, or a frame whose function is unknown (the thread entry
// of the threads library, which has no debug info or symbol of its own). A walk that meets none of
// them ends at the end of the stack, the thread's entry in the C library when that has debug info.
// Whichever way it ends, the frames recorded up to there are the trace: an assertion on a thread
// that a check started traces that thread's frames.
std::vector<std::string> CallerInfo();

// Holds when `comp` returns true. A panic inside `comp` is not recovered.
template <class F, class... M>
bool Condition(Handle t, const F& comp, const M&... msgAndArgs) {
  return t.Counted(detail::Condition(t, Comparison(comp), detail::Msg<M...>(msgAndArgs...)));
}

// Holds when `f` panics (any exception escaping it counts).
template <class F, class... M>
bool Panics(Handle t, const F& f, const M&... msgAndArgs) {
  return t.Counted(detail::Panics(t, PanicTestFunc(f), detail::Msg<M...>(msgAndArgs...)));
}

// Holds when `f` returns normally.
template <class F, class... M>
bool NotPanics(Handle t, const F& f, const M&... msgAndArgs) {
  return t.Counted(detail::NotPanics(t, PanicTestFunc(f), detail::Msg<M...>(msgAndArgs...)));
}

// The exception assertions: whether calling `f` throws an exception of type E, as a handler
// `catch (const E&)` sees it (E itself or a type derived from it; a dyn::Panic throws a
// dyn::PanicError, which derives from std::exception). A failure names E and what happened
// instead: nothing thrown, or the thrown object's C++ type, its what() or value, and where it was
// thrown. A dyn::Stop (a require form that failed inside f) is no exception of f's: it goes on.
namespace detail {
template <class E>
bool catches(const std::exception_ptr& e, std::string* what) {
  try {
    std::rethrow_exception(e);
  } catch (std::conditional_t<std::is_pointer_v<E>, E, const E&> x) {
    // A pointer by value: clang reads a reference to a caught pointer differently from g++.
    if constexpr (requires { std::string(x.what()); }) *what = x.what();
    return true;
  } catch (...) {
    return false;
  }
}
template <class E>
constexpr bool kExceptionType = std::is_same_v<E, std::remove_cvref_t<E>> && !std::is_array_v<E>;
}  // namespace detail
template <class E, class F, class... M>
bool Throws(Handle t, const F& f, const M&... msgAndArgs) {
  static_assert(detail::kExceptionType<E>,
                "Throws<E>: E is the type a handler catches, without reference or cv-qualifiers");
  return t.Counted(detail::Throws(t, PanicTestFunc(f), {typeid(E), &detail::catches<E>},
                                  detail::Msg<M...>(msgAndArgs...)));
}
// Throws<E>, and the exception's what() contains `text`.
template <class E, class F, class... M>
bool ThrowsWith(Handle t, const F& f, std::string_view text, const M&... msgAndArgs) {
  static_assert(detail::kExceptionType<E>,
                "ThrowsWith<E>: E is the type a handler catches, without reference or "
                "cv-qualifiers");
  static_assert(
      requires(const E& x) { std::string(x.what()); },
      "ThrowsWith<E>: E has no what() whose text could contain the text");
  return t.Counted(detail::ThrowsWith(t, PanicTestFunc(f), {typeid(E), &detail::catches<E>}, text,
                                      detail::Msg<M...>(msgAndArgs...)));
}

// Strict equality: same type and deeply equal contents. The absent value equals only itself.
bool ObjectsAreEqual(const dyn::Value& expected, const dyn::Value& actual);
// ObjectsAreEqual, or deeply equal once `expected` is converted to the type of `actual`.
bool ObjectsAreEqualValues(const dyn::Value& expected, const dyn::Value& actual);

// The assertions over values. Each views its operands in place and calls assert::detail.
#define ASSERT_DETAIL_M detail::Msg<M...>(msgAndArgs...)
#define ASSERT_DETAIL_V(x) detail::view(x)

// Equality and type.
//
// Operands that C++ compares exactly as ObjectsAreEqual does (numbers of one type, texts) are
// compared in Equal itself, which is small enough for an optimizing compiler to inline where the
// call is written: a passing Equal on them then neither calls a function nor forms its handle.
// The rest is out of line. (Forcing the inlining saves one instruction per passing call and costs
// a file of a thousand assertions several megabytes of compiler memory, so it is left to the
// compiler.)
namespace detail {
template <class E, class A, class... M>
[[gnu::noinline]] bool equalOutOfLine(Handle t, const E& expected, const A& actual,
                                      const M&... msgAndArgs) {
  return t.Counted(
      detail::Equal(t, ASSERT_DETAIL_V(expected), ASSERT_DETAIL_V(actual), ASSERT_DETAIL_M));
}
}  // namespace detail
template <class E, class A, class... M>
inline bool Equal(Handle t, const E& expected, const A& actual, const M&... msgAndArgs) {
  if constexpr (!(detail::kViewable<E> && detail::kViewable<A> && (detail::kViewable<M> && ...))) {
    // The one compile error that names the operand's type without a dynamic type.
    detail::view(expected);
    detail::view(actual);
    (detail::view(msgAndArgs), ...);
    return false;
  } else {
    if constexpr (detail::kEqualInPlace<E, A>) {
      if (detail::equalInPlace(expected, actual)) return t.Counted(true);
    }
    return detail::equalOutOfLine(t, expected, actual, msgAndArgs...);
  }
}
template <class E, class A, class... M>
bool EqualValues(Handle t, const E& expected, const A& actual, const M&... msgAndArgs) {
  return t.Counted(
      detail::EqualValues(t, ASSERT_DETAIL_V(expected), ASSERT_DETAIL_V(actual), ASSERT_DETAIL_M));
}
template <class E, class A, class... M>
bool Exactly(Handle t, const E& expected, const A& actual, const M&... msgAndArgs) {
  return t.Counted(
      detail::Exactly(t, ASSERT_DETAIL_V(expected), ASSERT_DETAIL_V(actual), ASSERT_DETAIL_M));
}
template <class E, class A, class... M>
bool NotEqual(Handle t, const E& expected, const A& actual, const M&... msgAndArgs) {
  return t.Counted(
      detail::NotEqual(t, ASSERT_DETAIL_V(expected), ASSERT_DETAIL_V(actual), ASSERT_DETAIL_M));
}
template <class E, class O, class... M>
bool IsType(Handle t, const E& expectedType, const O& object, const M&... msgAndArgs) {
  return t.Counted(
      detail::IsType(t, ASSERT_DETAIL_V(expectedType), ASSERT_DETAIL_V(object), ASSERT_DETAIL_M));
}
// `interfaceObject` names an interface by its type's element type, conventionally a null pointer
// to the interface (static_cast<Shape*>(nullptr)).
template <class I, class O, class... M>
bool Implements(Handle t, const I& interfaceObject, const O& object, const M&... msgAndArgs) {
  return t.Counted(detail::Implements(t, ASSERT_DETAIL_V(interfaceObject), ASSERT_DETAIL_V(object),
                                      ASSERT_DETAIL_M));
}

// Ordering: e1 and e2 are of one type of an ordered kind (signed or unsigned integers, floats,
// texts, which compare byte-wise), and NaN is ordered against nothing; otherwise the assertion
// fails and says why. Positive and Negative: the sign of one integer or float (0 has neither).
template <class E1, class E2, class... M>
bool Greater(Handle t, const E1& e1, const E2& e2, const M&... msgAndArgs) {
  return t.Counted(detail::Greater(t, ASSERT_DETAIL_V(e1), ASSERT_DETAIL_V(e2), ASSERT_DETAIL_M));
}
template <class E1, class E2, class... M>
bool GreaterOrEqual(Handle t, const E1& e1, const E2& e2, const M&... msgAndArgs) {
  return t.Counted(
      detail::GreaterOrEqual(t, ASSERT_DETAIL_V(e1), ASSERT_DETAIL_V(e2), ASSERT_DETAIL_M));
}
template <class E1, class E2, class... M>
bool Less(Handle t, const E1& e1, const E2& e2, const M&... msgAndArgs) {
  return t.Counted(detail::Less(t, ASSERT_DETAIL_V(e1), ASSERT_DETAIL_V(e2), ASSERT_DETAIL_M));
}
template <class E1, class E2, class... M>
bool LessOrEqual(Handle t, const E1& e1, const E2& e2, const M&... msgAndArgs) {
  return t.Counted(
      detail::LessOrEqual(t, ASSERT_DETAIL_V(e1), ASSERT_DETAIL_V(e2), ASSERT_DETAIL_M));
}
template <class E, class... M>
bool Positive(Handle t, const E& e, const M&... msgAndArgs) {
  return t.Counted(detail::Positive(t, ASSERT_DETAIL_V(e), ASSERT_DETAIL_M));
}
template <class E, class... M>
bool Negative(Handle t, const E& e, const M&... msgAndArgs) {
  return t.Counted(detail::Negative(t, ASSERT_DETAIL_V(e), ASSERT_DETAIL_M));
}

// Nil, emptiness, length, truth, zero.
template <class O, class... M>
bool NotNil(Handle t, const O& object, const M&... msgAndArgs) {
  return t.Counted(detail::NotNil(t, ASSERT_DETAIL_V(object), ASSERT_DETAIL_M));
}
template <class O, class... M>
bool Nil(Handle t, const O& object, const M&... msgAndArgs) {
  return t.Counted(detail::Nil(t, ASSERT_DETAIL_V(object), ASSERT_DETAIL_M));
}

// Pointer identity: Same holds when `expected` and `actual` are pointers (T*, std::unique_ptr,
// std::shared_ptr, std::weak_ptr) of one type that hold one address, so point to the same object
// (two null pointers of one type count); NotSame when they are pointers that do not. Operands
// that are not both pointers fail either. A failure shows each pointer with its type and address,
// followed by its target where the target is a value the package can print.
template <class E, class A, class... M>
bool Same(Handle t, const E& expected, const A& actual, const M&... msgAndArgs) {
  return t.Counted(
      detail::Same(t, ASSERT_DETAIL_V(expected), ASSERT_DETAIL_V(actual), ASSERT_DETAIL_M));
}
template <class E, class A, class... M>
bool NotSame(Handle t, const E& expected, const A& actual, const M&... msgAndArgs) {
  return t.Counted(
      detail::NotSame(t, ASSERT_DETAIL_V(expected), ASSERT_DETAIL_V(actual), ASSERT_DETAIL_M));
}

template <class O, class... M>
bool Empty(Handle t, const O& object, const M&... msgAndArgs) {
  return t.Counted(detail::Empty(t, ASSERT_DETAIL_V(object), ASSERT_DETAIL_M));
}
template <class O, class... M>
bool NotEmpty(Handle t, const O& object, const M&... msgAndArgs) {
  return t.Counted(detail::NotEmpty(t, ASSERT_DETAIL_V(object), ASSERT_DETAIL_M));
}
template <class O, class... M>
bool Len(Handle t, const O& object, int length, const M&... msgAndArgs) {
  return t.Counted(detail::Len(t, ASSERT_DETAIL_V(object), length, ASSERT_DETAIL_M));
}
template <class... M>
bool True(Handle t, bool value, const M&... msgAndArgs) {
  return t.Counted(value || detail::True(t, value, ASSERT_DETAIL_M));
}
template <class... M>
bool False(Handle t, bool value, const M&... msgAndArgs) {
  return t.Counted(!value || detail::False(t, value, ASSERT_DETAIL_M));
}
template <class I, class... M>
bool Zero(Handle t, const I& i, const M&... msgAndArgs) {
  return t.Counted(detail::Zero(t, ASSERT_DETAIL_V(i), ASSERT_DETAIL_M));
}
template <class I, class... M>
bool NotZero(Handle t, const I& i, const M&... msgAndArgs) {
  return t.Counted(detail::NotZero(t, ASSERT_DETAIL_V(i), ASSERT_DETAIL_M));
}

// Containment: a substring of a text, a key of a map, an element of an array or slice.
template <class S, class C, class... M>
bool Contains(Handle t, const S& s, const C& contains, const M&... msgAndArgs) {
  return t.Counted(
      detail::Contains(t, ASSERT_DETAIL_V(s), ASSERT_DETAIL_V(contains), ASSERT_DETAIL_M));
}
template <class S, class C, class... M>
bool NotContains(Handle t, const S& s, const C& contains, const M&... msgAndArgs) {
  return t.Counted(
      detail::NotContains(t, ASSERT_DETAIL_V(s), ASSERT_DETAIL_V(contains), ASSERT_DETAIL_M));
}

// Errors: the absent value, and an error whose content is a nil reference, are no error.
template <class E, class... M>
bool NoError(Handle t, const E& err, const M&... msgAndArgs) {
  return t.Counted(detail::NoError(t, ASSERT_DETAIL_V(err), ASSERT_DETAIL_M));
}
template <class E, class... M>
bool Error(Handle t, const E& err, const M&... msgAndArgs) {
  return t.Counted(detail::Error(t, ASSERT_DETAIL_V(err), ASSERT_DETAIL_M));
}
template <class E, class... M>
bool EqualError(Handle t, const E& theError, std::string_view errString, const M&... msgAndArgs) {
  return t.Counted(detail::EqualError(t, ASSERT_DETAIL_V(theError), errString, ASSERT_DETAIL_M));
}

// Tolerance and time. Numbers are compared as 64-bit floats; the operands must be one of the
// eleven integer and float types (not uint, uintptr, complex or named numeric types).
template <class E, class A, class... M>
bool WithinDuration(Handle t, const E& expected, const A& actual, dyn::Duration delta,
                    const M&... msgAndArgs) {
  return t.Counted(detail::WithinDuration(t, ASSERT_DETAIL_V(expected), ASSERT_DETAIL_V(actual),
                                          delta, ASSERT_DETAIL_M));
}
template <class E, class A, class... M>
bool InDelta(Handle t, const E& expected, const A& actual, double delta, const M&... msgAndArgs) {
  return t.Counted(detail::InDelta(t, ASSERT_DETAIL_V(expected), ASSERT_DETAIL_V(actual), delta,
                                   ASSERT_DETAIL_M));
}
template <class E, class A, class... M>
bool InDeltaSlice(Handle t, const E& expected, const A& actual, double delta,
                  const M&... msgAndArgs) {
  return t.Counted(detail::InDeltaSlice(t, ASSERT_DETAIL_V(expected), ASSERT_DETAIL_V(actual),
                                        delta, ASSERT_DETAIL_M));
}
template <class E, class A, class... M>
bool InEpsilon(Handle t, const E& expected, const A& actual, double epsilon,
               const M&... msgAndArgs) {
  return t.Counted(detail::InEpsilon(t, ASSERT_DETAIL_V(expected), ASSERT_DETAIL_V(actual), epsilon,
                                     ASSERT_DETAIL_M));
}
template <class E, class A, class... M>
bool InEpsilonSlice(Handle t, const E& expected, const A& actual, double delta,
                    const M&... msgAndArgs) {
  return t.Counted(detail::InEpsilonSlice(t, ASSERT_DETAIL_V(expected), ASSERT_DETAIL_V(actual),
                                          delta, ASSERT_DETAIL_M));
}

// Patterns: `rx` is a compiled dyn::Regexp or any value whose default text form is the pattern
// (RE2 syntax); `str` any value, searched in its default text form. The search is unanchored. A
// pattern that does not compile is reported as a failure naming the engine's error.
template <class R, class S, class... M>
bool Regexp(Handle t, const R& rx, const S& str, const M&... msgAndArgs) {
  return t.Counted(detail::Regexp(t, ASSERT_DETAIL_V(rx), ASSERT_DETAIL_V(str), ASSERT_DETAIL_M));
}
template <class R, class S, class... M>
bool NotRegexp(Handle t, const R& rx, const S& str, const M&... msgAndArgs) {
  return t.Counted(
      detail::NotRegexp(t, ASSERT_DETAIL_V(rx), ASSERT_DETAIL_V(str), ASSERT_DETAIL_M));
}

// Holds when both texts are valid JSON (dyn/json.h) and describe the same value: white space and
// the order of object members do not matter, the order of array elements does, numbers compare
// as float64. The parsed values are compared by Equal, whose report shows them.
template <class... M>
bool JSONEq(Handle t, std::string_view expected, std::string_view actual, const M&... msgAndArgs) {
  return t.Counted(detail::JSONEq(t, expected, actual, ASSERT_DETAIL_M));
}

#undef ASSERT_DETAIL_M
#undef ASSERT_DETAIL_V

}  // namespace assert
