// A position in the source: file, line, column and function of the place where it was taken.
//
// dyn::SourceLocation is std::source_location wherever the standard library provides it. Where it
// does not (clang 14 over libstdc++ 12: the header needs a builtin that compiler lacks), it is a
// small class of the same shape built on __builtin_FILE(), __builtin_LINE(), __builtin_COLUMN()
// and __builtin_FUNCTION(). Either way, SourceLocation::current() used as a default argument
// records the position of the call that relies on that default, not of the declaration. The
// fallback's current() is constexpr rather than consteval: clang 14 rejects a consteval call as a
// default argument.
// A default-constructed SourceLocation is the unknown position: empty file and function names,
// line 0.
#pragma once

#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace dyn {

#if defined(__cpp_lib_source_location)

using SourceLocation = std::source_location;

#else

class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          unsigned line = __builtin_LINE(),
                                          unsigned column = __builtin_COLUMN(),
                                          const char* function = __builtin_FUNCTION()) noexcept {
    SourceLocation here;
    here.file_ = file;
    here.line_ = line;
    here.column_ = column;
    here.function_ = function;
    return here;
  }

  constexpr SourceLocation() noexcept = default;

  constexpr const char* file_name() const noexcept { return file_; }
  constexpr const char* function_name() const noexcept { return function_; }
  constexpr unsigned line() const noexcept { return line_; }
  constexpr unsigned column() const noexcept { return column_; }

 private:
  const char* file_ = "";
  const char* function_ = "";
  unsigned line_ = 0;
  unsigned column_ = 0;
};

#endif

}  // namespace dyn
