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

#include "dyn/source_location.h"
#include "dyn/value.h"

namespace dyn {

// A format text together with the place in the source where it was written: converting a string
// to Format at a call site records that call site.
struct Format {
  std::string_view text;
  SourceLocation where;

  Format(const char* t, SourceLocation w = SourceLocation::current())  // NOLINT
      : text(t ? t : ""), where(w) {}
  Format(std::string_view t, SourceLocation w = SourceLocation::current())  // NOLINT
      : text(t), where(w) {}
  Format(const std::string& t, SourceLocation w = SourceLocation::current())  // NOLINT
      : text(t), where(w) {}
};

namespace detail {
// The variadic forms below hand their borrowed arguments over without building a vector.
std::string SprintfArgs(std::string_view format, std::span<const Value> args);
std::string SprintArgs(std::span<const Value> args);
std::string SprintSpacedArgs(std::span<const Value> args);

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

std::string Sprintf(std::string_view format, const std::vector<Value>& args);
template <class... A>
std::string Sprintf(std::string_view format, const A&... args) {
  const std::array<Value, sizeof...(A)> values{detail::FormatArg(args)...};
  return detail::SprintfArgs(format, values);
}

// The default forms of the arguments, with a blank between two operands when neither of them is
// a string.
std::string Sprint(const std::vector<Value>& args);
template <class... A>
std::string Sprint(const A&... args) {
  const std::array<Value, sizeof...(A)> values{detail::FormatArg(args)...};
  return detail::SprintArgs(values);
}

// The default forms of the arguments, always separated by one blank; no line break at the end.
std::string SprintSpaced(const std::vector<Value>& args);
template <class... A>
std::string SprintSpaced(const A&... args) {
  const std::array<Value, sizeof...(A)> values{detail::FormatArg(args)...};
  return detail::SprintSpacedArgs(values);
}

}  // namespace dyn
