/*
 * Pins the text that strings, code points, floats and integers are turned into. Tables of literals
 * fix the quoting rules and the float formats, edge cases included. Two further float tests use
 * the C library as a reference: snprintf for an explicit precision, strtod and strtof for reading
 * the shortest form back. The tests share no state, so they can run in any order.
 */
#include "text/strconv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

namespace {

// The two expected forms differ just for printable characters outside ASCII, which Quote keeps as
// UTF-8 and QuoteASCII escapes.
struct QuoteCase {
  // A std::string rather than a char pointer, so that an input can hold a NUL byte when its length
  // is given.
  std::string input;
  std::string quoted;
  std::string quotedASCII;
};

TEST(StrconvTest, Quote) {
  const QuoteCase cases[] = {
      {"", R"("")", R"("")"},
      {"Hello, world", R"("Hello, world")", R"("Hello, world")"},
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")", R"("\a\b\f\n\r\t\v")"},
      {"say \"hi\" \\o/", R"("say \"hi\" \\o/")", R"("say \"hi\" \\o/")"},
      {"it's `x`", R"("it's `x`")", R"("it's `x`")"},
      {std::string("\0\x01\x1f", 3), R"("\x00\x01\x1f")", R"("\x00\x01\x1f")"},
      {"\x7f", R"("\u007f")", R"("\u007f")"},
      {"\xc2\x85", R"("\u0085")", R"("\u0085")"},            // NEL, a C1 control
      {"\xc2\xad", R"("\u00ad")", R"("\u00ad")"},            // soft hyphen, format character
      {"\xc2\xa0", R"("\u00a0")", R"("\u00a0")"},            // no-break space
      {"caf\xc3\xa9", "\"caf\xc3\xa9\"", R"("caf\u00e9")"},  // printable letter kept
      {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\"", R"("\U0001f600")"},
      {"\xf4\x8f\xbf\xbf", R"("\U0010ffff")", R"("\U0010ffff")"},
      {"\xef\xbf\xbd", "\"\xef\xbf\xbd\"", R"("\ufffd")"},  // an encoded U+FFFD is printable
      {"a\xff"
       "b",
       R"("a\xffb")", R"("a\xffb")"},
      {"\xe2\x82", R"("\xe2\x82")", R"("\xe2\x82")"},              // truncated
      {"\xed\xa0\x80", R"("\xed\xa0\x80")", R"("\xed\xa0\x80")"},  // surrogate
      {"\xc0\xaf", R"("\xc0\xaf")", R"("\xc0\xaf")"},              // overlong
  };
  for (const QuoteCase& c : cases) {
    EXPECT_EQ(text::Quote(c.input), c.quoted) << testing::PrintToString(c.input);
    EXPECT_EQ(text::QuoteASCII(c.input), c.quotedASCII) << testing::PrintToString(c.input);
  }
}

TEST(StrconvTest, QuoteRune) {
  struct Case {
    char32_t rune;
    std::string quoted;
    std::string quotedASCII;
  };
  // Only the single quote needs a backslash here; the double quote stays bare, the reverse of
  // Quote. A surrogate such as 0xD800 or a value above 0x10FFFF has no encoding and is shown as
  // U+FFFD.
  const Case cases[] = {
      {U'a', "'a'", "'a'"},
      {U'\'', R"('\'')", R"('\'')"},
      {U'"', R"('"')", R"('"')"},
      {U'\\', R"('\\')", R"('\\')"},
      {U'\n', R"('\n')", R"('\n')"},
      {0, R"('\x00')", R"('\x00')"},
      {0x7F, R"('\u007f')", R"('\u007f')"},
      {0xAD, R"('\u00ad')", R"('\u00ad')"},
      {0xE9, "'\xc3\xa9'", R"('\u00e9')"},
      {0x1F600, "'\xf0\x9f\x98\x80'", R"('\U0001f600')"},
      {0x10FFFF, R"('\U0010ffff')", R"('\U0010ffff')"},
      {0xD800, "'\xef\xbf\xbd'", R"('\ufffd')"},
      {0x110000, "'\xef\xbf\xbd'", R"('\ufffd')"},
  };
  for (const Case& c : cases) {
    // C++20 deletes the stream operator of char32_t, so the message prints the number instead.
    EXPECT_EQ(text::QuoteRune(c.rune), c.quoted) << static_cast<uint32_t>(c.rune);
    EXPECT_EQ(text::QuoteRuneASCII(c.rune), c.quotedASCII) << static_cast<uint32_t>(c.rune);
  }
}

TEST(StrconvTest, CanBackquote) {
  // A string passes if it can stand between backquotes unchanged. Tab is the one control character
  // here that does; line breaks, DEL, invalid UTF-8, a byte order mark and the backquote itself do
  // not.
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"plain text", true},
      {"tab\there", true},
      {"caf\xc3\xa9 \xf0\x9f\x98\x80 \"quoted\" 'x' \\", true},
      {"back`quote", false},
      {"line\nbreak", false},
      {"cr\r", false},
      {"del\x7f", false},
      {"bad\xff", false},
      {"bom\xef\xbb\xbf", false},
  };
  for (const auto& [input, ok] : cases) {
    EXPECT_EQ(text::CanBackquote(input), ok) << testing::PrintToString(input);
  }
}

