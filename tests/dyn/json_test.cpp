/*
 * Runs dyn::ParseJSON over valid and broken texts and checks both halves of its result, the value
 * and the error. Texts that must parse mostly go through parsed(), and the trees they give are
 * judged by their printed form, by accessors or by dyn::DeepEqual. Texts that must fail go to
 * ParseJSON directly, so that the exact message can be compared. nested() builds the texts for the
 * depth limit. The tests share no state and can run in any order.
 */
#include "dyn/json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dyn/dyn.h"

namespace {

using namespace std::string_literals;

// A parse failure is recorded with EXPECT, since a gtest ASSERT cannot be used in a function that
// returns a value. The caller therefore carries on with whatever value came back.
dyn::Value parsed(std::string_view text) {
  auto [v, err] = dyn::ParseJSON(text);
  EXPECT_FALSE(err) << text << ": " << err.Message();
  return v;
}

// Repeats open and close as they stand, without mirroring them: nested(2, "[", "1", "]") gives
// [[1]]. A unit that opens two containers needs its close already in reverse order, as in "[{"
// with "}]". Depth 0 gives inner alone.
std::string nested(int depth, std::string_view open, std::string_view inner,
                   std::string_view close) {
  std::string s;
  for (int i = 0; i < depth; i++) s += open;
  s += inner;
  for (int i = 0; i < depth; i++) s += close;
  return s;
}

TEST(ParseJSON, BuildsMapsSlicesFloatsTextsAndBools) {
  dyn::Value v = parsed(
      " {\"a\": [1, -2.5, \"x\", true, false, null, {}], \"b\": {\"c\": \"\\u00e9\\n\"}}\r\n");
  EXPECT_EQ(dyn::Sprintf("%T", v), "map[string]interface {}");
  dyn::Value a = v.MapIndex(dyn::Value("a")).Content();
  EXPECT_EQ(dyn::Sprintf("%T", a), "[]interface {}");
  EXPECT_EQ(a.Len(), 7);
  // No spare room is left behind the seven elements, so capacity equals length.
  EXPECT_EQ(a.Cap(), 7);
  EXPECT_EQ(dyn::Sprintf("%T %T %T %T %T", a.Index(0).Content(), a.Index(1).Content(),
                         a.Index(2).Content(), a.Index(3).Content(), a.Index(6).Content()),
            "float64 float64 string bool map[string]interface {}");
  EXPECT_FALSE(a.Index(5).Content().IsValid());  // null is the absent value
  EXPECT_EQ(dyn::Sprintf("%v", v), "map[a:[1 -2.5 x true false <nil> map[]] b:map[c:\xC3\xA9\n]]");
}

TEST(ParseJSON, TheTopLevelMayBeAnyValue) {
  EXPECT_EQ(dyn::Sprintf("%#v", parsed("\"hi\"")), "\"hi\"");
  EXPECT_EQ(dyn::Sprintf("%#v", parsed(" 7 ")), "7");
  // The printed 7 would look the same for an int, so the type is checked separately.
  EXPECT_EQ(dyn::Sprintf("%T", parsed(" 7 ")), "float64");
  EXPECT_FALSE(parsed("null").IsValid());
  EXPECT_EQ(dyn::Sprintf("%#v", parsed("[]")), "[]interface {}{}");
}

TEST(ParseJSON, EveryNumberIsTheNearestFloat64) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // 9007199254740993 lies halfway between two floats, and the tie goes to the even one,
  // 9007199254740992. The two false rows guard against a comparison that is too loose: 0.1 and
  // 0.10000000000000002 are neighbouring floats.
  const Case cases[] = {
      {"1", "1.0", true},
      {"1", "1e0", true},
      {"100", "1E2", true},
      {"9007199254740993", "9007199254740992", true},  // beyond 2^53, the same float
      {"18446744073709551615", "18446744073709551616", true},
      {"123456789012345678901234567890", "1.2345678901234568e29", true},  // beyond 2^64
      {"-9223372036854775808", "-9.223372036854775808e18", true},
      {"1", "2", false},
      {"0.1", "0.10000000000000002", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dyn::DeepEqual(parsed(c.a), parsed(c.b)), c.equal) << c.a << " vs " << c.b;
  }
  // Too small for even a subnormal float64, this rounds to zero without an error, whereas 1e400 is
  // refused as out of range.
  EXPECT_EQ(parsed("1e-400").Float(), 0.0);
}

