// printf-style formatting over dynamic values.
//
// Verbs: %v %+v %#v %T %s %q %d %x %X %o %O %b %c %U %e %E %f %F %g %G %t %p %%, flags + - # 0
// space, width and precision (also *, taken from an int argument), explicit argument indexes
// ("%[2]d"). Faults never throw: %!s(int=5) for a wrong verb, %!s(<nil>) for the absent value,
// %!d(MISSING), %!d(BADINDEX), %!(EXTRA int=5, string=x), %!(NOVERB), %!(BADWIDTH), %!(BADPREC).
// A value whose type has Error() (checked first) or String() prints through it under %v %s %q %x
// %X (and GoString() under %#v); a panic inside prints %!v(PANIC=String method: boom), or "<nil>"
// when the receiver is a nil pointer. Methods are looked up in the method set of the value's own
// type, so a value-typed element or field does not reach pointer-receiver methods, and values
// reached through fields whose names are not exported never print through their methods.
//
// Default forms: "[1 2 3]" for lists, "map[a:1 b:2]" with entries sorted by key, "{g h}" for
// structs ("{Name:g Value:h}" under %+v), "&{g h}" for a pointer to a struct, array, slice or map
// given as an argument itself, the address for other pointers, channels and functions. %#v prints
// the source form: "[]int{1, 2}", "assert.A{Name:\"g\"}", "(*int)(0xc000012345)", "(func())(nil)".
//
// A list or map that holds itself through dynamic values prints "<...>" where it meets itself
// again, and nesting deeper than a fixed limit prints "<...>" too, so every value prints in
// bounded time and stack.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "dyn/internal/shared.h"
#include "dyn/source_location.h"
#include "dyn/value.h"

namespace dyn {

// A format text together with the place in the source where it was written: converting a string
// to Format at a call site records that call site.
//
// Built from a literal, a const char* or a std::string_view, it views the text, which must outlive
// it; from a std::string lvalue too. From a std::string temporary it keeps the text itself, so that
// `Format f = prefix + "%v";` does not dangle; only that form allocates.
struct Format {
  std::string_view text;
  SourceLocation where;

  Format(const char* t, SourceLocation w = SourceLocation::current())  // NOLINT
      : text(t ? t : ""), where(w) {}
  Format(std::string_view t, SourceLocation w = SourceLocation::current())  // NOLINT
      : text(t), where(w) {}
  Format(const std::string& t, SourceLocation w = SourceLocation::current())  // NOLINT
      : text(t), where(w) {}
  // Out of line (format.cpp): an inline body would compile the making of shared text in every
  // file that includes this.
  Format(std::string&& t, SourceLocation w = SourceLocation::current());  // NOLINT

 private:
  detail::Shared<const std::string> owned_;  // shared, so copies keep `text` valid
};

namespace detail {
// An argument as a borrowed value; nullptr is the absent value.
template <class T>
Value FormatArg(const T& x) {
  if constexpr (std::is_same_v<T, std::nullptr_t>) {
    return Value();
  } else {
    return Value::Borrow(x);
  }
}
}  // namespace detail

// The formatting functions take their arguments either one by one (variadic: each argument, of
// any mapped C++ type, is one operand) or as a list handed on whole: a std::span<const Value>, or
// a const std::vector<Value> lvalue such as the `args` that TestingT::Errorf receives. A vector
// that is a temporary or modifiable is one operand like any other, a []interface {}:
// Sprintf("%v", std::vector<Value>{1, 2}) prints "[1 2]". Only a const vector lvalue is taken as
// the list (overload resolution prefers the list form when the variadic form is no better); to
// print such a vector as one operand, wrap it: Sprintf("%v", Value(args)).
std::string Sprintf(std::string_view format, std::span<const Value> args);
// Sprintf's text appended to `out`: a caller that reserves room first (for what it goes on to
// do with the text) has the text written there with no copy.
void AppendSprintf(std::string& out, std::string_view format, std::span<const Value> args);
// The list forms are out of line (format_lists.cpp): inline, they would compile
// std::vector<Value>'s members in every file that includes this header.
std::string Sprintf(std::string_view format, const std::vector<Value>& args);
template <class... A>
std::string Sprintf(std::string_view format, A&&... args) {
  const std::array<Value, sizeof...(A)> values{detail::FormatArg(args)...};
  return Sprintf(format, std::span<const Value>(values));
}

// The default forms of the operands, with a blank between two operands when neither of them is
// a string.
std::string Sprint(std::span<const Value> args);
std::string Sprint(const std::vector<Value>& args);
template <class... A>
std::string Sprint(A&&... args) {
  const std::array<Value, sizeof...(A)> values{detail::FormatArg(args)...};
  return Sprint(std::span<const Value>(values));
}

// The default forms of the operands, always separated by one blank; no line break at the end.
std::string SprintSpaced(std::span<const Value> args);
std::string SprintSpaced(const std::vector<Value>& args);
template <class... A>
std::string SprintSpaced(A&&... args) {
  const std::array<Value, sizeof...(A)> values{detail::FormatArg(args)...};
  return SprintSpaced(std::span<const Value>(values));
}

}  // namespace dyn