struct FloatCase {
  double value;
  char fmt;
  // Digits after the point for 'e' and 'f', significant digits for 'g'; -1 asks for the shortest
  // text that reads back.
  int prec;
  // With 32 the value is taken as a float: 0.1 to 20 places then gives 0.10000000149011611938.
  int bitSize;
  std::string want;
};

TEST(StrconvTest, FormatFloat) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  // With an explicit precision, 'g' picks its form by comparing the exponent with the precision:
  // 123456 at 3 has exponent 5 and becomes 1.23e+05, while 100 has exponent 2 and stays 100.
  // Precision 0 counts as 1, and trailing zeros are dropped. A tie goes to the even digit, so 2.5
  // at 'f' 0 gives 2. An unknown format letter comes back after a percent sign.
  const FloatCase cases[] = {
      // Shortest %g: exponent form below 1e-4 and from 1e+06.
      {0, 'g', -1, 64, "0"},
      {-0.0, 'g', -1, 64, "-0"},
      {1, 'g', -1, 64, "1"},
      {2.5, 'g', -1, 64, "2.5"},
      {-2.5, 'g', -1, 64, "-2.5"},
      {100, 'g', -1, 64, "100"},
      {123456, 'g', -1, 64, "123456"},
      {999999, 'g', -1, 64, "999999"},
      {1000000, 'g', -1, 64, "1e+06"},
      {1234567, 'g', -1, 64, "1.234567e+06"},
      {123456789.0, 'g', -1, 64, "1.23456789e+08"},
      {1e20, 'g', -1, 64, "1e+20"},
      {1e21, 'g', -1, 64, "1e+21"},
      {1e100, 'g', -1, 64, "1e+100"},
      {0.0001, 'g', -1, 64, "0.0001"},
      {0.00012, 'g', -1, 64, "0.00012"},
      {0.00001, 'g', -1, 64, "1e-05"},
      {1.5e-7, 'g', -1, 64, "1.5e-07"},
      {0.1, 'g', -1, 64, "0.1"},
      {0.1 + 0.2, 'g', -1, 64, "0.30000000000000004"},
      {5e-324, 'g', -1, 64, "5e-324"},
      {1.7976931348623157e308, 'g', -1, 64, "1.7976931348623157e+308"},
      {1e6, 'G', -1, 64, "1E+06"},
      // At 32 bits the digits are the shortest that read back as the float.
      {0.1f, 'g', -1, 32, "0.1"},
      {0.1f, 'g', -1, 64, "0.10000000149011612"},
      {16777216.0f, 'g', -1, 32, "1.6777216e+07"},
      {3.4028234663852886e38, 'g', -1, 32, "3.4028235e+38"},
      {1e-45, 'g', -1, 32, "1e-45"},
      {0.1, 'f', 20, 32, "0.10000000149011611938"},
      // Shortest %e and %f.
      {0, 'e', -1, 64, "0e+00"},
      {3, 'e', -1, 64, "3e+00"},
      {1234.5678, 'e', -1, 64, "1.2345678e+03"},
      {1234.5678, 'E', -1, 64, "1.2345678E+03"},
      {1e-100, 'e', -1, 64, "1e-100"},
      {1e21, 'f', -1, 64, "1000000000000000000000"},
      {0.000001234, 'f', -1, 64, "0.000001234"},
      {-0.0, 'f', -1, 64, "-0"},
      {2.5, 'f', -1, 64, "2.5"},
      // Explicit precision.
      {1234.5678, 'e', 2, 64, "1.23e+03"},
      {1234.5678, 'f', 2, 64, "1234.57"},
      {2.5, 'f', 0, 64, "2"},
      {-0.001, 'f', 2, 64, "-0.00"},
      {1, 'e', 3, 64, "1.000e+00"},
      {0.5, 'g', 0, 64, "0.5"},
      {123456, 'g', 3, 64, "1.23e+05"},
      {100, 'g', 3, 64, "100"},
      {1e-5, 'g', 3, 64, "1e-05"},
      {0.0001234, 'g', 2, 64, "0.00012"},
      {1e7, 'g', 8, 64, "10000000"},
      {2.5, 'g', 10, 64, "2.5"},
      {1234.5678, 'G', 2, 64, "1.2E+03"},
      // Special values look alike in every format.
      {std::nan(""), 'g', -1, 64, "NaN"},
      {inf, 'f', 3, 64, "+Inf"},
      {-inf, 'e', -1, 32, "-Inf"},
      {1.5, 'x', -1, 64, "%x"},
  };
  for (const FloatCase& c : cases) {
    EXPECT_EQ(text::FormatFloat(c.value, c.fmt, c.prec, c.bitSize), c.want)
        << c.value << " " << c.fmt << " " << c.prec << " " << c.bitSize;
  }
}