TEST(ParseJSON, ObjectsIgnoreMemberOrderArraysKeepIt) {
  EXPECT_TRUE(dyn::DeepEqual(parsed("{\"a\":1,\"b\":[1,2]}"), parsed("{\"b\":[1,2],\"a\":1}")));
  EXPECT_FALSE(dyn::DeepEqual(parsed("[1,2]"), parsed("[2,1]")));
  EXPECT_FALSE(dyn::DeepEqual(parsed("{\"a\":\"1\"}"), parsed("{\"a\":1}")));
  // A key given twice keeps its last value.
  EXPECT_TRUE(dyn::DeepEqual(parsed("{\"a\":1,\"a\":2}"), parsed("{\"a\":2}")));
}

// The text is a std::string because some rows contain a NUL byte, where a const char* would end
// early.
struct Invalid {
  std::string text;
  std::string description;
};

// Offsets count bytes from 0, and an unexpected end reports the text's length. A bad first
// character at the top level gets no offset, even after white space. An unpaired surrogate is
// placed at its backslash and an out-of-range number at its first character, so [-1e400] reports
// 1.
TEST(ParseJSON, DescribesTheFaultItsCharacterAndOffset) {
  const Invalid cases[] = {
      {"Not JSON", "invalid character 'N' looking for beginning of value"},
      {"  ]", "invalid character ']' looking for beginning of value"},
      // A byte order mark is no white space, and a cut-short one no character.
      {"\xEF\xBB\xBF{}", "invalid character '\\ufeff' looking for beginning of value"},
      {"\xEF\xBB\xBF", "invalid character '\\ufeff' looking for beginning of value"},
      {"\xEF\xBB{}", "invalid character '\\xef' looking for beginning of value"},
      {" \xEF\xBB\xBF{}", "invalid character '\\ufeff' looking for beginning of value"},
      {"[\xEF\xBB\xBF]", "invalid character '\\ufeff' looking for beginning of value at offset 1"},
      {"[1, ]", "invalid character ']' looking for beginning of value at offset 4"},
      {"[1, N]", "invalid character 'N' looking for beginning of value at offset 4"},
      {"", "unexpected end of JSON input at offset 0"},
      {"   ", "unexpected end of JSON input at offset 3"},
      {"[1, 2", "unexpected end of JSON input at offset 5"},
      {"{\"a\": \"b", "unexpected end of JSON input at offset 8"},
      {"tru", "unexpected end of JSON input at offset 3"},
      {"-", "unexpected end of JSON input at offset 1"},
      {"1 x", "invalid character 'x' after top-level value at offset 2"},
      {"{} {}", "invalid character '{' after top-level value at offset 3"},
      {"[1] \"s\"", "invalid character '\"' after top-level value at offset 4"},
      {"2-1", "invalid character '-' after top-level value at offset 1"},
      {"true1", "invalid character '1' after top-level value at offset 4"},
      {"1\0"s, "invalid character '\\x00' after top-level value at offset 1"},
      {"[1 2]", "invalid character '2' after array element at offset 3"},
      {"[\"a\\\"b\" \"c\"]", "invalid character '\"' after array element at offset 8"},
      {"{\"foo\": \"bar\", {\"nested\": \"hash\"}}",
       "invalid character '{' looking for beginning of object key string at offset 15"},
      {"{1: 2}", "invalid character '1' looking for beginning of object key string at offset 1"},
      {"{\"a\" 1}", "invalid character '1' after object key at offset 5"},
      {"{\"a\": 1 \"b\": 2}", "invalid character '\"' after object key:value pair at offset 8"},
      {"[1,\0]"s, "invalid character '\\x00' looking for beginning of value at offset 3"},
      {"tru x", "invalid character ' ' in literal true (expecting 'e') at offset 3"},
      {"[nul]", "invalid character ']' in literal null (expecting 'l') at offset 4"},
      {"fals", "unexpected end of JSON input at offset 4"},
      {"-x", "invalid character 'x' in numeric literal at offset 1"},
      {"1.e5", "invalid character 'e' in numeric literal at offset 2"},
      {"\"a\\qb\"", "invalid character 'q' in string escape code at offset 3"},
      {"\"\\u12G4\"", "invalid character 'G' in string escape code at offset 5"},
      {"\"\\uD800x\"", "unpaired surrogate \\uD800 in string escape code at offset 1"},
      {"\"ab\\uDC00\"", "unpaired surrogate \\uDC00 in string escape code at offset 3"},
      {"\"a\tb\"", "invalid character '\\t' in string literal at offset 2"},
      {"\"a\xff\"", "invalid UTF-8 byte 0xff in string literal at offset 2"},
      {"\"\xC3(\"", "invalid UTF-8 byte 0x28 in string literal at offset 2"},
      {"\xC3\xA9", "invalid character '\xC3\xA9' looking for beginning of value"},
      {"\xff", "invalid character '\\xff' looking for beginning of value"},
      {"1e400", "number 1e400 is out of range for float64 at offset 0"},
      {"[-1e400]", "number -1e400 is out of range for float64 at offset 1"},
  };
  // A row that parses by mistake ends the test, while a wrong message lets the remaining rows run.
  // A failed parse must also hand back no partial value.
  for (const Invalid& c : cases) {
    auto [v, err] = dyn::ParseJSON(c.text);
    ASSERT_TRUE(err) << c.text;
    EXPECT_EQ(err.Message(), c.description) << c.text;
    EXPECT_FALSE(v.IsValid()) << c.text;
  }
}

