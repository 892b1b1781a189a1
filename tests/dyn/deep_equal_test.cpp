/*
 * Checks DeepEqual with tables of value pairs and with object graphs built by hand. The types in
 * eqtest are registered through the dyn macros, so that their objects can be turned into dynamic
 * values. Small cases go through expectCases, which compares a pair in both orders; large, cyclic
 * and interface-slot cases call DeepEqual directly, often on borrowed containers that are changed
 * between two calls. The last test sets values against dyn::Zero of their own type. Tests that
 * link containers into rings cut them before returning, since the containers share storage.
 */
#include "dyn/deep_equal.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "dyn/dyn.h"

namespace eqtest {

using dyn::Value;

// Registered with an empty package name; a struct registered this way is dumped as an unnamed
// struct type (see Foo in dump_test.cpp).
struct IntX {
  int x;
};
DYN_STRUCT(IntX, "", x);

// A link that does not own its successor: tests tie nodes into rings or into one very long chain
// and keep the nodes alive themselves.
struct Node {
  int v;
  Node* next;
};
DYN_STRUCT(Node, "eqtest", v, next);

class Secret {
 public:
  Secret() = default;
  Secret(int shown, int hidden) : shown_(shown), hidden_(hidden) {}

 private:
  int shown_ = 0;
  int hidden_ = 0;
  // Lets the registration below, which stands outside the class, reach the private fields.
  // Secret(1, 2) and Secret(1, 3) differ only in hidden_, so equality has to read it.
  DYN_FRIEND(Secret);
};
DYN_STRUCT(Secret, "eqtest", shown_, hidden_);

// Mixes a slice, a text and a float, so one struct comparison has to descend into three kinds of
// field. A NaN weight makes two otherwise identical bags unequal.
struct Bag {
  std::vector<int> items;
  std::string label;
  double weight;
};
DYN_STRUCT(Bag, "eqtest", items, label, weight);

// A struct that can point back to the dynamic value holding it.
struct Holder {
  // Not owned. The cycle test stores Holder{&h} in h itself, which closes a ring through a struct
  // field.
  Value* back;
};
DYN_STRUCT(Holder, "eqtest", back);

enum class Color { Red, Green };
// Gives Color a dynamic type of its own over int: Color::Green has the number 1, yet it must not
// equal the int 1.
DYN_NAMED(Color, "eqtest", int);

struct Celsius {
  double v;
};
DYN_NAMED(Celsius, "eqtest", double);

void noop() {}

struct Shape {
  virtual ~Shape() = default;
  virtual int Sides() const = 0;
};
// Registered as an interface, so a Shape* can become a dynamic value although the object behind it
// is not a registered type. Two such pointers are equal when they point to one object; two
// separate squares are not.
DYN_INTERFACE(Shape, "eqtest", Sides);
struct Square : Shape {
  int Sides() const override { return 4; }
};

}  // namespace eqtest

namespace {

using dyn::DeepEqual;
using dyn::Value;

// Unequal to itself, so it shows whether a comparison looked at the elements or stopped early
// because both sides share storage.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Case {
  const char* name;
  Value a, b;
  // The expected answer for both orders, a against b and b against a.
  bool equal;
};

// Deep equality is symmetric: every case is checked in both orders.
void expectCases(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(DeepEqual(c.a, c.b), c.equal) << c.name;
    EXPECT_EQ(DeepEqual(c.b, c.a), c.equal) << c.name << " (reversed)";
  }
}

