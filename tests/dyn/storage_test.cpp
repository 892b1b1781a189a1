// The storage core of Value: construction that may throw, who owns what, alignment, scalar loads,
// and what a value viewed from a const object may hand out.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dyn/dyn.h"

namespace storagetest {

// Its copy and move constructors throw for the text "throw".
struct Fragile {
  std::string text;
  Fragile() = default;
  explicit Fragile(std::string t) : text(std::move(t)) {}
  Fragile(const Fragile& o) : text(checked(o.text)) {}
  // Copies through checked just as the copy constructor does, so a move also throws for "throw"
  // and leaves the source's text as it was.
  Fragile(Fragile&& o) : text(checked(o.text)) {}
  Fragile& operator=(const Fragile&) = default;
  // Runs while text is being initialized, so a throw here means the new Fragile never existed and
  // its destructor does not run. The string constructor and the defaulted assignment skip this
  // test, which is how a Fragile holding "throw" can be made at all.
  static std::string checked(const std::string& t) {
    if (t == "throw") throw std::runtime_error("copy refused");
    return t;
  }
};
DYN_STRUCT(Fragile, "storagetest", text);

// An error whose details are dynamic values kept in a map.
struct Details {
  dyn::Map<std::string, dyn::Value> fields = dyn::MakeMap<std::string, dyn::Value>();
  // Needs "path" to be set first, since the result of Find is used without a null test.
  std::string Error() const { return "bad " + std::string(fields.Find("path")->String()); }
};
DYN_STRUCT(Details, "storagetest", fields);

struct alignas(64) Wide {
  double x;
  int id;
  std::string label;
};
DYN_STRUCT(Wide, "storagetest", x, id, label);

// High has its low 32 bits all zero, so a load that read just an int's worth would give 0 instead
// of 1099511627776. Low does the same job for the sign.
enum class Grade : long long { Low = -5, High = 1LL << 40 };
DYN_NAMED(Grade, "storagetest", long long);

struct Counter {
  int n;
  void Bump() { n++; }
};
DYN_STRUCT(Counter, "storagetest", n);
DYN_POINTER_METHODS(Counter, Bump);

// Holds a Counter in four ways: directly, inside an array stored inline, in a vector's heap
// storage, and in a vector reached through a map. The const test walks each of these paths.
struct Shelf {
  Counter single;
  std::array<Counter, 1> row;
  std::vector<Counter> list;
  std::map<std::string, std::vector<Counter>> byName;
};
DYN_STRUCT(Shelf, "storagetest", single, row, list, byName);

struct Pair {
  int a;
  int b;
};
DYN_STRUCT(Pair, "storagetest", a, b);

}  // namespace storagetest

