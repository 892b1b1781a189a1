/*
 * Checks the text that dyn::Sprintf, Sprint and SprintSpaced build from values of many kinds,
 * mostly against exact strings. The structs in fmttest are samples, registered through the DYN_
 * macros, whose registered names show up in %T and %#v and whose methods return, panic or throw in
 * known ways. Most tests gather rows of produced and wanted text and hand them to expectAll, which
 * compares them in order. Where an address is part of the text, the wanted side is either built by
 * hex from the same pointer or matched as a pattern. The tests share no mutable state, so they can
 * run in any order.
 */
#include <gtest/gtest.h>
#include <re2/re2.h>

#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "dyn/dyn.h"

namespace fmttest {

struct A {
  std::string Name;
  std::string Value;
};
DYN_STRUCT(A, "fmttest", Name, Value);

// A sample whose type prints by its shape: %T gives struct { x int }, where A gives fmttest.A.
struct IntX {
  int x;
};
DYN_STRUCT(IntX, "", x);

struct Nothing {};
DYN_STRUCT(Nothing, "");

struct Mixed {
  int N;
  std::string S;
};
DYN_STRUCT(Mixed, "fmttest", N, S);

// Two fields that can each be empty in a different way. Under %#v the empty ones print as
// interface {}(nil) and error(nil), so the declared type of the field has to be known even when it
// holds nothing.
struct Slots {
  dyn::Value Any;
  dyn::Error Err;
};
DYN_STRUCT(Slots, "fmttest", Any, Err);

// Puts a pointer below the top level, where it prints as an address and not as its target.
struct Link {
  int* P;
};
DYN_STRUCT(Link, "fmttest", P);

// Registered over double, so without its method it prints as a bare number: %#v gives 21.5, with
// no braces. String itself calls Sprintf on the plain v, so printing a Celsius runs one Sprintf
// inside another.
struct Celsius {
  double v;
  std::string String() const { return dyn::Sprintf("%g°C", v); }
};
DYN_NAMED(Celsius, "fmttest", double);

// Has both methods to settle their precedence: %v must print "error text", so Error is chosen
// ahead of String.
struct Both {
  std::string Error() const { return "error text"; }
  std::string String() const { return "string text"; }
};
DYN_STRUCT(Both, "fmttest");

// String has no return statement, which is valid only as long as dyn::Panic does not come back.
// The field n gives %d something to print, since that verb does not call String: Bomb{3} prints as
// {3}.
struct Bomb {
  int n;
  std::string String() const { dyn::Panic(dyn::Value("boom")); }
};
DYN_STRUCT(Bomb, "fmttest", n);

// Covers a runtime panic instead of one with a chosen value; its report carries the extra prefix
// "runtime error: ".
struct BadError {
  std::string Error() const { dyn::RuntimePanic("index out of range"); }
};
DYN_STRUCT(BadError, "fmttest");

// Leaves its method by a standard C++ exception and not by a dyn panic. The formatter has to catch
// both, and reports this one with the exception's own text, "bad".
struct Thrower {
  std::string String() const { throw std::runtime_error("bad"); }
};
DYN_STRUCT(Thrower, "fmttest");

// String panics with a value whose own Error panics too.
struct Evil {
  std::string Error() const { dyn::Panic(dyn::Value("again")); }
};
DYN_STRUCT(Evil, "fmttest");
// Printing one Chain goes through two failures: String panics with an Evil, and printing that Evil
// for the report calls Error, which panics with "again".
struct Chain {
  std::string String() const { dyn::Panic(dyn::Value(Evil{})); }
};
DYN_STRUCT(Chain, "fmttest");

struct PtrString {
  int n;
  std::string String() { return "via pointer"; }
};
DYN_STRUCT(PtrString, "fmttest", n);
// String is not const, so it is registered for the pointer and not for the value. Moving it to the
// value methods would change what a plain PtrString prints.
DYN_POINTER_METHODS(PtrString, String);

struct Source {
  int n;
  std::string GoString() const { return "fmttest.NewSource()"; }
};
DYN_STRUCT(Source, "fmttest", n);
// GoString answers %#v, where Source{1} prints as fmttest.NewSource(); under %v the method is
// passed over and the fields print as {1}.
DYN_VALUE_METHODS(Source, GoString);

// The field named in lower case is not visible outside its package: it prints without methods.
struct Readings {
  Celsius Shown;
  Celsius hidden;
};
DYN_STRUCT(Readings, "fmttest", Shown, hidden);

// A distinct type over a func, so that %#v prints fmttest.TestFunc where the bare type prints
// func(). The one-argument constructor must stay implicit, because a test initializes a TestFunc
// from a dyn::Func with an equals sign.
struct TestFunc : dyn::Func<void()> {
  TestFunc() = default;
  TestFunc(const dyn::Func<void()>& f) : dyn::Func<void()>(f) {}  // NOLINT
};
DYN_NAMED(TestFunc, "fmttest", dyn::Func<void()>);

}  // namespace fmttest

