// For the fuzz build only: clang 14 with libstdc++ 12 has no std::source_location (libstdc++'s
// <source_location> needs __builtin_source_location, which clang 14 lacks). The fuzz build
// force-includes this file when the standard header defines nothing; it declares the class from
// the builtins clang 14 does have, which, in a default argument, name the caller's position.
#pragma once

#include <source_location>  // defines std::source_location where the compiler can

#if !defined(__cpp_lib_source_location)
namespace std {
struct source_location {
  static constexpr source_location current(const char* file = __builtin_FILE(),
                                           const char* function = __builtin_FUNCTION(),
                                           unsigned line = __builtin_LINE(),
                                           unsigned column = __builtin_COLUMN()) noexcept {
    source_location here;
    here.file_ = file;
    here.function_ = function;
    here.line_ = line;
    here.column_ = column;
    return here;
  }
  constexpr source_location() noexcept = default;
  constexpr unsigned line() const noexcept { return line_; }
  constexpr unsigned column() const noexcept { return column_; }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr const char* function_name() const noexcept { return function_; }

 private:
  const char* file_ = "";
  const char* function_ = "";
  unsigned line_ = 0;
  unsigned column_ = 0;
};
}  // namespace std
#endif
