// A position in the source: file, line, column and function of the place where it was taken.
//
// dyn::SourceLocation has the members of std::source_location (current(), file_name(), line(),
// column(), function_name()) but is a class of the package's own, of one layout under every
// compiler: std::source_location is missing from some standard libraries under some compilers
// (libstdc++ 12 under clang 14), and a program built by one compiler passes Formats to the
// package built by another. It is made of __builtin_FILE(), __builtin_LINE() and
// __builtin_FUNCTION(), which g++ and clang both have. The column is 0, unknown, where the
// compiler has no __builtin_COLUMN() (g++); the function is its bare name ("TestBody").
//
// SourceLocation::current() used as a default argument records the position of the call that
// relies on that default, not of the declaration. It is constexpr rather than consteval: clang 14
// rejects a consteval call as a default argument.
// A default-constructed SourceLocation is the unknown position: empty file and function names,
// line 0.
#pragma once

namespace dyn {

class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          unsigned line = __builtin_LINE(),
#if __has_builtin(__builtin_COLUMN)
                                          unsigned column = __builtin_COLUMN(),
#else
                                          unsigned column = 0,
#endif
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

}  // namespace dyn