// With an explicit precision the formats are C's %e, %f and %g.
TEST(StrconvTest, FormatFloatPrecisionMatchesPrintf) {
  // 2.5, 3.5 and 0.125 are exact in binary and so reach true ties when cut; 99999.5 and
  // 999999.9999 can carry into a new digit, which moves the exponent.
  const double values[] = {
      0,    1,       -1,         0.5,    2.5,     3.5,           0.125,
      1e-5, 1.5e-5,  0.0001,     9.995,  99999.5, 1e15,          1e16,
      1e21, 123.456, -987654.3,  1e-300, 5e-324,  6.02214076e23, 1.7976931348623157e308,
      0.1,  2.0 / 3, 999999.9999};
  char buf[512];
  for (double v : values) {
    for (int prec : {0, 1, 2, 3, 6, 10, 17, 25}) {
      for (char fmt : {'e', 'E', 'f', 'g', 'G'}) {
        // Keeps the plain decimal texts short enough for the buffer's purpose: the largest double
        // alone has 309 digits before its point.
        if (fmt == 'f' && std::fabs(v) > 1e30) continue;
        // For 'e' this spells `%.*e`, where the star takes prec from the argument list.
        char printfFormat[] = {'%', '.', '*', fmt, '\0'};
        std::snprintf(buf, sizeof buf, printfFormat, prec, v);
        EXPECT_EQ(text::FormatFloat(v, fmt, prec, 64), buf) << v << " " << fmt << " " << prec;
      }
    }
  }
}

// The shortest form is the fewest digits that read back exactly.
TEST(StrconvTest, FormatFloatShortestReadsBack) {
  // A fixed seed draws the same patterns on each run, so a failure can be repeated.
  std::mt19937_64 gen(42);
  for (int i = 0; i < 20000; ++i) {
    // Random bits, unlike random values from an interval, spread the samples over the whole
    // exponent range, subnormals included.
    uint64_t bits = gen();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    // A NaN is unequal even to itself, so the comparison below could not hold for it.
    if (!std::isfinite(d)) continue;
    for (char fmt : {'e', 'f', 'g'}) {
      if (fmt == 'f' && std::fabs(d) > 1e30) continue;
      std::string s = text::FormatFloat(d, fmt, -1, 64);
      // An assertion that ends the test, so that one broken rule does not print thousands of
      // failures.
      ASSERT_EQ(std::strtod(s.c_str(), nullptr), d) << s;
    }
    float f;
    // The low half of the same draw serves as the float's bits.
    uint32_t fbits = static_cast<uint32_t>(bits);
    std::memcpy(&f, &fbits, sizeof f);
    if (!std::isfinite(f)) continue;
    std::string s = text::FormatFloat(f, 'g', -1, 32);
    // Read back with strtof because the digits are the shortest for a float: 0.1f is written as
    // 0.1, which strtod would turn into a different double.
    ASSERT_EQ(std::strtof(s.c_str(), nullptr), f) << s;
  }
}

TEST(StrconvTest, FormatInt) {
  // Its magnitude, 2^63, does not fit in int64_t, so negating it as a signed value would overflow.
  constexpr int64_t minInt = std::numeric_limits<int64_t>::min();
  EXPECT_EQ(text::FormatInt(0, 10), "0");
  EXPECT_EQ(text::FormatInt(-12, 10), "-12");
  // Negative numbers are a minus sign and the magnitude in the given base, not two's complement
  // digits.
  EXPECT_EQ(text::FormatInt(-255, 16), "-ff");
  EXPECT_EQ(text::FormatInt(-255, 16, true), "-FF");
  EXPECT_EQ(text::FormatInt(35, 36), "z");
  EXPECT_EQ(text::FormatInt(8, 8), "10");
  EXPECT_EQ(text::FormatInt(5, 2), "101");
  EXPECT_EQ(text::FormatInt(minInt, 10), "-9223372036854775808");
  EXPECT_EQ(text::FormatInt(minInt, 2), "-1" + std::string(63, '0'));
  EXPECT_EQ(text::FormatUint(std::numeric_limits<uint64_t>::max(), 10), "18446744073709551615");
  EXPECT_EQ(text::FormatUint(std::numeric_limits<uint64_t>::max(), 16), "ffffffffffffffff");
  EXPECT_EQ(text::FormatUint(0xABCDEF, 16, true), "ABCDEF");
  // 2 and 36 are accepted above; the bases just outside that range throw.
  EXPECT_THROW(text::FormatInt(1, 1), std::invalid_argument);
  EXPECT_THROW(text::FormatUint(1, 37), std::invalid_argument);
}

TEST(StrconvTest, FormatUnicode) {
  // Padded with zeros to four digits and longer where needed; values beyond the last code point
  // are written too, not rejected.
  EXPECT_EQ(text::FormatUnicode(0), "U+0000");
  EXPECT_EQ(text::FormatUnicode(0x41), "U+0041");
  EXPECT_EQ(text::FormatUnicode(0xFFFD), "U+FFFD");
  EXPECT_EQ(text::FormatUnicode(0x1F600), "U+1F600");
  EXPECT_EQ(text::FormatUnicode(std::numeric_limits<uint64_t>::max()), "U+FFFFFFFFFFFFFFFF");
}

}  // namespace