namespace {

using dyn::Value;
using storagetest::Counter;

TEST(Storage, AThrowingCopyLeavesNoValueBehind) {
  storagetest::Fragile bad("throw");
  EXPECT_THROW((void)Value(bad), std::runtime_error);
  // Sits outside EXPECT_THROW because borrowing refers to bad without copying it. The copy, and
  // with it the throw, comes with Owned on the next line.
  Value borrowed = Value::Borrow(bad);
  EXPECT_THROW((void)borrowed.Owned(), std::runtime_error);
  EXPECT_THROW((void)dyn::New(storagetest::Fragile("throw")), std::runtime_error);
  // Nothing was half made: the same storage paths work afterwards.
  storagetest::Fragile good("fine");
  Value v = good;
  EXPECT_EQ(v.Field(0).String(), "fine");
  EXPECT_EQ(Value::Borrow(good).Owned().Field(0).String(), "fine");
}

TEST(Storage, EveryBorrowedFormIsBorrowedAndOwnedCopiesIt) {
  std::string text = "hello";
  const char* pointer = text.c_str();
  char array[8] = "hello";
  std::string_view view = text;
  int number = 7;
  std::vector<int> list{1, 2};
  // The order matters: the first three are the view, the C string and the char array, and the loop
  // over indexes 0 to 2 below expects exactly those to become std::string when owned.
  const Value borrowed[] = {Value::Borrow(view), Value::Borrow(pointer), Value::Borrow(array),
                            Value::Borrow(text), Value::Borrow(number),  Value::Borrow(list)};
  for (const Value& b : borrowed) {
    SCOPED_TRACE(b.Type()->String());
    EXPECT_TRUE(b.IsBorrowed());
    Value owned = b.Owned();
    EXPECT_FALSE(owned.IsBorrowed());
    // A different address shows that a copy was made, and DeepEqual then shows that the copy has
    // the same contents.
    EXPECT_NE(owned.Data(), b.Data());
    EXPECT_TRUE(dyn::DeepEqual(owned, b));
  }
  // A text view becomes a text of its own.
  for (int i = 0; i < 3; i++) EXPECT_TRUE(borrowed[i].Owned().Is<std::string>());
  EXPECT_FALSE(Value(view).IsBorrowed());
  EXPECT_FALSE(Value(7).IsBorrowed());
}

TEST(Storage, WhatOutlivesTheCallOwnsItsText) {
  std::string msg = "hello";
  // Views of msg's text, which every later assignment of five letters overwrites in place.
  const std::string_view text = msg;
  const char* const cText = msg.c_str();
  try {
    dyn::Panic(Value::Borrow(text));
  } catch (dyn::PanicError& e) {
    // A value still pointing into msg would read "XXXXX" from here on, so finding "hello" shows
    // that the panic took its own copy. The text is set back to "hello" before each later round,
    // because the views read whatever msg holds at that moment.
    msg = "XXXXX";
    EXPECT_EQ(e.value().String(), "hello");
  }

  msg = "hello";
  storagetest::Details details;
  details.fields.Set("path", Value::Borrow(text));
  dyn::Error err(Value::Borrow(details));
  msg = "XXXXX";
  EXPECT_EQ(err.Message(), "bad hello");

  msg = "hello";
  // Converting to the type of Value itself wraps the text in a dynamic slot, which is why the
  // check below goes through Elem first. The lines that follow try the other places that keep a
  // value: a slice's initial list, Append, a map key and a channel buffer.
  Value slot = Value::Borrow(cText).Convert(dyn::TypeOf<Value>());
  dyn::Slice<Value> list{Value::Borrow(text)};
  list.Append(Value::Borrow(text));
  auto keyed = dyn::MakeMap<Value, int>();
  keyed.Set(Value::Borrow(text), 1);
  auto chan = dyn::MakeChan<Value>(1);
  chan.Send(Value::Borrow(text));
  msg = "XXXXX";
  EXPECT_EQ(slot.Elem().String(), "hello");
  EXPECT_EQ(list[0].String(), "hello");
  EXPECT_EQ(list[1].String(), "hello");
  EXPECT_EQ(keyed.Entries().at(0).first.String(), "hello");
  EXPECT_EQ(chan.Recv().String(), "hello");
}

TEST(Storage, OverAlignedValuesAreStoredAligned) {
  static_assert(alignof(storagetest::Wide) == 64);
  storagetest::Wide w{2.5, 7, "wide"};
  std::vector<Value> values;
  // One block could land on a multiple of 64 by chance, so eight rounds of five ways to make a
  // value give 40 addresses to check.
  for (int i = 0; i < 8; i++) {
    values.push_back(Value(w));
    values.push_back(Value::Borrow(w).Owned());
    values.push_back(dyn::Zero(dyn::TypeOf<storagetest::Wide>()));
    values.push_back(dyn::New(w).Elem());
    values.push_back(Value(std::array<storagetest::Wide, 1>{w}).Index(0));
  }
  for (const Value& v : values) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(v.Data()) % 64, 0u);
    // The zero values have id 0 and an empty label, while the copies of w have id 7 and "wide", so
    // the id tells which label to expect.
    EXPECT_EQ(v.Field(2).String(), v.Field(1).Int() == 7 ? "wide" : "");
  }
  EXPECT_EQ(values[0].Field(0).Float(), 2.5);
}

