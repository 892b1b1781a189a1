// printf-style formatting over dynamic values.
//
// Verbs: %v %+v %#v %T %s %q %d %x %X %o %b %c %U %e %E %f %g %G %t %p %%, flags + - # 0 space,
// width and precision (also *). Faults never throw: %!s(int=5) for a wrong verb, %!s(<nil>) for
// the absent value, %!d(MISSING), %!(EXTRA int=5). A value whose type has Error() (checked first)
// or String() prints through it under %v %s %q %x %X; a panic inside prints
// %!v(PANIC=String method: boom). Map entries print sorted by key.
#pragma once

#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "dyn/value.h"

namespace dyn {

// A format text together with the place in the source where it was written: converting a string
// to Format at a call site records that call site.
struct Format {
  std::string_view text;
  std::source_location where;

  Format(const char* t, std::source_location w = std::source_location::current())  // NOLINT
      : text(t ? t : ""), where(w) {}
  Format(std::string_view t, std::source_location w = std::source_location::current())  // NOLINT
      : text(t), where(w) {}
  Format(const std::string& t, std::source_location w = std::source_location::current())  // NOLINT
      : text(t), where(w) {}
};

std::string Sprintf(std::string_view format, const std::vector<Value>& args);
template <class... A>
std::string Sprintf(std::string_view format, const A&... args) {
  return Sprintf(format, std::vector<Value>{Value::Borrow(args)...});
}

// The default forms of the arguments, joined by one blank.
std::string Sprint(const std::vector<Value>& args);
template <class... A>
std::string Sprint(const A&... args) {
  return Sprint(std::vector<Value>{Value::Borrow(args)...});
}

}  // namespace dyn