// The type is part of the value: 1 and 1L are both one, but int and int64 make them unequal.
// Within one type floats follow ==, so NaN differs from itself and +0 equals -0, also inside
// complex numbers.
TEST(DeepEqual, ScalarsCompareByValueWithinOneType) {
  std::string text = "Hello World";
  // A named view, because Borrow does not take a temporary. Both text and the view have to outlive
  // the table that borrows them.
  const std::string_view textView = text;
  expectCases({
      {"absent and absent", Value(), Value(), true},
      {"absent and int 0", Value(), 0, false},
      {"same text, different storage", "Hello World", Value::Borrow(textView), true},
      {"different texts", "Hello", "World", false},
      {"123 and 123", 123, 123, true},
      {"123.5 and 123.5", 123.5, 123.5, true},
      {"true and false", true, false, false},
      {"rune 'x' and text \"x\"", U'x', "x", false},
      {"int 0 and float 0.1", 0, 0.1, false},
      {"uint32 10 and int32 10", dyn::Uint32(10), dyn::Int32(10), false},
      {"int and int64", 1, 1L, false},
      {"named int and int", eqtest::Color::Green, 1, false},
      {"named float and float64", eqtest::Celsius{2}, 2.0, false},
      {"named values", eqtest::Color::Green, eqtest::Color::Green, true},
      {"NaN", kNaN, kNaN, false},
      {"float32 NaN", std::numeric_limits<float>::quiet_NaN(),
       std::numeric_limits<float>::quiet_NaN(), false},
      {"+0 and -0", 0.0, -0.0, true},
      {"float32 +0 and -0", 0.0f, -0.0f, true},
      {"complex NaN part", std::complex<double>(1, kNaN), std::complex<double>(1, kNaN), false},
      {"complex signed zeros", std::complex<float>(-0.0f, 0), std::complex<float>(0, -0.0f), true},
      {"int64 extremes", std::numeric_limits<long>::min(), std::numeric_limits<long>::max(), false},
      {"uintptr", dyn::Uintptr(7), dyn::Uintptr(7), true},
      {"durations", dyn::Duration(5), dyn::Duration(5), true},
  });
}

// Typed pointers are compared by what they point to, void pointers by address. Functions are equal
// only when both are nil and of one type, so even one function set against itself is unequal.
// Channels are compared by identity and by type, and the direction belongs to the type.
TEST(DeepEqual, ReferencesFunctionsAndChannels) {
  int x = 1, y = 1, z = 2;
  // A null pointer keeps its pointer type inside a Value. It therefore differs from the absent
  // value and from a null pointer to another type.
  int* nilInt = nullptr;
  long* nilLong = nullptr;
  auto ch = dyn::MakeChan<int>(1);
  Value lambda = [] {};
  // The two squares have the same class and no data, so nothing but their addresses can tell them
  // apart.
  eqtest::Square square1, square2;
  eqtest::Shape *shape1 = &square1, *shape2 = &square2;
  expectCases({
      {"pointers to equal ints", &x, &y, true},
      {"pointers to different ints", &x, &z, false},
      {"nil and nil pointer", nilInt, nilInt, true},
      {"nil pointer and pointer", nilInt, &x, false},
      {"nil pointer and absent", nilInt, Value(), false},
      {"nil pointers of different types", nilInt, nilLong, false},
      {"one C++ object behind an interface pointer", shape1, shape1, true},
      {"two C++ objects behind interface pointers", shape1, shape2, false},
      {"errors with one text", dyn::NewError("e"), dyn::NewError("e"), true},
      {"errors with different texts", dyn::NewError("e"), dyn::NewError("f"), false},
      {"unsafe pointers to one place", static_cast<void*>(&x), static_cast<void*>(&x), true},
      {"unsafe pointers to equal ints", static_cast<void*>(&x), static_cast<void*>(&y), false},
      {"nil functions", dyn::Func<void()>(), dyn::Func<void()>(), true},
      {"nil functions of different types", dyn::Func<void()>(), dyn::Func<int()>(), false},
      {"the same lambda", lambda, lambda, false},
      {"the same function", &eqtest::noop, &eqtest::noop, false},
      {"nil and non-nil function", dyn::Func<void()>(), lambda, false},
      {"one channel", ch, ch, true},
      {"two channels", ch, dyn::MakeChan<int>(1), false},
      {"nil channels", dyn::Chan<int>(), dyn::Chan<int>(), true},
      {"one channel, two directions", ch, ch.AsRecv(), false},
      {"one channel's receive views", ch.AsRecv(), ch.AsRecv(), true},
  });
}

