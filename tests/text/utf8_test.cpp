/*
 * Pins the UTF-8 coder and the character classes. Literal tables cover malformed input and class
 * borders, and a sweep over the valid code points ties EncodeRune to DecodeRune. Invalid input
 * gives U+FFFD in both directions.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DecodeCase {
  std::string input;
  char32_t rune;
  // Bytes consumed: 0 for empty input and 1 for an invalid sequence, which tells a failure apart
  // from an encoded U+FFFD, whose size is 3.
  int size;
};

TEST(Utf8Test, DecodeRune) {
  const DecodeCase cases[] = {
      {"", text::RuneError, 0},
      {"a", U'a', 1},
      {std::string("\0x", 2), 0, 1},
      {"\xC3\xA9", 0xE9, 2},
      {"\xE2\x82\xAC", 0x20AC, 3},
      {"\xF0\x9F\x98\x80", 0x1F600, 4},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
      {"\xEF\xBF\xBD", text::RuneError, 3},      // an encoded U+FFFD is valid
      {"\xF4\x90\x80\x80", text::RuneError, 1},  // above U+10FFFF
      {"\xED\xA0\x80", text::RuneError, 1},      // surrogate
      {"\xC0\xAF", text::RuneError, 1},          // overlong
      {"\xE0\x80\xAF", text::RuneError, 1},      // overlong
      {"\xF0\x80\x80\xAF", text::RuneError, 1},  // overlong
      {"\xE2\x82", text::RuneError, 1},          // truncated
      {"\xE2\x28\xA1", text::RuneError, 1},      // bad continuation
      {"\x80", text::RuneError, 1},
      {"\xFF", text::RuneError, 1},
  };
  for (const DecodeCase& c : cases) {
    text::DecodedRune got = text::DecodeRune(c.input);
    EXPECT_EQ(got.rune, c.rune) << testing::PrintToString(c.input);
    EXPECT_EQ(got.size, c.size) << testing::PrintToString(c.input);
  }
}

TEST(Utf8Test, EveryScalarValueRoundTrips) {
  for (char32_t r = 0; r <= text::MaxRune; ++r) {
    // Surrogates lie inside the range but have no encoding; EncodeRune would write U+FFFD and the
    // comparison would fail.
    if (!text::ValidRune(r)) continue;
    std::string s;
    text::EncodeRune(s, r);
    text::DecodedRune got = text::DecodeRune(s);
    ASSERT_EQ(got.rune, r);
    ASSERT_EQ(got.size, static_cast<int>(s.size()));
    // The length steps up at 0x80, 0x800 and 0x10000: 0x7FF takes two bytes, 0x800 three.
    ASSERT_EQ(got.size, r < 0x80 ? 1 : r < 0x800 ? 2 : r < 0x10000 ? 3 : 4);
  }
}

TEST(Utf8Test, EncodeInvalidCodePointGivesReplacement) {
  for (char32_t r :
       {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
    // The leading x shows that EncodeRune appends and keeps what the string already holds.
    std::string s = "x";
    text::EncodeRune(s, r);
    EXPECT_EQ(s, "x\xEF\xBF\xBD") << static_cast<uint32_t>(r);
  }
}

TEST(Utf8Test, ValidAndCount) {
  struct Case {
    std::string input;
    bool valid;
    int count;
  };
  // Counting goes on past invalid bytes, one for each: a, FF, b makes 3, and the three bytes of an
  // encoded surrogate make 3 as well.
  const Case cases[] = {
      {"", true, 0},
      {"hello", true, 5},
      {"h\xC3\xA9llo \xF0\x9F\x98\x80", true, 7},
      {"a\xFF"
       "b",
       false, 3},
      {"\xE2\x82", false, 2},  // each byte of a truncated sequence counts once
      {"\xED\xA0\x80", false, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::ValidUTF8(c.input), c.valid) << testing::PrintToString(c.input);
    EXPECT_EQ(text::RuneCount(c.input), c.count) << testing::PrintToString(c.input);
  }
}

TEST(Utf8Test, IsPrint) {
  // Among the spaces only U+0020 prints. The combining mark 0x300 does too, while private use,
  // unassigned and invalid code points do not.
  const std::pair<char32_t, bool> cases[] = {
      {U'a', true},    {U'~', true},    {U' ', true},      {U'\t', false},  {0x00, false},
      {0x7F, false},   {0x85, false},   {0xA0, false},     {0xAD, false},   {0xE9, true},
      {0x300, true},   {0x2028, false}, {0x3000, false},   {0xFEFF, false}, {0xFFFD, true},
      {0x1F600, true}, {0xE000, false}, {0x10FFFF, false}, {0xD800, false}, {0x110000, false},
  };
  for (auto [r, printable] : cases) {
    EXPECT_EQ(text::IsPrint(r), printable) << std::hex << static_cast<uint32_t>(r);
  }
}

TEST(Utf8Test, IsLower) {
  // Being lower case depends on the character's category, not on having an upper-case partner: the
  // mathematical italic a, 0x1D44E, counts, but the small Roman numeral 0x2170 is a number and
  // does not.
  const std::pair<char32_t, bool> cases[] = {
      {U'a', true},      {U'z', true},    {U'A', false},  {U'1', false},
      {U'_', false},     {0xE9, true},    {0xDF, true},   {0x3C9, true},
      {0x1D44E, true},   {0x2170, false}, {0x1C5, false},  // titlecase
      {0x110000, false},
  };
  for (auto [r, lower] : cases) {
    EXPECT_EQ(text::IsLower(r), lower) << std::hex << static_cast<uint32_t>(r);
  }
}

}  // namespace