// Callers must pass low below high in the map's print order, as the last check expects low to be
// printed first. The complex pair is ordered by its real parts, 1 before 2.
template <class T>
void expectScalarRoundTrip(T low, T high) {
  SCOPED_TRACE(dyn::TypeOf<T>()->String());
  Value a = low, b = high;
  EXPECT_TRUE(dyn::DeepEqual(a, Value::Borrow(low)));
  EXPECT_FALSE(dyn::DeepEqual(a, b));
  auto m = dyn::MakeMap<T, int>();
  m.Set(high, 2);
  m.Set(low, 1);
  // Setting high again must find the existing key: the length stays 2 and the value goes from 2 to
  // 3.
  m.Set(high, 3);
  EXPECT_EQ(m.Len(), 2);
  ASSERT_NE(m.Find(high), nullptr);
  EXPECT_EQ(*m.Find(high), 3);
  EXPECT_EQ(Value(m).MapIndex(a).Int(), 1);
  auto boxed = dyn::MakeMap<Value, int>();
  boxed.Set(b, 2);
  boxed.Set(a, 1);
  // The key is looked up with a newly made Value, so hashing and comparing have to go by the
  // scalar held and not by where it is stored.
  EXPECT_EQ(*boxed.Find(Value(high)), 2);
  // Low was inserted after high, so this order comes from sorting. For -7 and 7 the text is
  // map[-7:1 7:3]; comparing the bits as unsigned would put -7 last.
  EXPECT_EQ(dyn::Sprintf("%v", m), dyn::Sprintf("map[%v:1 %v:3]", a, b));
}

TEST(Storage, ScalarsOfEveryCppTypeReadBackCompareHashAndSort) {
  // The widths and signs are chosen so that a wrong load shows: 0xFFFF read as a signed 16-bit
  // number would be -1, and so would the largest 64-bit value below if read as signed.
  Value ll = static_cast<long long>(-3), rune = U'\U0010FFFF', unit = u'\xFFFF';
  Value big = 18446744073709551615ull, grade = storagetest::Grade::High;
  EXPECT_EQ(ll.Int(), -3);
  EXPECT_EQ(rune.Int(), 0x10FFFF);
  EXPECT_EQ(unit.Uint(), 0xFFFFu);
  EXPECT_EQ(big.Uint(), 18446744073709551615ull);
  EXPECT_EQ(grade.Int(), 1LL << 40);
  EXPECT_EQ(Value(dyn::Int32(-2)).Int(), -2);
  EXPECT_EQ(Value(dyn::Uintptr(9)).Uint(), 9u);
  expectScalarRoundTrip<long long>(-3, 1LL << 40);
  expectScalarRoundTrip<char32_t>(U'a', U'\U0010FFFF');
  expectScalarRoundTrip<char16_t>(u'a', u'\xFFFF');
  expectScalarRoundTrip<unsigned long long>(1, 18446744073709551615ull);
  expectScalarRoundTrip<storagetest::Grade>(storagetest::Grade::Low, storagetest::Grade::High);
  expectScalarRoundTrip<dyn::Int32>(dyn::Int32(-7), dyn::Int32(7));
  expectScalarRoundTrip<dyn::Uintptr>(dyn::Uintptr(1), dyn::Uintptr(2));
  expectScalarRoundTrip<std::complex<float>>({1, -1}, {2, 0});
}

TEST(Storage, AValueViewedFromAConstObjectHandsOutNothingAddressable) {
  const storagetest::Shelf shelf{{1}, {{{2}}}, {{3}}, {{"k", {{4}}}}};
  Value v = Value::Borrow(shelf);
  const Value parts[] = {v.Field(0), v.Field(1).Index(0), v.Field(2).Index(0),
                         v.Field(3).MapIndex(Value("k")).Index(0)};
  for (const Value& part : parts) {
    EXPECT_FALSE(part.CanAddr());
    EXPECT_FALSE(part.MethodByName("Bump").IsValid());
    EXPECT_THROW((void)part.Addr(), dyn::PanicError);
  }
  EXPECT_EQ(parts[2].Data(), &shelf.list[0]);  // still the object's own storage
  const Counter& lone = shelf.single;
  EXPECT_FALSE(Value::Borrow(lone).MethodByName("Bump").IsValid());
  // The counters still hold 1, 2, 3 and 4, so no Bump got through to the const object.
  EXPECT_EQ(shelf.single.n + shelf.row[0].n + shelf.list[0].n + shelf.byName.at("k")[0].n, 10);

  // Elements of an owned slice live in its shared storage and stay addressable; fields of a
  // struct held by copy do not.
  Value copy = Value::Borrow(shelf).Owned();
  EXPECT_FALSE(copy.Field(0).CanAddr());
  Value element = copy.Field(2).Index(0);
  ASSERT_TRUE(element.CanAddr());
  // Bump takes the copy's element from 3 to 4 while shelf.list[0] stays 3, which shows that Owned
  // copied the vector's elements too.
  element.MethodByName("Bump").Call({});
  EXPECT_EQ(element.Field(0).Int(), 4);
  EXPECT_EQ(shelf.list[0].n, 3);
  // A pointer target is addressable whoever holds the pointer.
  Counter c{5};
  // Here the pointer is const but the Counter it points to is not, so Bump may change c from 5 to
  // 6.
  Counter* const pointer = &c;
  Value target = Value::Borrow(pointer).Elem();
  ASSERT_TRUE(target.CanAddr());
  target.MethodByName("Bump").Call({});
  EXPECT_EQ(c.n, 6);
}

