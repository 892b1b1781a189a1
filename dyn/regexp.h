// Compiled regular expressions in the RE2 syntax, searched over UTF-8 text.
//
// A Regexp is a shared handle to an immutable compiled pattern: copying it is cheap and copies
// may be used from any thread at once. As a dynamic value it is a pointer of type
// *regexp.Regexp, whose target is a struct regexp.Regexp with one visible field, `expr` (the
// source text), and the method String() (also the source text), so %v prints the pattern. A
// default-constructed Regexp is the nil *regexp.Regexp.
//
//   auto [re, err] = dyn::Regexp::Compile("^ab+c");
//   if (err) ...;  // err.Message(): "error parsing regexp: missing closing ]: `[`" and the like
//   re.MatchString("xabbc");  // unanchored: false here only because of ^
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "dyn/error.h"
#include "dyn/value.h"

namespace dyn {

namespace detail {
namespace regexp_pkg {
struct Regexp;  // the target of a *regexp.Regexp (regexp.cpp)
}
struct RegexpAccess;
const Rep* RegexpRep();
}  // namespace detail

class Regexp {
 public:
  // The nil pattern: MatchString and String on it panic with the run-time nil dereference error.
  Regexp() = default;

  // Compiles `pattern`. On failure the pattern is nil and the error's text names the fault and
  // the part of the pattern where it was found: "error parsing regexp: <what>: `<where>`".
  static std::pair<Regexp, Error> Compile(std::string_view pattern);
  // As Compile, but a pattern that does not compile panics with the compile error as the value.
  static Regexp MustCompile(std::string_view pattern);

  // Whether the pattern matches anywhere in `s` (an unanchored, leftmost search).
  bool MatchString(std::string_view s) const;
  // The source text the pattern was compiled from.
  const std::string& String() const;

  bool IsNil() const { return object_ == nullptr; }

 private:
  friend struct detail::RegexpAccess;
  std::shared_ptr<const detail::regexp_pkg::Regexp> object_;
};

// The pattern a dynamic value holds: nullopt when the value (or the content of an interface
// value) is not a *regexp.Regexp, a nil Regexp for a nil *regexp.Regexp.
std::optional<Regexp> AsRegexp(const Value& v);

namespace detail {
// A Regexp is stored as itself; its rep gives it the pointer kind and the type *regexp.Regexp.
struct RegexpMapping {
  static constexpr bool kMapped = true;
  using Stored = Regexp;
  static const Rep* rep() { return RegexpRep(); }
};
RegexpMapping dynRow(RowKey<Regexp>);  // the table's row (mapping.h says how it is found)
}  // namespace detail

}  // namespace dyn