// Covers what counts as content. Length, element order and element type do; the C++ container does
// not, so a std::vector can equal a dyn::Slice. A nil slice or map differs from an empty one,
// while an empty std::vector counts as empty, not nil.
TEST(DeepEqual, SequencesMapsAndStructs) {
  // Sub takes a half-open range: Sub(1, 3) is {2, 3}, while Sub(0, 2) and Sub(2, 4) are {1, 2} and
  // {3, 4}, unequal although they lie in one array.
  auto s = dyn::Slice<int>{1, 2, 3, 4};
  // Kept as a Value so that a case can put the same storage on both sides. Shared storage makes
  // the slice equal in spite of its NaN; a second vector with a NaN of its own is unequal.
  Value nanSlice = std::vector<double>{kNaN};
  auto nanMap = std::map<int, double>{{1, kNaN}};
  Value nanMapValue = nanMap;
  // Stores an absent value under "a". The other map has one entry too, but under "b", so looking
  // up "a" there finds nothing. A missing key must not pass for a stored absent value.
  auto withNothing = dyn::MakeMap<std::string, Value>();
  withNothing.Set("a", Value());
  auto otherKey = dyn::MakeMap<std::string, Value>();
  otherKey.Set("b", Value());
  expectCases({
      {"vector and dyn::Slice", std::vector<int>{1, 2, 3}, dyn::Slice<int>{1, 2, 3}, true},
      {"differing last element", std::vector<int>{1, 2, 3}, std::vector<int>{1, 2, 4}, false},
      {"different lengths", std::vector<int>{1, 2}, std::vector<int>{1, 2, 3}, false},
      {"nil and empty slice", dyn::Slice<int>(), dyn::Slice<int>::Make(0), false},
      {"nil slices", dyn::Slice<int>(), dyn::Slice<int>(), true},
      {"empty vector and empty slice", std::vector<int>{}, dyn::Slice<int>::Make(0, 5), true},
      {"byte lists", std::vector<unsigned char>{'H', 'i'}, dyn::Slice<unsigned char>{'H', 'i'},
       true},
      {"bools", dyn::Slice<bool>{true, false}, std::vector<bool>{true, false}, true},
      {"sub-slice and copy", s.Sub(1, 3), dyn::Slice<int>{2, 3}, true},
      {"sub-slices of one array", s.Sub(0, 2), s.Sub(2, 4), false},
      {"NaN elements", nanSlice, std::vector<double>{kNaN}, false},
      {"NaN elements in one storage", nanSlice, nanSlice, true},
      {"signed zero elements", std::vector<double>{0.0}, std::vector<double>{-0.0}, true},
      {"texts", std::vector<std::string>{"a", "b"}, dyn::Slice<std::string>{"a", "b"}, true},
      {"different texts", std::vector<std::string>{"a", "b"}, std::vector<std::string>{"a", "c"},
       false},
      {"nested", std::vector<std::vector<int>>{{1}, {2, 3}},
       std::vector<std::vector<int>>{{1}, {2, 3}}, true},
      {"nested, differing", std::vector<std::vector<int>>{{1}, {2, 3}},
       std::vector<std::vector<int>>{{1}, {2, 4}}, false},
      {"arrays", std::array<int, 3>{1, 2, 3}, std::array<int, 3>{1, 2, 3}, true},
      {"arrays of different lengths", std::array<int, 2>{1, 2}, std::array<int, 3>{1, 2, 0}, false},
      {"arrays with NaN", std::array<double, 2>{kNaN, 1}, std::array<double, 2>{kNaN, 1}, false},
      {"dynamic elements", dyn::Slice<Value>{1, "a"}, dyn::Slice<Value>{1, "a"}, true},
      {"dynamic elements of different types", dyn::Slice<Value>{1}, dyn::Slice<Value>{1L}, false},
      {"elements holding nothing", dyn::Slice<Value>{Value()}, dyn::Slice<Value>{Value()}, true},
      {"nothing and zero", dyn::Slice<Value>{Value()}, dyn::Slice<Value>{0}, false},
      {"maps {5: 10} and {10: 20}", std::map<int, int>{{5, 10}}, std::map<int, int>{{10, 20}},
       false},
      {"std::map and dyn::Map", std::map<int, int>{{1, 2}, {3, 4}},
       dyn::Map<int, int>{{3, 4}, {1, 2}}, true},
      {"std::unordered_map and dyn::Map", std::unordered_map<int, int>{{1, 2}},
       dyn::Map<int, int>{{1, 3}}, false},
      {"nil and empty map", dyn::Map<int, int>(), dyn::MakeMap<int, int>(), false},
      {"nil maps", dyn::Map<int, int>(), dyn::Map<int, int>(), true},
      {"NaN map values", nanMapValue, std::map<int, double>{{1, kNaN}}, false},
      {"one map with NaN", nanMapValue, nanMapValue, true},
      {"value holding nothing and missing key", withNothing, otherKey, false},
      {"dynamic keys", dyn::Map<Value, Value>{{1, "a"}}, dyn::Map<Value, Value>{{1, "a"}}, true},
      {"dynamic keys of different types", dyn::Map<Value, Value>{{1, "a"}},
       dyn::Map<Value, Value>{{1L, "a"}}, false},
      {"private field differs", eqtest::Secret(1, 2), eqtest::Secret(1, 3), false},
      {"private fields equal", eqtest::Secret(1, 2), eqtest::Secret(1, 2), true},
      {"structs with composite fields", eqtest::Bag{{1, 2}, "b", 0.5},
       eqtest::Bag{{1, 2}, "b", 0.5}, true},
      {"struct with differing slice field", eqtest::Bag{{1, 2}, "b", 0.5},
       eqtest::Bag{{1, 3}, "b", 0.5}, false},
      {"struct with NaN field", eqtest::Bag{{}, "", kNaN}, eqtest::Bag{{}, "", kNaN}, false},
  });
}