TEST(Storage, PartsOfASmallValueOutliveIt) {
  // Declared outside the block so that they outlast pair and array. A part that merely pointed
  // into its parent's storage would be left dangling when the block ends.
  Value field, element;
  {
    Value pair = storagetest::Pair{1, 2};
    Value array = std::array<int, 2>{3, 4};
    field = pair.Field(1);
    element = array.Index(1);
  }
  EXPECT_EQ(field.Int(), 2);
  EXPECT_EQ(element.Int(), 4);
  EXPECT_FALSE(field.IsBorrowed());
}

TEST(Storage, AppendingAnElementOfTheSliceItselfWhileItGrows) {
  dyn::Slice<std::string> s{"a text long enough to live on the heap"};
  // With no spare capacity, Append has to move to new storage while its argument comes from the
  // old one. The element must be copied before the old storage is let go.
  ASSERT_EQ(s.Len(), s.Cap());
  s.Append(s[0]);
  EXPECT_EQ(s[1], s[0]);
}

}  // namespace

namespace {

// Values nested far deeper than the stack could hold one frame per level of: releasing the last
// reference frees every level in turn, not by one nested call per level.
TEST(Storage, DeepNestingIsReleasedWithoutRecursion) {
  struct Case {
    const char* name;
    int depth;
    Value (*wrap)(const Value& inner);
  };
  const Case cases[] = {
      {"[]interface {}", 100000, [](const Value& v) { return Value(dyn::Slice<Value>{v}); }},
      {"map[int]interface {}", 100000,
       [](const Value& v) {
         auto m = dyn::MakeMap<int, Value>();
         m.Set(0, v);
         return Value(m);
       }},
      {"std::vector<Value>", 1000000, [](const Value& v) { return Value(std::vector<Value>{v}); }},
  };
  for (const Case& c : cases) {
    Value v = 1;
    // Each new container holds the previous v as its one element, and assigning it back leaves
    // that container as the holder of the whole chain. Clearing v afterwards therefore drops the
    // last reference to every level.
    for (int i = 0; i < c.depth; i++) v = c.wrap(v);
    ASSERT_EQ(v.Len(), 1) << c.name;
    v = Value();  // frees every level
  }
}

// A C++ container of values is released from within a block's release as well: its elements'
// blocks wait their turn like any other.
TEST(Storage, ReleasingInsideAContainerDestructorKeepsEveryValueUntilItsTurn) {
  std::vector<Value> outer;
  {
    Value chain = std::string("innermost text, long enough to need a block");
    for (int i = 0; i < 50000; i++) chain = Value(dyn::Slice<Value>{chain, Value(i)});
    outer.push_back(chain);
    // The chain is now held by outer's first element and twice by this nested vector, so its count
    // must drop several times before its blocks may be freed.
    outer.push_back(Value(std::vector<Value>{chain, chain}));
  }
  Value inner = outer[0];
  // Each level is a slice with the rest of the chain at index 0. Index gives the dynamic slot and
  // Content the value in it, so 50000 steps end at the text.
  for (int i = 0; i < 50000; i++) inner = inner.Index(0).Content();
  EXPECT_EQ(inner.String(), "innermost text, long enough to need a block");
  // Drops the containers while inner still refers to the innermost text, which has to survive the
  // release of the levels around it.
  outer.clear();
  EXPECT_EQ(inner.String(), "innermost text, long enough to need a block");
}

}  // namespace
