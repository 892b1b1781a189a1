/*
 * Pins the query codec from both sides: literal tables fix the text Encode writes and the errors
 * ParseQuery and QueryUnescape report, and a round trip feeds Encode's output back to ParseQuery.
 */
#include "http/values.h"

#include <gtest/gtest.h>

namespace {

// A key with an empty value list writes nothing, while an empty string still writes `k=`.
TEST(Encode, WritesKeysInByteOrderWithPlusAndPercentEscapes) {
  const struct {
    http::Values values;
    const char* encoded;
  } cases[] = {
      {{}, ""},
      {{{"name", {"World"}}}, "name=World"},
      // Byte order: upper case before lower case, and a multi-byte key after both.
      {{{"b", {"2"}}, {"B", {"1"}}, {"\xC3\xA9", {"3"}}, {"a", {"x", "y"}}},
       "B=1&a=x&a=y&b=2&%C3%A9=3"},
      {{{"q", {"a b+c&d=e/f?%"}}}, "q=a+b%2Bc%26d%3De%2Ff%3F%25"},
      {{{"safe-_.~", {"AZaz09-_.~"}}}, "safe-_.~=AZaz09-_.~"},
      {{{"k", {"", "\x01\xff"}}}, "k=&k=%01%FF"},
      {{{"empty", {}}}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(http::Encode(c.values), c.encoded);
}

TEST(ParseQuery, ReadsBackWhatEncodeWrites) {
  http::Values v{{"a b", {"1+1=2", ""}}, {"name", {"World"}}, {"\xC3\xA9", {"%"}}};
  auto [back, err] = http::ParseQuery(http::Encode(v));
  EXPECT_FALSE(err);
  EXPECT_EQ(back, v);
}

TEST(ParseQuery, SkipsBadPairsAndReportsTheFirst) {
  // The empty piece between `&&` is no error and `b` gets an empty value; `%zz` comes before
  // `4;5`, so the error names it.
  auto [v, err] = http::ParseQuery("a=1&&b&c=%zz&d=4;5&a=3");
  EXPECT_EQ(v, (http::Values{{"a", {"1", "3"}}, {"b", {""}}}));
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Message(), "invalid URL escape \"%zz\"");
}

TEST(QueryUnescape, RejectsEscapesWithoutTwoHexDigits) {
  // `%%41` fails at its first percent sign, which is followed by `%4`.
  for (const char* bad : {"%", "%4", "a%g1", "%%41"}) {
    auto [s, err] = http::QueryUnescape(bad);
    EXPECT_TRUE(err) << bad;
  }
  EXPECT_EQ(http::QueryUnescape("a+b%20c%2b").first, "a b c+");
}

}  // namespace