// Starts from two equal maps of 1000 entries, then changes one value, then one key. Borrow is
// called anew for each comparison, after the change it should see.
TEST(DeepEqual, OrderedMapsPairUpEntries) {
  std::map<std::string, int> a, b;
  for (int i = 0; i < 1000; i++) a["k" + std::to_string(i)] = i;
  b = a;
  EXPECT_TRUE(DeepEqual(Value::Borrow(a), Value::Borrow(b)));
  b["k500"] = -1;
  EXPECT_FALSE(DeepEqual(Value::Borrow(a), Value::Borrow(b)));
  b = a;
  // The new key "k500x" sorts between "k499" and "k501", where "k500" stood. Entries paired by
  // position still line up with equal values, and only a comparison of the keys finds the
  // difference.
  b.erase("k500");
  b["k500x"] = 500;  // same length and values, one key differs
  EXPECT_FALSE(DeepEqual(Value::Borrow(a), Value::Borrow(b)));

  std::map<int, std::vector<int>> c{{1, {1, 2}}, {2, {3}}}, d = c;
  EXPECT_TRUE(DeepEqual(Value::Borrow(c), Value::Borrow(d)));
  // Turns {3} into {3, 4} in the copy, so the difference lies inside a mapped value and not in the
  // map's keys or length.
  d[2].push_back(4);
  EXPECT_FALSE(DeepEqual(Value::Borrow(c), Value::Borrow(d)));
}

// A million equal elements, then a difference in the last one: a comparison that stops early or
// skips the tail would still answer true. The largest element is 6999993, well within int.
TEST(DeepEqual, LongSequencesOfScalars) {
  std::vector<int> a(1'000'000), b;
  for (size_t i = 0; i < a.size(); i++) a[i] = static_cast<int>(i * 7);
  b = a;
  EXPECT_TRUE(DeepEqual(Value::Borrow(a), Value::Borrow(b)));
  b.back()++;
  EXPECT_FALSE(DeepEqual(Value::Borrow(a), Value::Borrow(b)));
}

