/*
 * Checks text::CountByte on a table of texts, from a view without data to one holding NULs.
 */
#include "text/bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using namespace std::string_literals;

TEST(CountByte, CountsEveryOccurrence) {
  struct Case {
    std::string_view text;
    char c;
    size_t want;
  };
  // The s suffix keeps all 4 bytes; a plain literal would end at the first NUL.
  static const std::string withNul = "a\0b\0"s;
  const Case cases[] = {
      {std::string_view(), '\n', 0},  // no data at all
      {"", '\n', 0},
      {"no break", '\n', 0},
      {"\n", '\n', 1},
      {"a\nb\n\n", '\n', 3},
      {"\nstarts and ends\n", '\n', 2},
      {withNul, '\0', 2},
  };
  for (const Case& c : cases) EXPECT_EQ(text::CountByte(c.text, c.c), c.want) << c.text;
}

}  // namespace
