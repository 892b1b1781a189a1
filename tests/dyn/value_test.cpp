/*
 * Exercises the dyn library's run-time types and values through its public interface. The DYN_
 * macros in valuetest describe a handful of C++ types, and the tests then look at them and at
 * standard ones through TypeOf, which gives a type descriptor, and Value, which wraps a C++ object
 * and is read by kind. The last tests turn to panics, which surface as dyn::PanicError, and to the
 * guards that can recover them. The tests share the described types but no variables, so each can
 * run alone.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "dyn/dyn.h"

namespace valuetest {

struct Point {
  int X;
  std::string Label;
};
// The order of the listed fields is the order of their indexes: Field(0) is X and Field(1) is
// Label, which the struct tests count on.
DYN_STRUCT(Point, "geo", X, Label);

struct IntX {
  int x;
};
// The name test expects this type to be spelled by its layout, "struct { x int }", and not as
// IntX.
DYN_STRUCT(IntX, "", x);

struct Node {
  int value;
  Node* next;
};
// The type refers to itself through next, so its description has to lead back to Node*; the
// identity test checks that with Field(1).
DYN_STRUCT(Node, "list", value, next);

struct Shape {
  virtual ~Shape() = default;
  virtual void Draw() = 0;
};
DYN_INTERFACE(Shape, "geo", Draw);

struct Square {
  // Square neither derives from Shape nor has a virtual Draw, so whether it implements Shape can
  // only follow from the methods described below.
  void Draw() {}
};
DYN_STRUCT(Square, "geo");
// Draw is described for the pointer only, which is why Square* implements Shape in the method test
// and Square itself does not.
DYN_POINTER_METHODS(Square, Draw);

enum class Color { Red, Green };
// Color becomes a type of its own over int: unequal to int, but with int as its Underlying().
DYN_NAMED(Color, "paint", int);

struct Celsius {
  double v;
  // The cast drops the fraction and does not round, so 21.5 gives "21C".
  std::string String() const { return std::to_string(static_cast<int>(v)) + "C"; }
};
// A struct in C++, but described over double, so a Value holding one has the kind Float64 and not
// Struct.
DYN_NAMED(Celsius, "temp", double);

}  // namespace valuetest

namespace {

using dyn::Kind;
using dyn::Value;

TEST(TypeNames, FollowTheTypeNotation) {
  struct Case {
    const dyn::Type* type;
    const char* name;
  };
  // Several C++ types may share one name: char32_t and dyn::Int32 are both "int32", while int
  // keeps the name "int". The row for long expects "int64", so it needs a platform where long has
  // 64 bits.
  const Case cases[] = {
      {dyn::TypeOf<int>(), "int"},
      {dyn::TypeOf<long>(), "int64"},
      {dyn::TypeOf<unsigned char>(), "uint8"},
      {dyn::TypeOf<char32_t>(), "int32"},
      {dyn::TypeOf<dyn::Int32>(), "int32"},
      {dyn::TypeOf<dyn::Uintptr>(), "uintptr"},
      {dyn::TypeOf<std::complex<float>>(), "complex64"},
      {dyn::TypeOf<std::string>(), "string"},
      {dyn::TypeOf<std::vector<int>>(), "[]int"},
      {dyn::TypeOf<std::vector<unsigned char>>(), "[]uint8"},
      {dyn::TypeOf<std::array<int, 3>>(), "[3]int"},
      {dyn::TypeOf<std::map<std::string, Value>>(), "map[string]interface {}"},
      {dyn::TypeOf<valuetest::Point*>(), "*geo.Point"},
      {dyn::TypeOf<valuetest::IntX>(), "struct { x int }"},
      {dyn::TypeOf<dyn::SendChan<Value>>(), "chan<- interface {}"},
      {dyn::TypeOf<dyn::RecvChan<Value>>(), "<-chan interface {}"},
      {dyn::TypeOf<dyn::Chan<int>>(), "chan int"},
      {dyn::TypeOf<dyn::Func<int()>>(), "func() int"},
      {dyn::TypeOf<std::function<void(int, std::string)>>(), "func(int, string)"},
      {dyn::TypeOf<dyn::Error>(), "error"},
      {dyn::TypeOf<Value>(), "interface {}"},
      {dyn::TypeOf<valuetest::Node>(), "list.Node"},
      {dyn::TypeOf<valuetest::Shape*>(), "*geo.Shape"},
      {dyn::TypeOf<valuetest::Color>(), "paint.Color"},
      {dyn::TypeOf<dyn::Duration>(), "time.Duration"},
      {dyn::TypeOf<dyn::Time>(), "time.Time"},
      {dyn::TypeOf<void*>(), "unsafe.Pointer"},
      {dyn::TypeOf<std::array<Value, 0>>(), "[0]interface {}"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.type->String(), c.name);
}

TEST(TypeIdentity, UnnamedTypesBuiltAlikeAreOne) {
  // TypeOf returns pointers, so these checks compare addresses: types built alike must share one
  // descriptor, not merely have equal names.
  EXPECT_EQ(dyn::TypeOf<dyn::Slice<int>>(), dyn::TypeOf<std::vector<int>>());
  // The extra parentheses keep the preprocessor from taking the comma in the template arguments as
  // one between macro arguments.
  EXPECT_EQ(dyn::TypeOf<int[3]>(), (dyn::TypeOf<std::array<int, 3>>()));
  using IntMap = std::unordered_map<int, int>;
  EXPECT_EQ(dyn::TypeOf<IntMap>(), (dyn::TypeOf<dyn::Map<int, int>>()));
  EXPECT_NE(dyn::TypeOf<dyn::Int32>(), dyn::TypeOf<dyn::Uint32>());
  EXPECT_NE(dyn::TypeOf<valuetest::Color>(), dyn::TypeOf<int>());
  EXPECT_EQ(dyn::TypeOf<valuetest::Color>()->Underlying(), dyn::TypeOf<int>());
  EXPECT_EQ(dyn::TypeOf<valuetest::Node>()->Field(1).type, dyn::TypeOf<valuetest::Node*>());
}

// std::unordered_map is known by its members and name: the map row, with its key and value types
// and its entries read in place; the multimap, with no operator[], is no map and has no row.
TEST(TypeIdentity, UnorderedMapsAreMapsByTheirShape) {
  static_assert(!dyn::HasDynamicType<std::unordered_multimap<int, int>>);
  const std::unordered_map<std::string, std::vector<int>> m{{"a", {1, 2}}, {"b", {}}};
  EXPECT_EQ((dyn::TypeOf<std::unordered_map<std::string, std::vector<int>>>()),
            (dyn::TypeOf<std::map<std::string, std::vector<int>>>()));
  const Value v = Value::Borrow(m);
  EXPECT_EQ(v.Type()->String(), "map[string][]int");
  EXPECT_EQ(v.Len(), 2);
  // The key "a" holds {1, 2}, so Index(1) is 2; the key "c" below was not inserted, and looking it
  // up gives an invalid Value and no panic.
  EXPECT_EQ(v.MapIndex(Value("a")).Index(1).Int(), 2);
  EXPECT_FALSE(v.MapIndex(Value("c")).IsValid());
}

TEST(Value, ScalarsAndStrings) {
  Value i = 42;
  EXPECT_EQ(i.Kind(), Kind::Int);
  EXPECT_EQ(i.Int(), 42);
  Value s = "hello";
  EXPECT_EQ(s.Type()->String(), "string");
  EXPECT_EQ(s.String(), "hello");
  EXPECT_EQ(s.Len(), 5);
  // Indexing a string yields a byte, read as an unsigned number; position 1 of "hello" is 'e'.
  EXPECT_EQ(s.Index(1).Uint(), 'e');
  Value absent;
  EXPECT_FALSE(absent.IsValid());
  EXPECT_EQ(Value(nullptr).IsValid(), false);
  std::string text = "borrowed";
  Value b = Value::Borrow(text);
  EXPECT_TRUE(b.IsBorrowed());
  // The copy must be taken before text changes. The new text has the same eight characters'
  // length, so a Value still looking at text would read "changed!".
  Value owned = b.Owned();
  text = "changed!";
  EXPECT_EQ(owned.String(), "borrowed");
}

TEST(Value, SequencesViewElementsInPlace) {
  std::vector<int> v{1, 2, 3};
  Value b = Value::Borrow(v);
  EXPECT_EQ(b.Len(), 3);
  EXPECT_EQ(b.Index(2).Int(), 3);
  // Equal addresses show that the element was not copied out of the vector.
  EXPECT_EQ(b.Index(0).Data(), v.data());
  EXPECT_FALSE(b.Index(0).CanAddr());        // a view of a const vector
  EXPECT_TRUE(Value(v).Index(0).CanAddr());  // the elements of a slice's own storage
  EXPECT_FALSE(b.IsNil());
  // A default Slice is nil, while one made with length 0 is empty but not nil; the two must stay
  // apart.
  dyn::Slice<int> nil;
  EXPECT_TRUE(Value(nil).IsNil());
  EXPECT_FALSE(Value(dyn::Slice<int>::Make(0)).IsNil());
  auto s = dyn::Slice<int>{1, 2, 3, 4};
  // Sub(1, 3) covers the elements 1 and 2 and shares the storage of s, so writing sub[0] changes
  // s[1]. Its capacity runs to the end of that storage: 4 - 1 = 3.
  auto sub = s.Sub(1, 3);
  sub[0] = 20;
  EXPECT_EQ(s[1], 20);
  EXPECT_EQ(Value(sub).Cap(), 3);
}

TEST(Value, MapsAndInterfaceElements) {
  std::map<std::string, int> m{{"a", 1}, {"b", 2}};
  Value v = m;
  EXPECT_EQ(v.Len(), 2);
  EXPECT_EQ(v.MapIndex(Value("b")).Int(), 2);
  EXPECT_FALSE(v.MapIndex(Value("z")).IsValid());
  // Keys held as Value compare by type as well as content: the second Set with 1 replaces "one" by
  // "uno", while the string "1" is a separate key, so two entries remain.
  auto dm = dyn::MakeMap<Value, Value>();
  dm.Set(Value(1), Value("one"));
  dm.Set(Value(1), Value("uno"));
  dm.Set(Value("1"), Value("text"));
  Value dv = dm;
  EXPECT_EQ(dv.Len(), 2);
  // The map's element type is Value, so the lookup returns an interface, and Elem() is needed to
  // reach the string inside.
  Value got = dv.MapIndex(Value(1));
  EXPECT_EQ(got.Kind(), Kind::Interface);
  EXPECT_EQ(got.Elem().String(), "uno");
  EXPECT_TRUE((Value(dyn::Map<int, int>()).IsNil()));
}

TEST(Value, StructsPointersAndCycles) {
  valuetest::Point p{3, "x"};
  Value v = Value::Borrow(p);
  EXPECT_EQ(v.NumField(), 2);
  EXPECT_EQ(v.Field(1).String(), "x");
  valuetest::Node n{1, nullptr};
  // The node points to itself, so following next from pn.Elem() must arrive at the address of n
  // again.
  n.next = &n;
  Value pn = &n;
  EXPECT_EQ(pn.Kind(), Kind::Pointer);
  EXPECT_EQ(pn.Elem().Field(1).Pointer(), reinterpret_cast<uintptr_t>(&n));
  EXPECT_EQ(pn.Elem().Addr().Pointer(), reinterpret_cast<uintptr_t>(&n));
  valuetest::Point* nilp = nullptr;
  EXPECT_TRUE(Value(nilp).IsNil());
  // Following a nil pointer gives an invalid Value; it does not panic.
  EXPECT_FALSE(Value(nilp).Elem().IsValid());
}

TEST(Value, FunctionsAndMethods) {
  Value f = [](int a, int b) { return a + b; };
  EXPECT_EQ(f.Type()->String(), "func(int, int) int");
  // Call takes its arguments as Values and returns a list of results; the sum 2 + 3 is the first.
  EXPECT_EQ(f.Call({Value(2), Value(3)}).at(0).Int(), 5);
  EXPECT_NE(f.Pointer(), 0u);
  Value nilf = dyn::Func<void()>();
  EXPECT_TRUE(nilf.IsNil());
  EXPECT_THROW(nilf.Call({}), dyn::PanicError);
  valuetest::Square sq;
  EXPECT_TRUE(dyn::TypeOf<valuetest::Square*>()->Implements(dyn::TypeOf<valuetest::Shape>()));
  EXPECT_FALSE(dyn::TypeOf<valuetest::Square>()->Implements(dyn::TypeOf<valuetest::Shape>()));
  EXPECT_TRUE(Value(&sq).MethodByName("Draw").IsValid());
  Value c = valuetest::Celsius{21.5};
  EXPECT_EQ(c.Kind(), Kind::Float64);
  EXPECT_EQ(std::string(c.MethodByName("String").Call({}).at(0).String()), "21C");
}

TEST(Value, ChannelsErrorsAndTime) {
  // The channel has room for two, so Send can finish on this thread with nobody receiving; one
  // item is then waiting, hence Len 1 and Cap 2.
  auto ch = dyn::MakeChan<Value>(2);
  ch.Send(Value(1));
  Value cv = ch;
  EXPECT_EQ(cv.Len(), 1);
  EXPECT_EQ(cv.Cap(), 2);
  EXPECT_EQ(Value(ch.AsRecv()).Pointer(), cv.Pointer());
  dyn::Error e = dyn::NewError("boom");
  Value ev = e;
  // The Value takes on the type of the error held inside, not the interface type "error"; an empty
  // Error therefore yields an invalid Value below.
  EXPECT_EQ(ev.Type()->String(), "*errors.errorString");
  EXPECT_TRUE(dyn::IsError(ev));
  EXPECT_EQ(dyn::ErrorText(ev), "boom");
  EXPECT_FALSE(Value(dyn::Error()).IsValid());
  Value d = std::chrono::milliseconds(1500);
  EXPECT_EQ(d.Type()->String(), "time.Duration");
  // Durations count nanoseconds: 1500 ms times 1,000,000 is 1,500,000,000.
  EXPECT_EQ(d.Int(), 1500000000);
  Value t = dyn::Time();
  EXPECT_EQ(t.Kind(), Kind::Struct);
}

TEST(Value, WrongKindPanicsWithARuntimeError) {
  Value i = 1;
  // Caught by hand because the text of the panic is checked too; FAIL covers the case that Len
  // returns normally.
  try {
    (void)i.Len();
    FAIL() << "no panic";
  } catch (const dyn::PanicError& p) {
    EXPECT_EQ(dyn::ErrorText(p.value()), "runtime error: dyn: call of Value.Len on int Value");
  }
  std::vector<int> v{1};
  EXPECT_THROW((void)Value::Borrow(v).Index(5), dyn::PanicError);
}

TEST(Zero, OfEveryKindIsItsZero) {
  EXPECT_EQ(dyn::Zero(dyn::TypeOf<int>()).Int(), 0);
  EXPECT_EQ(dyn::Zero(dyn::TypeOf<std::string>()).String(), "");
  // The zero of a slice, map or pointer type is nil, whereas the zero of a struct has fields that
  // can be read, each zero itself.
  EXPECT_TRUE(dyn::Zero(dyn::TypeOf<std::vector<int>>()).IsNil());
  EXPECT_TRUE(dyn::Zero(dyn::TypeOf<std::map<int, int>>()).IsNil());
  EXPECT_TRUE(dyn::Zero(dyn::TypeOf<valuetest::Point*>()).IsNil());
  EXPECT_EQ(dyn::Zero(dyn::TypeOf<valuetest::Point>()).Field(0).Int(), 0);
}

TEST(Guards, RunAtThePanicPointAndMayRecover) {
  int depthSeen = 0;
  bool recovered = false;
  // The guard is the first argument and the body the second. The guard measures the stack while
  // the panic is under way, and its Recover() both returns the panic's value and lets RunWithGuard
  // return normally.
  dyn::RunWithGuard(
      [&](dyn::Recovery& r) {
        depthSeen = static_cast<int>(callstack::Current().size());
        recovered = r.Recover().IsValid();
      },
      [] { dyn::Panic(Value("boom")); });
  EXPECT_TRUE(recovered);
  int here = static_cast<int>(callstack::Current().size());
  EXPECT_GT(depthSeen, here);  // the panicking frames were still on the stack
  bool ranOnReturn = false;
  // The guard also runs when the body returns without a panic; Recover() then has nothing to give
  // and returns an invalid Value.
  dyn::RunWithGuard([&](dyn::Recovery& r) { ranOnReturn = !r.Recover().IsValid(); }, [] {});
  EXPECT_TRUE(ranOnReturn);
  // A guard that does not call Recover() leaves the panic to go on to the caller as a PanicError.
  EXPECT_THROW(dyn::RunWithGuard([](dyn::Recovery&) {}, [] { dyn::Panic(Value(1)); }),
               dyn::PanicError);
}

TEST(Guards, APanicRecoveredBehindABarrierLeavesOuterGuardsAlone) {
  bool outerSawPanic = false;
  dyn::RunWithGuard([&](dyn::Recovery& r) { outerSawPanic = r.Panicking(); },
                    [] {
                      try {
                        // The barrier has to stand before the panic. Guards run where the panic
                        // starts, so without it the outer guard would run before the catch below
                        // and see "inner".
                        dyn::RecoveryBarrier barrier;
                        dyn::Panic(Value("inner"));
                      } catch (const dyn::PanicError&) {
                      }
                    });
  EXPECT_FALSE(outerSawPanic);
}

}  // namespace