// Indexing a slice of dynamic values gives the slot, whose kind is Interface, and Content() gives
// what the slot holds. Slots are equal when their contents are, and an empty slot equals an empty
// slot.
TEST(DeepEqual, InterfaceSlotsCompareTheirContents) {
  auto a = dyn::Slice<Value>{1, Value()};
  auto b = dyn::Slice<Value>{1, Value()};
  Value va = a, vb = b;
  EXPECT_EQ(va.Index(0).Kind(), dyn::Kind::Interface);
  EXPECT_TRUE(DeepEqual(va.Index(0), vb.Index(0)));
  EXPECT_TRUE(DeepEqual(va.Index(1), vb.Index(1)));
  EXPECT_FALSE(DeepEqual(va.Index(0), vb.Index(1)));
  EXPECT_FALSE(DeepEqual(va.Index(0), Value(1)));  // an interface slot is not its content
  EXPECT_TRUE(DeepEqual(va.Index(0).Content(), Value(1)));
}

// Following next in these rings never reaches a null pointer, so the comparison ends only if it
// notices that it has met a pair before.
TEST(DeepEqual, SelfReferencingStructsTerminate) {
  eqtest::Node n{1, nullptr}, m{1, nullptr}, k{2, nullptr};
  n.next = &n;
  m.next = &m;
  k.next = &k;
  EXPECT_TRUE(DeepEqual(&n, &m));
  EXPECT_TRUE(DeepEqual(&n, &n));
  EXPECT_TRUE(DeepEqual(Value::Borrow(n), Value::Borrow(m)));
  EXPECT_TRUE(DeepEqual(Value::Borrow(n), Value::Borrow(n)));
  EXPECT_FALSE(DeepEqual(&n, &k));
  // A two-node ring of ones cannot be told apart from a one-node ring of ones.
  eqtest::Node r1{1, nullptr}, r2{1, &r1};
  // Against the one-node ring n the pairs are (r1, n), (r2, n) and then (r1, n) again, without a
  // difference on the way. Setting r2.v to 2 makes the second pair differ.
  r1.next = &r2;
  EXPECT_TRUE(DeepEqual(&r1, &n));
  r2.v = 2;
  EXPECT_FALSE(DeepEqual(&r1, &n));
}

// Rings through slices, maps, dynamic values and struct fields. A Value made from a slice or map
// shares its storage, so a container can be stored inside itself.
TEST(DeepEqual, ContainersHoldingEachOtherTerminate) {
  auto a = dyn::Slice<Value>::Make(1), b = dyn::Slice<Value>::Make(1);
  a[0] = Value(b);
  b[0] = Value(a);
  EXPECT_TRUE(DeepEqual(a, b));
  auto c = dyn::Slice<Value>::Make(2), d = dyn::Slice<Value>::Make(2);
  // The self-reference comes first and the difference, 1 against 2, after it. Taking the repeated
  // pair as equal must not end the comparison of the remaining elements.
  c[0] = Value(c);
  c[1] = 1;
  d[0] = Value(d);
  d[1] = 2;
  EXPECT_FALSE(DeepEqual(c, d));

  auto m = dyn::MakeMap<Value, Value>(), o = dyn::MakeMap<Value, Value>();
  m.Set("self", Value(m));
  o.Set("self", Value(o));
  EXPECT_TRUE(DeepEqual(m, o));

  Value v, w;
  v = Value(&v);
  w = Value(&w);
  EXPECT_TRUE(DeepEqual(&v, &w));
  Value h, g;
  h = eqtest::Holder{&h};
  g = eqtest::Holder{&g};
  EXPECT_TRUE(DeepEqual(&h, &g));
  // Both values lead back to themselves, but h holds a Holder and v a pointer, so the types
  // already differ.
  EXPECT_FALSE(DeepEqual(&h, &v));

  // The containers share their storage with each other: cut the rings so that they are freed.
  a[0] = b[0] = c[0] = d[0] = Value();
  // The maps hold themselves as well; overwriting the entry drops that reference.
  m.Set("self", Value());
  o.Set("self", Value());
}

