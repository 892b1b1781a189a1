#include "text/paths.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(LastPathElement, CutsAtTheLastSeparator) {
  struct Case {
    std::string_view path, want;
  };
  const Case cases[] = {
      {"/src/app/parse_check.cpp", "parse_check.cpp"},
      {"parse_check.cpp", "parse_check.cpp"},
      {"", ""},
      {"build/", ""},
      {"/", ""},
      {R"(C:\src\app\parse_check.cpp)", "parse_check.cpp"},
      // A '\' is a separator only in a path without '/': on POSIX it may be part of a name.
      {R"(/src/odd\name.cpp)", R"(odd\name.cpp)"},
      {R"(src\app/parse_check.cpp)", "parse_check.cpp"},
  };
  for (const Case& c : cases) EXPECT_EQ(text::LastPathElement(c.path), c.want) << c.path;
}

}  // namespace
