/*
 * Checks how Value::Convert turns a dynamic value into another type, and that ConvertibleTo
 * predicts it. The types in convtest differ in name, underlying type or field type, which is what
 * the rules turn on. One table gives pairs with their exact results, another gives pairs that both
 * calls must refuse, and a cross of samples with target types checks that the two calls agree.
 * Other tests look at what a result holds: interface content, methods and pointers shared with the
 * source. The last one builds loose equality from these calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "dyn/dyn.h"

namespace convtest {

struct IntX {
  int x;
};
// The empty package name makes this the unnamed struct type of the tables, so it converts to and
// from Spot, which has the same field.
DYN_STRUCT(IntX, "", x);

// A named struct with the fields of struct { x int }.
struct Spot {
  int x;
  std::string String() const { return "spot " + std::to_string(x); }
};
DYN_STRUCT(Spot, "geo", x);

// The field has the name used in Spot but is a long, so the underlying types differ and the
// conversion from Spot is refused.
struct Other {
  long x;
};
DYN_STRUCT(Other, "geo", x);

// High has the value 1, which the conversions to and from int rely on.
enum class Level { Low, High };
DYN_NAMED(Level, "conv", int);

struct Label {
  std::string text;
};
// Registers the wrapper as a named string rather than as a struct with one field, so it follows
// the string conversions, to code points for instance.
DYN_NAMED(Label, "conv", std::string);

struct Celsius {
  double v;
};
DYN_NAMED(Celsius, "conv", double);

struct Bytes {
  std::vector<unsigned char> b;
};
DYN_NAMED(Bytes, "conv", std::vector<unsigned char>);

using TextCounts = std::map<std::string, int>;
struct Texts {
  TextCounts m;
};
// The alias is needed because the preprocessor would split std::map<std::string, int> at its comma
// into two macro arguments.
DYN_NAMED(Texts, "conv", TextCounts);

// Named channel types: a named bidirectional channel converts to an unnamed view, not to a
// named one.
struct Pipe {
  dyn::Chan<int> c;
};
DYN_NAMED(Pipe, "conv", dyn::Chan<int>);
// Its underlying type is the receive view. Pipe and Outlet are both named, so converting one to
// the other is refused even though their underlying types would allow it.
struct Outlet {
  dyn::RecvChan<int> c;
};
DYN_NAMED(Outlet, "conv", dyn::RecvChan<int>);

// Spot does not derive from this class and still converts to it: having the String method is what
// counts.
struct Reader {
  virtual ~Reader() = default;
  virtual std::string String() const = 0;
};
DYN_INTERFACE(Reader, "conv", String);

}  // namespace convtest

namespace {

using dyn::Value;

template <class T>
const dyn::Type* typeOf() {
  return dyn::TypeOf<T>();
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Case {
  const char* name;
  Value from;
  const dyn::Type* to;
  // Built in the target type, hence the casts in the table.
  Value want;
};

TEST(Convert, FollowsTheConversionTable) {
  // An integer becomes the text of that code point, so 65 gives "A", while negative, surrogate and
  // too large values give U+FFFD. A byte that is not valid UTF-8 also turns into U+FFFD when a
  // string becomes code points, but bytes to string keeps it as it is. The last row takes its
  // expected value from a slot of a Slice<Value>, because wrapping a Value in a Value would only
  // copy it and not give one of interface type.
  const Case cases[] = {
      // integers: truncation to the target width, sign extension when widening
      {"int to int8 truncates", 300, typeOf<signed char>(), static_cast<signed char>(44)},
      {"int8 -1 to uint16", static_cast<signed char>(-1), typeOf<unsigned short>(),
       static_cast<unsigned short>(65535)},
      {"int64 -1 to uint64", -1L, typeOf<unsigned long>(), ~0UL},
      {"uint64 max to int64", ~0UL, typeOf<long>(), -1L},
      {"int64 2^40+5 to 32-bit int", (1L << 40) + 5, typeOf<int>(), 5},
      {"uint32 to int32", dyn::Uint32(10), typeOf<dyn::Int32>(), dyn::Int32(10)},
      {"int32 -2 to uint", dyn::Int32(-2), typeOf<unsigned>(), 4294967294u},
      {"int to uintptr", 7, typeOf<dyn::Uintptr>(), dyn::Uintptr(7)},
      // floating point to integer: toward zero, saturating
      {"10.9 to int", 10.9, typeOf<int>(), 10},
      {"-10.9 to int", -10.9, typeOf<int>(), -10},
      {"1e20 to int32 saturates", 1e20, typeOf<dyn::Int32>(), dyn::Int32(2147483647)},
      {"-1e20 to int8 saturates", -1e20, typeOf<signed char>(), static_cast<signed char>(-128)},
      {"infinity to int64", kInf, typeOf<long>(), std::numeric_limits<long>::max()},
      {"NaN to int", kNaN, typeOf<int>(), 0},
      {"-1.5 to uint8", -1.5, typeOf<unsigned char>(), static_cast<unsigned char>(0)},
      {"300.7 to uint8", 300.7, typeOf<unsigned char>(), static_cast<unsigned char>(255)},
      {"1e19 to uint64", 1e19, typeOf<unsigned long>(), 10000000000000000000UL},
      {"float32 2.5 to int16", 2.5f, typeOf<short>(), static_cast<short>(2)},
      // to floating point: rounded to the target precision
      {"int to float64", 10, typeOf<double>(), 10.0},
      {"2^53+1 to float64", (1L << 53) + 1, typeOf<double>(), 9007199254740992.0},
      {"uint64 max to float32", ~0UL, typeOf<float>(), 18446744073709551616.0f},
      {"2^24+1 to float32", (1L << 24) + 1, typeOf<float>(), 16777216.0f},
      {"0.1 to float32", 0.1, typeOf<float>(), 0.1f},
      {"1e300 to float32", 1e300, typeOf<float>(), std::numeric_limits<float>::infinity()},
      {"-1e300 to float32", -1e300, typeOf<float>(), -std::numeric_limits<float>::infinity()},
      {"float32 to float64", 0.5f, typeOf<double>(), 0.5},
      // complex
      {"complex128 to complex64", std::complex<double>(0.1, -2), typeOf<std::complex<float>>(),
       std::complex<float>(0.1f, -2)},
      {"complex64 to complex128", std::complex<float>(1.5f, 2), typeOf<std::complex<double>>(),
       std::complex<double>(1.5, 2)},
      // integer to string
      {"65 to string", 65, typeOf<std::string>(), "A"},
      {"rune to string", U'\u65e5', typeOf<std::string>(), "\u65e5"},
      {"uint8 to string", static_cast<unsigned char>(0xe9), typeOf<std::string>(), "\u00e9"},
      {"negative to string", -1, typeOf<std::string>(), "\uFFFD"},
      {"beyond the last code point", 0x110000, typeOf<std::string>(), "\uFFFD"},
      {"surrogate", 0xD800, typeOf<std::string>(), "\uFFFD"},
      {"huge uint64", ~0UL, typeOf<std::string>(), "\uFFFD"},
      // string to and from bytes and code points
      {"string to bytes", "h\u00e9", typeOf<std::vector<unsigned char>>(),
       std::vector<unsigned char>{'h', 0xc3, 0xa9}},
      {"empty string to bytes", "", typeOf<std::vector<unsigned char>>(),
       dyn::Slice<unsigned char>::Make(0)},
      {"bytes to string", std::vector<unsigned char>{'h', 'i', 0xff}, typeOf<std::string>(),
       "hi\xff"},
      {"string to runes", "a\xff\u65e5", typeOf<std::vector<char32_t>>(),
       std::vector<char32_t>{U'a', U'\uFFFD', U'\u65e5'}},
      {"runes to string", std::vector<char32_t>{U'\u65e5', static_cast<char32_t>(-1)},
       typeOf<std::string>(), "\u65e5\uFFFD"},
      {"string to named bytes", "ok", typeOf<convtest::Bytes>(), convtest::Bytes{{'o', 'k'}}},
      {"named string to runes", convtest::Label{"ok"}, typeOf<std::vector<char32_t>>(),
       std::vector<char32_t>{U'o', U'k'}},
      // same underlying type
      {"named int to int", convtest::Level::High, typeOf<int>(), 1},
      {"int to named int", 1, typeOf<convtest::Level>(), convtest::Level::High},
      {"named float to float64", convtest::Celsius{2.5}, typeOf<double>(), 2.5},
      {"named string to string", convtest::Label{"x"}, typeOf<std::string>(), "x"},
      {"string to named string", "x", typeOf<convtest::Label>(), convtest::Label{"x"}},
      {"named struct to unnamed", convtest::Spot{3}, typeOf<convtest::IntX>(), convtest::IntX{3}},
      {"unnamed struct to named", convtest::IntX{3}, typeOf<convtest::Spot>(), convtest::Spot{3}},
      {"named map to map", convtest::Texts{{{"a", 1}}}, typeOf<std::map<std::string, int>>(),
       std::map<std::string, int>{{"a", 1}}},
      {"identical type", 5, typeOf<int>(), 5},
      // to interface types
      {"int to interface {}", 5, typeOf<Value>(), Value(dyn::Slice<Value>{5}).Index(0)},
  };
  for (const auto& c : cases) {
    // Convert throws for a refused pair, so this stops with the row's name before the exception
    // could hide it.
    ASSERT_TRUE(c.from.Type()->ConvertibleTo(c.to)) << c.name;
    Value got = c.from.Convert(c.to);
    EXPECT_EQ(got.Type(), c.to) << c.name;
    EXPECT_TRUE(dyn::DeepEqual(got, c.want)) << c.name;
  }
}

TEST(Convert, ToInterfaceHoldsTheValue) {
  Value got = Value(5).Convert(typeOf<Value>());
  EXPECT_EQ(got.Kind(), dyn::Kind::Interface);
  // The int stays intact inside the interface value, and Elem leads back to it.
  EXPECT_TRUE(dyn::DeepEqual(got.Elem(), Value(5)));
  Value reader = Value(convtest::Spot{4}).Convert(typeOf<convtest::Reader>());
  EXPECT_EQ(reader.Type()->String(), "conv.Reader");
  // The interface value remembers the concrete type it was made from.
  EXPECT_EQ(reader.Elem().Type(), typeOf<convtest::Spot>());
}

// As<T> reads the result as a C++ object, so Convert has to produce a real object of the target
// type and not just put a new type on the old one.
TEST(Convert, ResultsAreObjectsOfTheTarget) {
  Value spot = Value(convtest::IntX{7}).Convert(typeOf<convtest::Spot>());
  EXPECT_EQ(spot.As<convtest::Spot>().x, 7);
  // IntX has no String method; the call works because methods come from the target type.
  EXPECT_EQ(std::string(spot.MethodByName("String").Call({}).at(0).String()), "spot 7");
  EXPECT_EQ(Value(300).Convert(typeOf<unsigned char>()).As<unsigned char>(), 44);
  EXPECT_EQ(Value("x").Convert(typeOf<convtest::Label>()).As<convtest::Label>().text, "x");
}

TEST(Convert, ReferencesKeepTheirIdentity) {
  convtest::Celsius c{1};
  Value p = Value(&c).Convert(typeOf<double*>());
  EXPECT_EQ(p.Type(), typeOf<double*>());
  // The double is the first member of Celsius, so the address of the struct is also the address of
  // the double.
  EXPECT_EQ(p.Pointer(), reinterpret_cast<uintptr_t>(&c));
  EXPECT_EQ(p.Elem().Float(), 1.0);

  auto ch = dyn::MakeChan<int>(1);
  for (const dyn::Type* to : {typeOf<dyn::RecvChan<int>>(), typeOf<dyn::SendChan<int>>()}) {
    Value view = Value(ch).Convert(to);
    EXPECT_EQ(view.Type(), to);
    // A directional view must still be the same channel, not a new one.
    EXPECT_EQ(view.Pointer(), Value(ch).Pointer());
  }

  convtest::Texts named{{{"a", 1}}};
  Value m = Value::Borrow(named).Convert(typeOf<std::map<std::string, int>>());
  // The same pointer on both sides shows that the result refers to the original map, not to a copy
  // of its entries.
  EXPECT_EQ(m.Pointer(), Value::Borrow(named).Pointer());
  auto s = dyn::Slice<unsigned char>{1, 2};
  Value bytes = Value(s).Convert(typeOf<convtest::Bytes>());
  EXPECT_EQ(bytes.Type(), typeOf<convtest::Bytes>());
  // A slice keeps its element storage too, unlike the string to bytes conversions, which have to
  // build a new slice.
  EXPECT_EQ(bytes.Pointer(), reinterpret_cast<uintptr_t>(s.Data()));
}

// Covers the limits of the rules: bool does not mix with numbers, nor complex with real ones. Only
// slices of bytes or code points exchange with strings, and a receive view cannot become a full
// channel again. A value of interface type is not unwrapped, so a slot holding 1 does not convert
// to int64.
TEST(Convert, RefusesWhatTheTypeSystemRefuses) {
  auto ch = dyn::MakeChan<int>(1);
  struct Refusal {
    const char* name;
    Value from;
    const dyn::Type* to;
  };
  const Refusal refusals[] = {
      {"string to int", "A", typeOf<int>()},
      {"bool to int", true, typeOf<int>()},
      {"int to bool", 1, typeOf<bool>()},
      {"float to string", 65.0, typeOf<std::string>()},
      {"complex to float", std::complex<double>(1, 0), typeOf<double>()},
      {"float to complex", 1.0, typeOf<std::complex<double>>()},
      {"ints to string", std::vector<int>{65}, typeOf<std::string>()},
      {"string to ints", "A", typeOf<std::vector<int>>()},
      {"receive view to channel", ch.AsRecv(), typeOf<dyn::Chan<int>>()},
      {"channel of another element", ch, typeOf<dyn::RecvChan<long>>()},
      {"structs of different fields", convtest::Spot{1}, typeOf<convtest::Other>()},
      {"slices of different elements", std::vector<int>{1}, typeOf<std::vector<long>>()},
      {"int to error", 1, dyn::ErrorType()},
      {"interface slot to int64", Value(dyn::Slice<Value>{1}).Index(0), typeOf<long>()},
      {"named channel to named view", convtest::Pipe{ch}, typeOf<convtest::Outlet>()},
  };
  for (const auto& r : refusals) {
    EXPECT_FALSE(r.from.Type()->ConvertibleTo(r.to)) << r.name;
    try {
      r.from.Convert(r.to);
      // Reached only if Convert did not throw. The failure is not fatal, so the remaining rows
      // still run.
      ADD_FAILURE() << r.name << ": converted";
    } catch (const dyn::PanicError& e) {
      EXPECT_EQ(dyn::ErrorText(e.value()), "runtime error: dyn: cannot convert a value of type " +
                                               r.from.Type()->String() + " to type " +
                                               r.to->String())
          << r.name;
    }
  }
  // The absent value is checked apart from the table, whose rows all read the type of their
  // source.
  EXPECT_THROW(Value().Convert(typeOf<int>()), dyn::PanicError);
}

// Convert accepts exactly the pairs that ConvertibleTo admits.
TEST(Convert, AgreesWithConvertibleTo) {
  auto ch = dyn::MakeChan<int>(1);
  int x = 0;
  const std::vector<Value> samples = {
      true,
      7,
      -3L,
      dyn::Uint32(9),
      static_cast<unsigned char>(65),
      U'a',
      2.5,
      1.5f,
      std::complex<double>(1, 2),
      "text",
      convtest::Label{"l"},
      convtest::Level::High,
      convtest::Celsius{1},
      std::vector<unsigned char>{'a'},
      std::vector<char32_t>{U'a'},
      std::vector<int>{1},
      convtest::Bytes{{'b'}},
      std::map<std::string, int>{{"a", 1}},
      convtest::Texts{},
      convtest::IntX{1},
      convtest::Spot{1},
      convtest::Other{1},
      &x,
      static_cast<void*>(&x),
      ch,
      ch.AsRecv(),
      ch.AsSend(),
      convtest::Pipe{ch},
      convtest::Outlet{ch},
      dyn::Func<void()>(),
      dyn::Duration(3),
      dyn::NewError("e"),
      Value(dyn::Slice<Value>{1}).Index(0),
  };
  std::vector<const dyn::Type*> targets;
  // Using each sample's type as a target makes the cross include every sample with its own type
  // and both directions between any two samples.
  for (const Value& v : samples) targets.push_back(v.Type());
  // The interface types and long* are added by hand, so that targets without a sample of their own
  // are tried too.
  targets.push_back(dyn::TypeOf<Value>());
  targets.push_back(dyn::ErrorType());
  targets.push_back(typeOf<convtest::Reader>());
  targets.push_back(typeOf<long*>());
  for (const Value& v : samples) {
    for (const dyn::Type* to : targets) {
      bool converted = true;
      try {
        v.Convert(to);
      } catch (const dyn::PanicError&) {
        // Only a PanicError counts as a refusal; any other exception escapes and fails the test.
        converted = false;
      }
      // This shows only that the two calls agree. Which answer is right is settled by the tables
      // above.
      EXPECT_EQ(converted, v.Type()->ConvertibleTo(to))
          << v.Type()->String() << " to " << to->String();
    }
  }
}

// Loose equality as the assertions build it: equal, or equal once `expected` is converted to the
// type of `actual`.
bool equalValues(const Value& expected, const Value& actual) {
  if (dyn::DeepEqual(expected, actual)) return true;
  // An absent value has no type to convert from or to, so this check must come before the calls on
  // Type().
  if (!expected.IsValid() || !actual.IsValid()) return false;
  // Asked first because Convert would throw, while types that do not convert simply mean unequal
  // here.
  if (!expected.Type()->ConvertibleTo(actual.Type())) return false;
  return dyn::DeepEqual(expected.Convert(actual.Type()), actual);
}

// Only the expected side is converted, so the order of the arguments matters. With 10.9 expected
// and 10 actual, 10.9 is cut to 10 and they match; the other way round, 10 becomes 10.0 and
// differs from 10.9. Likewise 65 becomes "A", but "A" does not convert to an int.
TEST(Convert, LooseEqualityOfTheAssertions) {
  EXPECT_TRUE(equalValues(dyn::Uint32(10), dyn::Int32(10)));
  EXPECT_TRUE(equalValues(10.9, 10));
  EXPECT_FALSE(equalValues(10, 10.9));
  EXPECT_TRUE(equalValues(65, "A"));
  EXPECT_FALSE(equalValues("A", 65));
  EXPECT_FALSE(equalValues(U'x', "y"));
  EXPECT_TRUE(equalValues(convtest::Level::High, 1));
  EXPECT_FALSE(equalValues(Value(), 0));
  EXPECT_FALSE(equalValues(0, Value()));
}

}  // namespace