namespace {

using dyn::Sprintf;
using dyn::Value;
using fmttest::A;

// Both texts are finished by the time a row exists, so every Sprintf call of a table has run
// before its first comparison.
struct Case {
  std::string got;
  std::string want;
};

// Uses EXPECT_EQ, which does not stop at a failure, so one run shows all differing rows. The
// failure location is this helper for every table, so the message adds the row's position, counted
// from 0.
void expectAll(const std::vector<Case>& cases) {
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

// FullMatch requires the whole text to fit, so a pattern without ^ and $ is just as strict as one
// with them.
void expectMatches(const std::string& text, const char* pattern) {
  EXPECT_TRUE(RE2::FullMatch(text, pattern)) << text << " !~ " << pattern;
}

// Turns the pointer into an integer first, so the wanted text comes from the integer path of
// Sprintf and not from the pointer path under test. The result has lower-case digits and no
// padding, and null gives 0x0.
std::string hex(const void* p) { return Sprintf("0x%x", reinterpret_cast<uintptr_t>(p)); }

// The sign counts towards a zero-padded width: %05d of -42 is -0042. A precision sets the least
// number of digits and turns zero padding off, so %08.3d of 7 is five blanks and 007. Zero with
// precision 0 has no digits at all, leaving just the padding. With %#08x the prefix comes on top
// of the eight digits, giving ten characters, while blank padding in %#-8x counts it.
TEST(FormatIntegers, VerbsFlagsWidthPrecision) {
  // The least long is a case of its own because its magnitude, 9223372036854775808, does not fit
  // in a long, so it cannot be negated there. %c replaces numbers that are no character, such as
  // the surrogate 0xD800 and -1, by U+FFFD, whose UTF-8 bytes are EF BF BD. Under %#v unsigned
  // numbers print in hexadecimal and signed ones in decimal.
  expectAll({
      {Sprintf("%d", 42), "42"},
      {Sprintf("%v", -42), "-42"},
      {Sprintf("%+d|% d|%+d", 5, 5, -5), "+5| 5|-5"},
      {Sprintf("%5d|%-5d|%05d", 42, 42, 42), "   42|42   |00042"},
      {Sprintf("%05d|%+05d|% 05d", -42, 42, 42), "-0042|+0042| 0042"},
      {Sprintf("%.3d|%8.3d|%08.3d|%-8.3d|", 7, 7, 7, 7), "007|     007|     007|007     |"},
      {Sprintf("%.0d|%5.0d|%.d", 0, 0, 0), "|     |"},
      {Sprintf("%-05d|%0-5d|", 42, 42), "42   |42   |"},
      {Sprintf("%x %X %#x %#X", 255, 255, 255, 255), "ff FF 0xff 0XFF"},
      {Sprintf("%x|%#08x|%#-8x|", -255, 255, 255), "-ff|0x000000ff|0xff    |"},
      {Sprintf("%o %#o %O %#o", 8, 8, 8, 0), "10 010 0o10 0"},
      {Sprintf("%b %#b", 5, 5), "101 0b101"},
      {Sprintf("%d", std::numeric_limits<long>::min()), "-9223372036854775808"},
      {Sprintf("%x", std::numeric_limits<long>::min()), "-8000000000000000"},
      {Sprintf("%d", std::numeric_limits<unsigned long>::max()), "18446744073709551615"},
      {Sprintf("%b", std::numeric_limits<unsigned long>::max()), std::string(64, '1')},
      {Sprintf("%v %#v %#v", 10u, 10u, dyn::Uintptr(255)), "10 0xa 0xff"},
      {Sprintf("%#v %#v", -12, static_cast<signed char>(-3)), "-12 -3"},
      {Sprintf("%d %d", static_cast<unsigned char>(200), dyn::Int32(-7)), "200 -7"},
      {Sprintf("%c%c%c", 'H', 0xE9, 0x1F600), "Hé😀"},
      {Sprintf("%c|%c", 0xD800, -1), "\xEF\xBF\xBD|\xEF\xBF\xBD"},
      {Sprintf("%3c|%-3c|", 'x', 'x'), "  x|x  |"},
      {Sprintf("%q %q %+q %q", 'x', '\'', 0xE9, '\n'), "'x' '\\'' '\\u00e9' '\\n'"},
      {Sprintf("%U %#U %#U %.6U", 0x41, 0x41, 0x1F600, 0x41),
       "U+0041 U+0041 'A' U+1F600 '😀' U+000041"},
      {Sprintf("%#U", 0x7), "U+0007"},
      {Sprintf("%08U", 0x41), "  U+0041"},
      {Sprintf("%d", U'€'), "8364"},
  });
}

// The exponent form also starts on the small side: 0.0001 is written out and 0.00001 becomes
// 1e-05. A float must be formatted at its own precision, since 0.1f widened to double would need
// many more digits than 0.1. Infinity and NaN are padded with blanks even when zeros are asked
// for, so %05v of infinity is " +Inf".
TEST(FormatFloats, DefaultFormIsShortestWithExponentFromAMillion) {
  expectAll({
      {Sprintf("%v", 1000000.0), "1e+06"},
      {Sprintf("%v %v %v %v", 2.5, 0.0001, 0.00001, 123456.0), "2.5 0.0001 1e-05 123456"},
      {Sprintf("%v %v", 1.0, -0.0), "1 -0"},
      {Sprintf("%v", 0.1f), "0.1"},
      {Sprintf("%v", 1e21), "1e+21"},
      {Sprintf("%#v %#v", 1.0, 1e6), "1 1e+06"},
      {Sprintf("%.3v", 3.14159), "3.14"},
      {Sprintf("%v %v %v", NAN, INFINITY, -INFINITY), "NaN +Inf -Inf"},
      {Sprintf("%+v|% v|%5v|%05v|%-5v|", NAN, NAN, NAN, INFINITY, -INFINITY),
       "NaN| NaN|  NaN| +Inf|-Inf |"},
  });
}

// Exact ties round to the even digit: 2.5 under %.0f gives 2 and 0.25f under %.1f gives 0.2.
// Rounding may carry into the exponent: 1.96875 is 0x1.f8, which at one hexadecimal digit rounds
// up to 2 and is written 0x1.0p+01. %b shows the whole mantissa and a power of two, so 1.0 is
// 4503599627370496p-52, as 2^52 times 2^-52. The # flag keeps the point and the trailing zeros of
// %g.
TEST(FormatFloats, FixedExponentAndGeneralVerbs) {
  expectAll({
      {Sprintf("%f|%.2f|%.0f|%F", 3.14159, 3.14159, 2.5, 1.5), "3.141590|3.14|2|1.500000"},
      {Sprintf("%e|%E|%.2e", 1234.5678, 1234.5678, 1234.5678),
       "1.234568e+03|1.234568E+03|1.23e+03"},
      {Sprintf("%g|%G|%.3g|%g", 1234.5678, 1e-7, 1234.5678, 100000000.0),
       "1234.5678|1E-07|1.23e+03|1e+08"},
      {Sprintf("%8.3f|%-8.3f|%08.3f|%+.1f|% .1f", 3.14159, 3.14159, -3.14159, 2.0, 2.0),
       "   3.142|3.142   |-003.142|+2.0| 2.0"},
      {Sprintf("%+08.2f|% 08.2f", 1.5, 1.5), "+0001.50| 0001.50"},
      {Sprintf("%#g|%#.0f|%#.0e|%#.4g", 1.0, 1.0, 1.0, 0.5), "1.00000|1.|1.e+00|0.5000"},
      {Sprintf("%#g|%#g|%#g", 1e6, 123456.0, 1234567.0), "1.00000e+06|123456.|1.234567e+06"},
      {Sprintf("%.1f", 0.25f), "0.2"},
      {Sprintf("%b|%b", 1.0, 0.0), "4503599627370496p-52|0p-1074"},
      {Sprintf("%b", 1.0f), "8388608p-23"},
      {Sprintf("%x|%x|%X|%x", 1.0, 3.0, -0.5, 0.0), "0x1p+00|0x1.8p+01|-0X1P-01|0x0p+00"},
      {Sprintf("%.1x|%.3x|%x", 1.96875, 1.0, 1e300),
       "0x1.0p+01|0x1.000p+00|0x1.7e43c8800759cp+996"},
      {Sprintf("%d", 1.5), "%!d(float64=1.5)"},
      {Sprintf("%s", 2.5f), "%!s(float32=2.5)"},
  });
}

// Flags, width and precision go to each part and not to the whole, so %4v of 1+2i pads the 1 to "
// 1" and the +2 to "  +2". The imaginary part shows its sign even without the plus flag, because
// the sign also joins the two parts.
TEST(FormatComplex, BothPartsWithTheSameVerb) {
  expectAll({
      {Sprintf("%v", std::complex<double>(1, 2)), "(1+2i)"},
      {Sprintf("%v", std::complex<double>(1.5, -2)), "(1.5-2i)"},
      {Sprintf("%#v", std::complex<float>(0.1f, 0)), "(0.1+0i)"},
      {Sprintf("%.1f|%+.1e", std::complex<double>(1, 2), std::complex<double>(1, 2)),
       "(1.0+2.0i)|(+1.0e+00+2.0e+00i)"},
      {Sprintf("%4v", std::complex<double>(1, 2)), "(   1  +2i)"},
      {Sprintf("%d", std::complex<double>(1, 2)), "%!d(complex128=(1+2i))"},
  });
}

// Width and precision count characters, not bytes: "héllo" takes six bytes but five places, so %6s
// adds one blank and %.2s keeps "hé". %#q prefers backquotes and falls back to double quotes when
// the text itself holds a backquote. A space flag with %x separates the bytes, and with # as well
// each byte gets its own 0x.
TEST(FormatStrings, QuotingHexWidthAndPrecision) {
  expectAll({
      {Sprintf("%s|%v|%#v", "Hello", "Hello", "Hello"), "Hello|Hello|\"Hello\""},
      {Sprintf("%q|%+q|%#q", "héllo\n", "héllo", "ab"), "\"héllo\\n\"|\"h\\u00e9llo\"|`ab`"},
      {Sprintf("%#q|%#q", "a`b", "tab\there"), "\"a`b\"|`tab\there`"},
      {Sprintf("%x|%X|% x|%#x|% #x", "Hi", "Hi", "Hi", "Hi", "Hi"),
       "4869|4869|48 69|0x4869|0x48 0x69"},
      {Sprintf("%.1x|%6x|%-6x|%3x|", "Hi", "Hi", "Hi", ""), "48|  4869|4869  |   |"},
      {Sprintf("%5s|%-5s|%05s|%.2s|%.2s", "ab", "ab", "ab", "héllo", "ab"),
       "   ab|ab   |000ab|hé|ab"},
      {Sprintf("%6s|%-4q|", "héllo", "a"), " héllo|\"a\" |"},
      {Sprintf("%.3q", "abcdef"), "\"abc\""},
      {Sprintf("%d", "hi"), "%!d(string=hi)"},
      {Sprintf("%s", std::string_view("view")), "view"},
      {Sprintf("%t|%v|%6t|%-6t|", true, false, true, false), "true|false|  true|false |"},
      {Sprintf("%d", true), "%!d(bool=true)"},
  });
}

// Width and flags apply to each element, so %3d gives [  1   2   3] with the brackets outside the
// padding. Under %+v numbers get no plus sign, unlike under %+d. A nil element under %d prints as
// a plain <nil>, while a nil argument of its own is reported as a wrong verb.
TEST(FormatLists, ElementsPrintWithTheSameVerb) {
  std::vector<int> ints{1, 2, 3};
  // A default slice is nil. It prints as [] just like an empty one under %v, and only %#v tells
  // them apart: []int(nil) against []int{}.
  dyn::Slice<int> nilInts;
  std::vector<std::string> words{"Foo", "Bar"};
  std::array<int, 3> arr{1, 2, 3};
  std::vector<Value> anys{1, "a", nullptr};
  expectAll({
      {Sprintf("%v|%d|%#v", ints, ints, ints), "[1 2 3]|[1 2 3]|[]int{1, 2, 3}"},
      {Sprintf("%v|%#v", arr, arr), "[1 2 3]|[3]int{1, 2, 3}"},
      {Sprintf("%v|%#v|%#v", nilInts, nilInts, dyn::Slice<int>::Make(0)), "[]|[]int(nil)|[]int{}"},
      {Sprintf("%s", std::vector<int>{1, 2}), "[%!s(int=1) %!s(int=2)]"},
      {Sprintf("%s|%q|%v", words, words, words), "[Foo Bar]|[\"Foo\" \"Bar\"]|[Foo Bar]"},
      {Sprintf("%x|%3d|%-3d|", std::vector<int>{10, 11}, ints, ints),
       "[a b]|[  1   2   3]|[1   2   3  ]|"},
      {Sprintf("%v|%#v", anys, anys), "[1 a <nil>]|[]interface {}{1, \"a\", interface {}(nil)}"},
      {Sprintf("%d", Value(std::vector<Value>{nullptr})), "[<nil>]"},
      {Sprintf("%v", std::vector<std::vector<int>>{{1}, {2, 3}}), "[[1] [2 3]]"},
      {Sprintf("%#v", std::vector<std::vector<int>>{{1}, {}}), "[][]int{[]int{1}, []int{}}"},
      {Sprintf("%T|%T", ints, anys), "[]int|[]interface {}"},
      // Every width of signed integer, their extremes, and the flags that change them.
      {Sprintf("%v|%#v", std::vector<int64_t>{INT64_MIN, -1, 0, INT64_MAX},
               std::vector<int8_t>{-128, 127}),
       "[-9223372036854775808 -1 0 9223372036854775807]|[]int8{-128, 127}"},
      {Sprintf("%+d|% d|%05d|%.2d|%+v", std::vector<int>{1, -2}, ints, ints, ints, ints),
       "[+1 -2]|[ 1  2  3]|[00001 00002 00003]|[01 02 03]|[1 2 3]"},
  });
}

// Lists longer than the blocks their digits are written in, with numbers of every length.
TEST(FormatLists, LongIntegerListsPrintEveryElement) {
  std::vector<int> numbers(700);
  std::string spaced, commas;
  for (size_t k = 0; k < numbers.size(); k++) {
    // The product is computed in size_t and must fit an int before the cast. The last one, 699 *
    // 699 * 4001, is 1954892601, below the limit of 2147483647; from k = 733 on it would not fit.
    // The values grow from one digit to ten, and the odd positions are negative, so digit counts
    // and signs both vary along the list.
    numbers[k] = (k % 2 ? -1 : 1) * static_cast<int>(k * k * 4001);
    const std::string digits = std::to_string(numbers[k]);
    spaced += (k ? " " : "") + digits;
    commas += (k ? ", " : "") + digits;
  }
  // The wanted texts are built with std::to_string, independently of the list code. The two forms
  // differ in separator length, so element boundaries fall at different offsets in the output.
  EXPECT_EQ(Sprintf("%v", numbers), "[" + spaced + "]");
  EXPECT_EQ(Sprintf("%#v", numbers), "[]int{" + commas + "}");
}

// The verb decides how bytes are read: %s, %q and %x take them together as text, while %v, %d and
// %c go element by element. A fixed array follows the same split, but %#v names it [2]uint8.
TEST(FormatLists, BytesPrintAsTextOrHex) {
  std::vector<unsigned char> hi{'H', 'i'};
  dyn::Slice<unsigned char> nilBytes;
  std::array<unsigned char, 2> arr{'H', 'i'};
  expectAll({
      {Sprintf("%s|%q|%x|%X|% x", hi, hi, hi, hi, hi), "Hi|\"Hi\"|4869|4869|48 69"},
      {Sprintf("%v|%d|%#v|%T", hi, hi, hi, hi), "[72 105]|[72 105]|[]byte{0x48, 0x69}|[]uint8"},
      {Sprintf("%#v|%s|%v", nilBytes, nilBytes, nilBytes), "[]byte(nil)||[]"},
      {Sprintf("%.1s|%5s", hi, hi), "H|   Hi"},
      {Sprintf("%s|%x|%v|%#v", arr, arr, arr, arr), "Hi|4869|[72 105]|[2]uint8{0x48, 0x69}"},
      // Only a byte slice given as an argument names itself []byte.
      {Sprintf("%#v", Value(std::vector<Value>{hi})), "[]interface {}{[]uint8{0x48, 0x69}}"},
      {Sprintf("%s", std::vector<std::vector<unsigned char>>{hi, hi}), "[Hi Hi]"},
      {Sprintf("%c", hi), "[H i]"},
  });
}

TEST(FormatMaps, EntriesSortedByKey) {
  dyn::Map<std::string, int> byInsertion{{"b", 2}, {"a", 1}, {"c", 3}};
  // Keys are ordered by value and not by their printed text, which would put 10 ahead of 9.
  dyn::Map<int, std::string> numbers{{10, "x"}, {-1, "y"}, {9, "z"}};
  // NaN is neither less than nor greater than any number, so the sort needs a rule of its own for
  // it: NaN comes first, ahead of -1.
  dyn::Map<double, int> floats{{2.5, 1}, {NAN, 2}, {-1.0, 3}};
  dyn::Map<bool, int> bools{{true, 1}, {false, 0}};
  // Keys of different types in one map need an order between the types as well; here the integers
  // come before the string.
  dyn::Map<Value, int> mixed{{Value(2), 2}, {Value("a"), 3}, {Value(1), 1}};
  dyn::Map<std::string, int> nilMap;
  std::map<std::string, int> stdMap{{"a", 1}, {"b", 2}};
  std::map<unsigned char, int> bytesKeyed{{200, 1}, {1, 2}};
  // Compound keys are compared part by part, the first difference deciding: [1 3], [1 9], [2 0].
  // Structs follow the same rule over their fields, giving {1 a}, {1 b}, {2 a}.
  dyn::Map<std::array<int, 2>, int> arrays{{{2, 0}, 1}, {{1, 9}, 2}, {{1, 3}, 3}};
  dyn::Map<fmttest::Mixed, int> structs{{{2, "a"}, 1}, {{1, "b"}, 2}, {{1, "a"}, 3}};
  expectAll({
      {Sprintf("%v", byInsertion), "map[a:1 b:2 c:3]"},
      {Sprintf("%#v", stdMap), "map[string]int{\"a\":1, \"b\":2}"},
      {Sprintf("%v|%#v", nilMap, nilMap), "map[]|map[string]int(nil)"},
      {Sprintf("%v|%#v", dyn::Map<std::string, int>::Make(), dyn::Map<std::string, int>::Make()),
       "map[]|map[string]int{}"},
      {Sprintf("%v", numbers), "map[-1:y 9:z 10:x]"},
      {Sprintf("%v", floats), "map[NaN:2 -1:3 2.5:1]"},
      {Sprintf("%v", bools), "map[false:0 true:1]"},
      {Sprintf("%v", mixed), "map[1:1 2:2 a:3]"},
      {Sprintf("%v", bytesKeyed), "map[1:2 200:1]"},
      {Sprintf("%v", arrays), "map[[1 3]:3 [1 9]:2 [2 0]:1]"},
      {Sprintf("%v", structs), "map[{1 a}:3 {1 b}:2 {2 a}:1]"},
      {Sprintf("%s", stdMap), "map[a:%!s(int=1) b:%!s(int=2)]"},
      {Sprintf("%x", stdMap), "map[61:1 62:2]"},
  });
}

// The three forms add detail in steps: %v gives values, %+v adds field names, and %#v adds type
// names and quotes strings. A verb that suits some fields and not others is reported per field, so
// %s of Mixed{1, "g"} still prints g.
TEST(FormatStructs, PlainFieldNamesAndSourceForms) {
  A a{"g", "h"};
  fmttest::Slots empty{};
  fmttest::Slots full{5, dyn::NewError("boom")};
  expectAll({
      {Sprintf("%v|%+v|%#v", a, a, a), "{g h}|{Name:g Value:h}|fmttest.A{Name:\"g\", Value:\"h\"}"},
      {Sprintf("%v|%#v", fmttest::IntX{}, fmttest::IntX{}), "{0}|struct { x int }{x:0}"},
      {Sprintf("%v|%#v", fmttest::Nothing{}, fmttest::Nothing{}), "{}|struct {}{}"},
      {Sprintf("%s", fmttest::Mixed{1, "g"}), "{%!s(int=1) g}"},
      {Sprintf("%v|%#v", empty, empty),
       "{<nil> <nil>}|fmttest.Slots{Any:interface {}(nil), Err:error(nil)}"},
      {Sprintf("%v|%+v", full, full), "{5 boom}|{Any:5 Err:boom}"},
      {Sprintf("%T|%T", a, fmttest::IntX{}), "fmttest.A|struct { x int }"},
  });
  // %#v prints the error held in Err as a pointer with its address, which can differ between runs,
  // so this text is matched by pattern.
  std::string withPointer = Sprintf("%#v", full);
  expectMatches(withPointer,
                R"(fmttest\.Slots\{Any:5, Err:\(\*errors\.errorString\)\(0x[0-9a-f]+\)\})");
}

// At the top level, pointers to structs, lists, maps and arrays print as & and the target.
// Pointers to plain values, pointers to pointers, and pointers inside lists or structs print as
// addresses.
TEST(FormatPointers, ArgumentsShowTheirTargetDeeperOnesTheirAddress) {
  A a{"g", "h"};
  A* nilA = nullptr;
  int n = 5;
  int* pn = &n;
  // %p of a list gives the address of its first element. The row compares it with ints.data(), so
  // it holds only while an argument refers to the vector's own storage and not to a copy.
  std::vector<int> ints{1, 2};
  std::map<std::string, int> m{{"a", 1}};
  std::array<int, 2> arr{1, 2};
  // Null has several spellings: <nil> under %v, a typed (*fmttest.A)(nil) under %#v, 0 under %d
  // and 0x0 under %p. The # flag takes the 0x off %p, which is why that row cuts two characters
  // from hex(pn).
  expectAll({
      {Sprintf("%v|%+v|%#v", &a, &a, &a),
       "&{g h}|&{Name:g Value:h}|&fmttest.A{Name:\"g\", Value:\"h\"}"},
      {Sprintf("%x", &a), "&{67 68}"},
      {Sprintf("%v|%v|%v", &ints, &m, &arr), "&[1 2]|&map[a:1]|&[1 2]"},
      {Sprintf("%v|%#v|%d", nilA, nilA, nilA), "<nil>|(*fmttest.A)(nil)|0"},
      {Sprintf("%v|%#v", pn, pn), hex(pn) + "|(*int)(" + hex(pn) + ")"},
      {Sprintf("%p|%#p|%d", pn, pn, pn),
       hex(pn) + "|" + hex(pn).substr(2) + "|" + std::to_string(reinterpret_cast<uintptr_t>(pn))},
      {Sprintf("%p", static_cast<int*>(nullptr)), "0x0"},
      {Sprintf("%v", &pn), hex(&pn)},
      {Sprintf("%s", pn), "%!s(*int=" + hex(pn) + ")"},
      {Sprintf("%v", std::vector<A*>{&a}), "[" + hex(&a) + "]"},
      {Sprintf("%#v", std::vector<A*>{&a, nullptr}),
       "[]*fmttest.A{(*fmttest.A)(" + hex(&a) + "), (*fmttest.A)(nil)}"},
      {Sprintf("%v", fmttest::Link{pn}), "{" + hex(pn) + "}"},
      // A wrong verb prints the value as an argument of its own: with its target.
      {Sprintf("%s", std::vector<A*>{&a}), "[%!s(*fmttest.A=&{g h})]"},
      {Sprintf("%p", ints), hex(ints.data())},
      {Sprintf("%p", 5), "%!p(int=5)"},
      {Sprintf("%v|%v", static_cast<void*>(pn), static_cast<void*>(nullptr)), hex(pn) + "|<nil>"},
      {Sprintf("%T|%T", pn, static_cast<void*>(nullptr)), "*int|unsafe.Pointer"},
  });
}

TEST(FormatFuncsAndChans, AddressesAndTypeNames) {
  dyn::Func<void()> f = [] {};
  dyn::Func<void()> nilFunc;
  fmttest::TestFunc named = dyn::Func<void()>([] {});
  dyn::Chan<int> ch = dyn::MakeChan<int>(1);
  dyn::Chan<int> nilChan;
  // The type stands in parentheses because func() or chan int followed directly by an address
  // would be hard to read. Patterns are used since the addresses are not known here.
  expectMatches(Sprintf("%#v", f), R"(^\(func\(\)\)\(0x[0-9a-f]+\)$)");
  expectMatches(Sprintf("%v", f), R"(^0x[0-9a-f]+$)");
  expectMatches(Sprintf("%#v", named), R"(^\(fmttest\.TestFunc\)\(0x[0-9a-f]+\)$)");
  expectMatches(Sprintf("%v|%#v", ch, ch), R"(^0x[0-9a-f]+\|\(chan int\)\(0x[0-9a-f]+\)$)");
  expectAll({
      {Sprintf("%v|%#v", nilFunc, nilFunc), "<nil>|(func())(nil)"},
      {Sprintf("%v|%#v", nilChan, nilChan), "<nil>|(chan int)(nil)"},
      {Sprintf("%T", dyn::Func<std::string(int)>()), "func(int) string"},
      {Sprintf("%s", nilFunc), "%!s(func()=<nil>)"},
  });
}

// nullptr carries no type, so %T prints <nil> and a wrong-verb report has no type name: %!d(<nil>)
// where an int gives %!z(int=5). Width still applies, to the <nil> and to type names alike.
TEST(FormatTypesAndAbsentValues, TypeNamesAndNilForms) {
  expectAll({
      {Sprintf("%T|%T|%T|%T", 5, "s", 1.5, A{}), "int|string|float64|fmttest.A"},
      {Sprintf("%T|%10T|%-4T|", nullptr, 5, 5), "<nil>|       int|int |"},
      {Sprintf("%v|%#v|%7v|", nullptr, nullptr, nullptr), "<nil>|<nil>|  <nil>|"},
      {Sprintf("%d|%s|%x", nullptr, nullptr, nullptr), "%!d(<nil>)|%!s(<nil>)|%!x(<nil>)"},
      {Sprintf("%v", dyn::Error()), "<nil>"},
  });
}

// Faults are reported inside the text, and formatting goes on after them. Arguments left over are
// listed once at the end with their types, as in 1%!(EXTRA int=2, string=x). A percent sign as
// verb takes no argument and drops its width and flags, so the 1 after %%|%5%|%-% is left over. In
// a wrong-verb report the width moves inside: %5s of 3 gives %!s(int=    3).
TEST(FormatFaults, MissingExtraAndMalformedDirectives) {
  expectAll({
      {Sprintf("%d"), "%!d(MISSING)"},
      {Sprintf("%d %s", 1), "1 %!s(MISSING)"},
      {Sprintf("%5.2f"), "%!f(MISSING)"},
      {Sprintf("%d", 1, 2, "x"), "1%!(EXTRA int=2, string=x)"},
      {Sprintf("x", nullptr), "x%!(EXTRA <nil>)"},
      {Sprintf("x", A{"g", "h"}), "x%!(EXTRA fmttest.A={g h})"},
      {Sprintf("%"), "%!(NOVERB)"},
      {Sprintf("abc%-", 1), "abc%!(NOVERB)%!(EXTRA int=1)"},
      {Sprintf("%99999999d", 1), "%!(NOVERB)%!(EXTRA int=1)"},
      {Sprintf("%z|%é", 5, 1), "%!z(int=5)|%!é(int=1)"},
      {Sprintf("%!"), "%!!(MISSING)"},
      {Sprintf("%%|%5%|%-%", 1), "%|%|%%!(EXTRA int=1)"},
      {Sprintf("%5s", 3), "%!s(int=    3)"},
      {Sprintf("%w", 5), "%!w(int=5)"},
  });
}

// A directive that ends before its verb takes no argument, so a 7 passed with it is reported as
// extra; with no arguments there is just the NOVERB report.
TEST(FormatFaults, DirectivesCutShortAndNumbersBeyondTheBound) {
  expectAll({
      {Sprintf("%5.", 7), "%!(NOVERB)%!(EXTRA int=7)"},
      {Sprintf("%.", 7), "%!(NOVERB)%!(EXTRA int=7)"},
      {Sprintf("ab%-8."), "ab%!(NOVERB)"},
      // The bound is 1,000,000; a number beyond it is no width or precision at all.
      {Sprintf("%9999999d", 1), "%!(NOVERB)%!(EXTRA int=1)"},
      {Sprintf("%1000001d", 1), "%!(NOVERB)%!(EXTRA int=1)"},
      {Sprintf("%.1000001d", 1), "%!(NOVERB)%!(EXTRA int=1)"},
      {Sprintf("%[1000001]d", 1), "%!d(BADINDEX)"},
  });
  // The bound itself is still accepted, both as width and as precision. Comparing sizes is enough:
  // the 1 is preceded by 999,999 blanks or zeros.
  EXPECT_EQ(Sprintf("%1000000d", 1).size(), 1000000u);
  EXPECT_EQ(Sprintf("%.1000000d", 1).size(), 1000000u);
}

// A star takes its number from the arguments before the value is taken. A negative width means
// left alignment, so -5 with 42 gives "42   ", but a negative precision is an error. An unusable
// number is still used up, which is why the 5 after "x" prints normally.
TEST(FormatFaults, WidthPrecisionFromArgumentsAndIndexes) {
  // In %[3]*.[2]*[1]f with 12.0, 2, 6 the width is 6, the precision 2 and the value 12.0, giving "
  // 12.00". After an index, counting goes on from there: %#[1]x is followed by argument 2. Digits
  // between an index and its verb make the index bad. When an index has been used, leftover
  // arguments are not reported, as the %[1]d row with two arguments shows.
  expectAll({
      {Sprintf("%*d|%-*d|%*d|", 5, 42, 5, 42, -5, 42), "   42|42   |42   |"},
      {Sprintf("%.*f|%*.*f", 2, 3.14159, 8, 3, 3.14159), "3.14|   3.142"},
      {Sprintf("%*d", 3u, 7), "  7"},
      {Sprintf("%*d", "x", 5), "%!(BADWIDTH)5"},
      {Sprintf("%.*d", "x", 5), "%!(BADPREC)5"},
      {Sprintf("%.*d", -1, 5), "%!(BADPREC)5"},
      {Sprintf("%*d", 10000000, 5), "%!(BADWIDTH)5"},
      {Sprintf("%*d"), "%!(BADWIDTH)%!d(MISSING)"},
      {Sprintf("%[2]d %[1]d", 1, 2), "2 1"},
      {Sprintf("%[1]d %d", 1, 2), "1 2"},
      {Sprintf("%d %d %#[1]x %#x", 16, 17), "16 17 0x10 0x11"},
      {Sprintf("%[3]*.[2]*[1]f", 12.0, 2, 6), " 12.00"},
      {Sprintf("%[2]*[1]d", 12, 5), "   12"},
      {Sprintf("%[3]d|%[0]d|%[x]d", 1), "%!d(BADINDEX)|%!d(BADINDEX)|%!d(BADINDEX)"},
      {Sprintf("%[1]d", 1, 2), "1"},
      {Sprintf("%[1]2d", 1), "%!d(BADINDEX)"},
  });
}

// The method's result is then formatted as a string, so width, precision and %x work on its text:
// 1°C becomes 31c2b043, with c2b0 for the degree sign. Methods are also found on list elements,
// map values and visible fields. A duration prints in units under %v and as its count of
// nanoseconds under %d.
TEST(FormatMethods, ErrorAndStringPrintTheValue) {
  fmttest::Celsius c{21.5};
  fmttest::Celsius* nilC = nullptr;
  dyn::Error err = dyn::NewError("it failed");
  expectAll({
      {Sprintf("%v|%s|%q|%x", c, c, c, fmttest::Celsius{1}), "21.5°C|21.5°C|\"21.5°C\"|31c2b043"},
      {Sprintf("%8v|%.2s", c, c), "  21.5°C|21"},
      // Not under %d, nor in a wrong-verb form, nor under %#v.
      {Sprintf("%d|%#v|%T", c, c, c), "%!d(fmttest.Celsius=21.5)|21.5|fmttest.Celsius"},
      {Sprintf("%v", std::vector<fmttest::Celsius>{{1}, {2}}), "[1°C 2°C]"},
      {Sprintf("%v", std::map<std::string, fmttest::Celsius>{{"in", {3}}}), "map[in:3°C]"},
      {Sprintf("%v|%s|%q", err, err, err), "it failed|it failed|\"it failed\""},
      {Sprintf("%v", std::vector<dyn::Error>{err, nullptr}), "[it failed <nil>]"},
      {Sprintf("%v", fmttest::Both{}), "error text"},
      {Sprintf("%v|%+v", fmttest::Readings{c, c}, fmttest::Readings{c, c}),
       "{21.5°C 21.5}|{Shown:21.5°C hidden:21.5}"},
      {Sprintf("%v|%d", dyn::Second, dyn::Second), "1s|1000000000"},
      {Sprintf("%v", std::chrono::milliseconds(1500)), "1.5s"},
      {Sprintf("%v", std::vector<dyn::Duration>{dyn::Minute + 30 * dyn::Second}), "[1m30s]"},
      {Sprintf("%#v|%v", fmttest::Source{1}, fmttest::Source{1}), "fmttest.NewSource()|{1}"},
  });
  // A nil receiver whose method dereferences it prints as nil.
  EXPECT_EQ(Sprintf("%v|%s", nilC, std::vector<fmttest::Celsius*>{nilC}), "<nil>|[<nil>]");
}

TEST(FormatMethods, PointerReceiverMethodsNeedAPointer) {
  // The same object prints differently by how it is passed: p and the vector element are values
  // and show {1}, while &p reaches the method.
  fmttest::PtrString p{1};
  EXPECT_EQ(Sprintf("%v|%v|%v", p, &p, std::vector<fmttest::PtrString>{p}),
            "{1}|via pointer|[{1}]");
}

// A failing method costs just its own operand: the report takes the place of the value, names the
// verb and the method, and the next element is printed as usual. For Chain the reports nest, the
// inner one for Evil standing where the panic value would be.
TEST(FormatMethods, PanicsInsideMethodsAreContained) {
  expectAll({
      {Sprintf("%v", fmttest::Bomb{}), "%!v(PANIC=String method: boom)"},
      {Sprintf("%s|%d", fmttest::Bomb{}, fmttest::Bomb{3}), "%!s(PANIC=String method: boom)|{3}"},
      {Sprintf("%v", std::vector<fmttest::Bomb>{{}, {}}),
       "[%!v(PANIC=String method: boom) %!v(PANIC=String method: boom)]"},
      {Sprintf("%v", fmttest::BadError{}),
       "%!v(PANIC=Error method: runtime error: index out of range)"},
      {Sprintf("%8v", fmttest::Thrower{}), "%!v(PANIC=String method: bad)"},
      {Sprintf("%v", fmttest::Chain{}), "%!v(PANIC=String method: %!v(PANIC=Error method: again))"},
  });
}

TEST(FormatMethods, APanicInsideAMethodDoesNotReachGuardsOutside) {
  bool guardSawPanic = false;
  std::string text;
  // The body formats a value whose String panics, and the guard records whether it sees a panic
  // under way. The flag has to stay false, and the check on text shows that Sprintf returned
  // normally and the assignment took place.
  dyn::RunWithGuard([&](dyn::Recovery& r) { guardSawPanic = r.Panicking(); },
                    [&] { text = Sprintf("%v", fmttest::Bomb{}); });
  EXPECT_FALSE(guardSawPanic);
  EXPECT_EQ(text, "%!v(PANIC=String method: boom)");
}

TEST(FormatSelfContaining, ListsAndMapsThatHoldThemselvesEnd) {
  auto self = dyn::Slice<Value>::Make(2);
  self[0] = 1;
  // Value(self) refers to the same storage as self and does not copy it, so the list now contains
  // itself. Printing has to notice that on meeting it again and writes <...> in its place.
  self[1] = Value(self);
  EXPECT_EQ(Sprintf("%v", self), "[1 <...>]");
  EXPECT_EQ(Sprintf("%#v", self), "[]interface {}{1, <...>}");

  // With the list in both places, cutting off the first occurrence must not make the formatter
  // forget that the outer list is still being printed, or the second would be followed.
  auto twice = dyn::Slice<Value>::Make(2);
  twice[0] = Value(twice);
  twice[1] = Value(twice);
  EXPECT_EQ(Sprintf("%v", twice), "[<...> <...>]");

  auto m = dyn::Map<std::string, Value>::Make();
  m.Set("me", Value(m));
  EXPECT_EQ(Sprintf("%v", m), "map[me:<...>]");

  // Break the reference cycles, or the storage would never be freed.
  self[1] = Value();
  twice[0] = twice[1] = Value();
  m.Set("me", Value());

  // The same slice twice side by side is no cycle.
  std::vector<int> shared{1};
  EXPECT_EQ(Sprintf("%v", Value(std::vector<Value>{shared, shared})), "[[1] [1]]");
}

// Cycle detection does not help here, since no list contains itself; a limit on depth has to stop
// the descent. The test fixes that limit loosely: 100 levels must print whole and 5000 must not.
TEST(FormatSelfContaining, DeepValuesPrintAndVeryDeepOnesAreCut) {
  Value deep = 0;
  // Each turn wraps the previous value in a list of one element, so the depth equals the number of
  // turns and the text has 100 brackets on each side of the 0.
  for (int i = 0; i < 100; ++i) deep = Value(std::vector<Value>{deep});
  EXPECT_EQ(Sprintf("%v", deep), std::string(100, '[') + "0" + std::string(100, ']'));

  Value tooDeep = 0;
  for (int i = 0; i < 5000; ++i) tooDeep = Value(std::vector<Value>{tooDeep});
  std::string text = Sprintf("%v", tooDeep);
  // The marker shows that the descent was cut, and the missing 0, which sits in the innermost
  // list, shows that the cut came before the bottom.
  EXPECT_NE(text.find("<...>"), std::string::npos);
  EXPECT_EQ(text.find('0'), std::string::npos);
}

TEST(FormatArguments, InterfaceValuesPrintTheirContent) {
  std::vector<Value> list{5, nullptr};
  // Index hands back an element as a Value. Passed on to Sprintf it counts as its content, so %T
  // gives int and not an interface type, and the nil element acts like a nullptr argument.
  Value held = list;
  expectAll({
      {Sprintf("%d|%T", held.Index(0), held.Index(0)), "5|int"},
      {Sprintf("%v|%T|%d", held.Index(1), held.Index(1), held.Index(1)), "<nil>|<nil>|%!d(<nil>)"},
  });
}

// An argument list is handed on whole as a span or a const vector lvalue (what TestingT::Errorf
// receives); a vector that is a temporary or modifiable is one operand.
TEST(FormatArguments, AListIsHandedOnWholeOnlyAsSuchAndAVectorArgumentIsOneOperand) {
  // Being const is what makes this a whole argument list: 1 goes to %d and "x" to %s. Wrapping it
  // as Value(args) turns it back into one operand, printed as [1 x].
  const std::vector<Value> args{1, "x"};
  std::vector<Value> operand{1, 2};
  expectAll({
      {Sprintf("%d-%s", args), "1-x"},
      {Sprintf("%d-%s", std::span<const Value>(args)), "1-x"},
      {dyn::Sprint(args), "1x"},
      {dyn::SprintSpaced(std::span<const Value>(args).subspan(1)), "x"},
      {Sprintf("%v", std::vector<Value>{1, 2}), "[1 2]"},
      {Sprintf("%v", operand), "[1 2]"},
      {Sprintf("%v|%d", std::vector<Value>{1}, 7), "[1]|7"},
      {Sprintf("%v", Value(args)), "[1 x]"},
      {dyn::Sprint(std::vector<Value>{"x", 3}), "[x 3]"},
      {dyn::SprintSpaced(operand, 3), "[1 2] 3"},
  });
}

// A Format built from a std::string temporary keeps its text; from a literal it only views it.
TEST(FormatText, OwnsATemporaryStringAndViewsALiteral) {
  // Long enough to live on the heap, whose freed block the next string of its size would reuse.
  auto built = [](int n) { return "%d of a text that is made at run time, " + std::to_string(n); };
  // The temporary string is gone at the end of this statement, so kept must hold its own text, and
  // copy must not depend on a buffer that is gone either.
  const dyn::Format kept = built(12);
  const dyn::Format copy = kept;
  // Both numbers have two digits, so this string has the same length as the first and is likely to
  // land in a freed block. If kept had merely viewed the temporary, its text could now end in 99.
  std::string after = built(99);
  EXPECT_EQ(kept.text, "%d of a text that is made at run time, 12");
  EXPECT_EQ(Sprintf(copy.text, 3), "3 of a text that is made at run time, 12");

  const char* literal = "%v";
  // Compares addresses, not text: equal pointers prove that the literal was not copied.
  EXPECT_EQ(dyn::Format(literal).text.data(), literal);
}

// Sprint puts a blank between two neighbours when neither is a string, so "a", 1, 2, "b", "c"
// gives a1 2bc. What counts is the operand's type and not its printed form: two Celsius values are
// separated although their method returns text. SprintSpaced puts a blank between all neighbours,
// strings included.
TEST(Sprint, BlanksBetweenOperandsThatAreNotStrings) {
  expectAll({
      {dyn::Sprint(1, 2), "1 2"},
      {dyn::Sprint("a", 1, 2, "b", "c"), "a1 2bc"},
      {dyn::Sprint(nullptr, 1.5), "<nil> 1.5"},
      {dyn::Sprint(), ""},
      {dyn::Sprint(fmttest::Celsius{2}, fmttest::Celsius{3}), "2°C 3°C"},
      {dyn::SprintSpaced("a", "b", 1), "a b 1"},
      {dyn::SprintSpaced(std::span<const Value>(std::array<Value, 2>{"x", nullptr})), "x <nil>"},
      {dyn::SprintSpaced(), ""},
  });
}

}  // namespace