// The limit is inclusive and counts containers only: kMaxJSONDepth brackets around the scalar 1
// still parse, and one more fails.
TEST(ParseJSON, NestsUpToTheMaxDepthAndNoDeeper) {
  for (auto [open, close] : {std::pair{"[", "]"}, std::pair{"{\"k\":", "}"}}) {
    auto [deepest, okErr] = dyn::ParseJSON(nested(dyn::kMaxJSONDepth, open, "1", close));
    EXPECT_FALSE(okErr) << okErr.Message();
    EXPECT_TRUE(deepest.IsValid());

    auto [tooDeep, err] = dyn::ParseJSON(nested(dyn::kMaxJSONDepth + 1, open, "1", close));
    ASSERT_TRUE(err);
    EXPECT_EQ(err.Message(), "exceeded max depth");
    EXPECT_FALSE(tooDeep.IsValid());
  }
  // Far deeper than any stack would allow, and unfinished.
  auto [v, err] = dyn::ParseJSON(std::string(1000000, '['));
  // The text also lacks its closing brackets, so this message shows that the depth is checked on
  // the way down, before the end of input is reached.
  EXPECT_EQ(err.Message(), "exceeded max depth");
}

TEST(ParseJSON, DeepValuesCompareAndPrintWithinTheStack) {
  // Each repetition opens an array and an object, two levels, hence half the maximum depth.
  std::string text = nested(dyn::kMaxJSONDepth / 2, "[{\"k\":", "null", "}]");
  auto [a, errA] = dyn::ParseJSON(text);
  auto [b, errB] = dyn::ParseJSON(text);
  ASSERT_FALSE(errA);
  ASSERT_FALSE(errB);
  // The trees come from separate parses, so equality has to be found by comparing them down to the
  // innermost null.
  EXPECT_TRUE(dyn::DeepEqual(a, b));
  // Only some output is required, as the point is that printing returns at this depth.
  EXPECT_FALSE(dyn::Sprintf("%v", a).empty());
}

}  // namespace