TEST(DeepEqual, VeryLongListsDoNotExhaustTheStack) {
  constexpr size_t kNodes = 100'000;
  // Sized up front and never grown, so the pointers taken to later elements stay valid.
  std::vector<eqtest::Node> a(kNodes), b(kNodes);
  for (size_t i = 0; i < kNodes; i++) {
    a[i] = {static_cast<int>(i), i + 1 < kNodes ? &a[i + 1] : nullptr};
    b[i] = {static_cast<int>(i), i + 1 < kNodes ? &b[i + 1] : nullptr};
  }
  EXPECT_TRUE(DeepEqual(&a[0], &b[0]));
  // Changes the tail, so the difference shows only after 99,999 equal nodes have been passed.
  b.back().v = -1;
  EXPECT_FALSE(DeepEqual(&a[0], &b[0]));
}

// The zero and non-zero values of the check fixtures, each compared with the zero of its type.
Value fixtureTarget;

// Zero means the zero of the value's own type: nil for slices, maps, pointers, functions and
// channels, and -0.0 counts as zero. An empty but non-nil slice or map is not zero, and neither is
// NaN.
TEST(DeepEqual, ZeroValuesOfTheirTypes) {
  const std::vector<Value> zeros = {
      false,
      static_cast<unsigned char>(0),
      std::complex<float>(0),
      std::complex<double>(0),
      0.0f,
      0.0,
      0,
      static_cast<signed char>(0),
      static_cast<short>(0),
      dyn::Int32(0),
      0L,
      U'\0',
      0u,
      static_cast<unsigned char>(0),
      static_cast<unsigned short>(0),
      dyn::Uint32(0),
      0UL,
      dyn::Uintptr(0),
      "",
      std::array<Value, 0>{},
      dyn::Slice<Value>(),
      eqtest::IntX{0},
      static_cast<Value*>(nullptr),
      dyn::Func<void()>(),
      Value(),
      Value(nullptr),
      dyn::Map<Value, Value>(),
      dyn::Chan<Value>(),
      dyn::RecvChan<Value>(),
      dyn::SendChan<Value>(),
      -0.0,
      std::complex<double>(-0.0, -0.0),
      dyn::Duration(0),
      eqtest::Color::Red,
      eqtest::Bag{},
  };
  auto ch = dyn::MakeChan<Value>();
  const std::vector<Value> nonZeros = {
      true,
      static_cast<unsigned char>(1),
      std::complex<float>(1),
      std::complex<double>(1),
      1.0f,
      1.0,
      1,
      static_cast<signed char>(1),
      static_cast<short>(1),
      dyn::Int32(1),
      1L,
      U'\x01',
      1u,
      static_cast<unsigned char>(1),
      static_cast<unsigned short>(1),
      dyn::Uint32(1),
      1UL,
      dyn::Uintptr(1),
      "s",
      std::array<Value, 1>{Value(1)},
      dyn::Slice<Value>::Make(0),
      eqtest::IntX{1},
      &fixtureTarget,
      dyn::Func<void()>([] {}),
      Value(Value(1)),
      dyn::MakeMap<Value, Value>(),
      ch,
      ch.AsRecv(),
      ch.AsSend(),
      kNaN,
      std::complex<double>(0, kNaN),
      dyn::Duration(1),
      std::map<int, int>{},
      eqtest::Bag{{}, "", 1},
  };
  // The list includes absent values, so Zero has to accept the type such a value reports. The
  // message checks IsValid before it asks that type for its name.
  for (const Value& v : zeros)
    EXPECT_TRUE(DeepEqual(v, dyn::Zero(v.Type()))) << (v.IsValid() ? v.Type()->String() : "absent");
  for (const Value& v : nonZeros)
    EXPECT_FALSE(DeepEqual(v, dyn::Zero(v.Type()))) << v.Type()->String();
}

}  // namespace
