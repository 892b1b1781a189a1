/*
 * Checks the text that dumpValue and DumpInPieces write for dynamic values, mostly by comparing it
 * whole with an expected string. The types in dumptest supply method texts, panics, shared
 * pointers and cycles; expectDumps runs tables of cases under given settings. Expected texts that
 * hold addresses are built at run time with hex from the same objects that are dumped. Huge inputs
 * are checked by counting lines and markers, and the output in pieces is compared with the whole
 * dump. Key sorting is passed as a setting, except in the one test that switches it on for the
 * process.
 */
#include "dyn/dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dyn/dyn.h"

namespace dumptest {

// An empty package name makes the type unnamed: the dump writes its fields, "struct { foo string
// }", in place of a name.
struct Foo {
  std::string foo;
};
DYN_STRUCT(Foo, "", foo);

struct Bytes {
  std::vector<uint8_t> b;
};
DYN_STRUCT(Bytes, "", b);

// A named float whose text has two lines, which shows that a method text is written as it is,
// without quotes or indentation. With methods off, the plain number appears.
struct Temp {
  double v;
  std::string String() const { return dyn::Sprintf("%g C\nfelt colder", v); }
};
DYN_NAMED(Temp, "dumptest", double);

struct Bomb {
  int n;
  // Does not return: the dump has to take the panic, write (PANIC=boom) and go on with the fields.
  std::string String() const { dyn::Panic(dyn::Value("boom")); }
};
DYN_STRUCT(Bomb, "dumptest", n);

struct Thrower {
  int n;
  // Fails with a C++ exception instead of a dyn panic. The dump treats both alike and shows the
  // exception's message, (PANIC=thrown).
  std::string Error() const { throw std::runtime_error("thrown"); }
};
DYN_STRUCT(Thrower, "dumptest", n);

// Error() wins over String().
struct Both {
  std::string Error() const { return "error text"; }
  std::string String() const { return "string text"; }
};
DYN_STRUCT(Both, "dumptest");

// A method on the pointer only: found for values too.
struct ByPointer {
  int n;
  std::string String() { return "n is " + std::to_string(n); }
};
DYN_STRUCT(ByPointer, "dumptest", n);
// String() is not const and is registered for the pointer type. The setting pointerMethods decides
// whether the dump uses it for plain values too.
DYN_POINTER_METHODS(ByPointer, String);

struct T {
  std::string foo;
  int n;
};
DYN_STRUCT(T, "dumptest", foo, n);

// Can point to itself, the shortest cycle through a struct field.
struct Node {
  Node* self;
  int v;
};
DYN_STRUCT(Node, "dumptest", self, v);

// Two pointers at one depth; with both set to the same int, neither counts as already shown.
struct Pair {
  int* a;
  int* b;
};
DYN_STRUCT(Pair, "dumptest", a, b);

struct Inner {
  int* c;
};
DYN_STRUCT(Inner, "dumptest", c);
// Holds one pointer directly and one a level further down, in Inner. With the same target in both,
// the deeper one is marked as already shown.
struct Outer {
  int* a;
  Inner b;
};
DYN_STRUCT(Outer, "dumptest", a, b);

// Fields of interface type. An empty one is dumped under the interface's own type, a filled one
// under the type of what it holds.
struct Slots {
  dyn::Value Any;
  dyn::Error Err;
};
DYN_STRUCT(Slots, "dumptest", Any, Err);

struct Named {
  int n;
  std::string String() const { return std::string(1, static_cast<char>('a' + (7 - n))); }
};
DYN_STRUCT(Named, "dumptest", n);

// A struct around a pointer, so that a long list nests one level deeper per node instead of
// forming a plain chain of pointers.
struct Link {
  Link* next;
};
DYN_STRUCT(Link, "dumptest", next);

// A record whose list of records can share storage with the list that holds it.
struct Tree {
  dyn::Slice<Tree> kids;
};
DYN_STRUCT(Tree, "dumptest", kids);

class Shape {
 public:
  virtual ~Shape() = default;
  virtual int Sides() const = 0;
};
// Makes Shape* usable as a dynamic value. The dump can show its address but not the object, for
// which it writes <opaque>.
DYN_INTERFACE(Shape, "geo", Sides);
class Square : public Shape {
 public:
  int Sides() const override { return 4; }
};

}  // namespace dumptest

namespace {

using dyn::dumpValue;
using dyn::Value;
using namespace dumptest;

// Writes an address in the form the dump uses, for expected texts whose addresses change from run
// to run.
std::string hex(uintptr_t a) { return dyn::Sprintf("0x%x", static_cast<uint64_t>(a)); }
std::string hex(const void* p) { return hex(reinterpret_cast<uintptr_t>(p)); }

// Sorting is set here, in the settings passed along, so the result does not depend on whether
// SortDumpKeys has already run in this process.
dyn::DumpSettings sorted() {
  dyn::DumpSettings s;
  s.sortKeys = true;
  return s;
}

struct Case {
  const char* name;
  Value value;
  std::string want;
};

// The default is a plain DumpSettings and not the process-wide one, so tables without settings do
// not feel the key sorting another test switches on.
void expectDumps(const std::vector<Case>& cases, const dyn::DumpSettings& settings = {}) {
  for (const Case& c : cases) EXPECT_EQ(dumpValue(c.value, settings), c.want) << c.name;
}

// The length of a text counts bytes: the escapes case has eight single bytes and a two-byte
// letter, hence 10. Empty texts show no length, and a zero uintptr is written as <nil>. Floats
// change to an exponent for 1e6 but not for 123456.
TEST(Dump, Scalars) {
  expectDumps({
      {"bool", true, "(bool) true\n"},
      {"int", -42, "(int) -42\n"},
      {"int8", static_cast<signed char>(-8), "(int8) -8\n"},
      {"uint64", std::numeric_limits<uint64_t>::max(), "(uint64) 18446744073709551615\n"},
      {"uint8", static_cast<uint8_t>(200), "(uint8) 200\n"},
      {"uintptr", dyn::Uintptr(0xc0a8), "(uintptr) 0xc0a8\n"},
      {"uintptr 0", dyn::Uintptr(0), "(uintptr) <nil>\n"},
      {"float64", 2.5, "(float64) 2.5\n"},
      {"float64 big", 1e6, "(float64) 1e+06\n"},
      {"float64 small", 1.5e-7, "(float64) 1.5e-07\n"},
      {"float64 whole", 123456.0, "(float64) 123456\n"},
      {"float64 0.0001", 0.0001, "(float64) 0.0001\n"},
      {"float64 -0", -0.0, "(float64) -0\n"},
      {"NaN", std::nan(""), "(float64) NaN\n"},
      {"-Inf", -std::numeric_limits<double>::infinity(), "(float64) -Inf\n"},
      {"float32", 0.1f, "(float32) 0.1\n"},
      {"complex128", std::complex<double>(1, -2), "(complex128) (1-2i)\n"},
      {"complex64", std::complex<float>(0.1f, 0), "(complex64) (0.1+0i)\n"},
      {"string", "hello", "(string) (len=5) \"hello\"\n"},
      {"empty string", "", "(string) \"\"\n"},
      {"escapes", "a\"b\\\n\x01\x7f\xff\u00e9",
       "(string) (len=10) \"a\\\"b\\\\\\n\\x01\\u007f\\xff\u00e9\"\n"},
      {"absent", Value(), "<nil>\n"},
  });
}

TEST(Dump, StringFields) {
  expectDumps({
      {"hello", Foo{"hello"}, "(struct { foo string }) {\n foo: (string) (len=5) \"hello\"\n}\n"},
      {"empty", Foo{""}, "(struct { foo string }) {\n foo: (string) \"\"\n}\n"},
  });
}

// A zero length is left out of the header and spare capacity is shown, so an empty slice with room
// for three reads (cap=3). A comma follows each element but the last, and nested lists are
// indented by one more step.
TEST(Dump, Slices) {
  std::vector<int> reserved;
  reserved.reserve(3);
  // reserve may allocate more than asked for. The case below means something only while the vector
  // is empty and really has spare capacity.
  ASSERT_EQ(reserved.capacity(), 3u);
  std::array<int, 4> four{1, 2, 3, 4};
  expectDumps({
      {"nil", dyn::Slice<int>(), "([]int) <nil>\n"},
      {"empty", dyn::Slice<int>::Make(0), "([]int) {\n}\n"},
      {"spare capacity", dyn::Slice<int>::Make(0, 3), "([]int) (cap=3) {\n}\n"},
      // What a std::vector reserved is no part of its value.
      {"vector's reserve", Value::Borrow(reserved), "([]int) {\n}\n"},
      {"cut", dyn::Slice<int>{1, 2, 3, 4}.Sub(0, 3),
       "([]int) (len=3 cap=4) {\n (int) 1,\n (int) 2,\n (int) 3\n}\n"},
      {"array", four, "([4]int) (len=4 cap=4) {\n (int) 1,\n (int) 2,\n (int) 3,\n (int) 4\n}\n"},
      {"nested", std::vector<std::vector<int>>{{1}, {}},
       "([][]int) (len=2 cap=2) {\n ([]int) (len=1 cap=1) {\n  (int) 1\n },\n ([]int) {\n }\n}\n"},
      {"interface elements", dyn::Slice<Value>{5, "x", Value()},
       "([]interface {}) (len=3 cap=3) {\n (int) 5,\n (string) (len=1) \"x\",\n"
       " (interface {}) <nil>\n}\n"},
  });
}

TEST(Dump, HexForm) {
  // The length is given because the literal contains a zero byte, at which a plain C string would
  // end. Its 16 bytes fill exactly one hex line.
  std::string first("hello, world\x00\x7f\xff\n", 16);
  Bytes b{std::vector<uint8_t>(first.begin(), first.end())};
  for (char c : std::string("ABCD")) b.b.push_back(static_cast<uint8_t>(c));
  // The expected header says cap=20, so room left over from push_back has to go first.
  b.b.shrink_to_fit();
  // A full hex column is 48 characters wide. Four bytes take 11 of them, so 37 blanks fill the
  // column and two more precede the bar: 39 in all. For the five bytes of "hello" below it is 34
  // and two, 36.
  std::string want =
      "(struct { b []uint8 }) {\n"
      " b: ([]uint8) (len=20 cap=20) {\n"
      "  00000000  68 65 6c 6c 6f 2c 20 77  6f 72 6c 64 00 7f ff 0a  |hello, world....|\n"
      "  00000010  41 42 43 44" +
      std::string(39, ' ') + "|ABCD|\n }\n}\n";
  EXPECT_EQ(dumpValue(b), want);
  // The character column of the short line starts under the full line's.
  size_t firstBar = want.find('|'), secondBar = want.find('|', want.find("00000010"));
  EXPECT_EQ(firstBar - want.rfind('\n', firstBar), secondBar - want.rfind('\n', secondBar));

  std::vector<uint8_t> hello{'h', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(dumpValue(hello), "([]uint8) (len=5 cap=5) {\n 00000000  68 65 6c 6c 6f" +
                                  std::string(36, ' ') + "|hello|\n}\n");
  // Exactly one full line: no second, empty line may follow. The array of char is dumped as bytes,
  // like the vectors of uint8_t.
  std::string sixteen = "ABCDEFGHIJKLMNOP";
  std::array<char, 16> full;
  std::copy(sixteen.begin(), sixteen.end(), full.begin());
  EXPECT_EQ(dumpValue(full),
            "([16]uint8) (len=16 cap=16) {\n"
            " 00000000  41 42 43 44 45 46 47 48  49 4a 4b 4c 4d 4e 4f 50  |ABCDEFGHIJKLMNOP|\n}\n");
}

TEST(Dump, MethodTexts) {
  // Elements of a borrowed vector have an address to call the pointer method on, whereas
  // ByPointer{3} in the table is passed as a value. Both must yield the method's text.
  std::vector<ByPointer> byPointer{{7}};
  expectDumps({
      // Written unchanged: not quoted, line breaks kept.
      {"String", Temp{21.5}, "(dumptest.Temp) 21.5 C\nfelt colder\n"},
      {"Error before String", Both{}, "(dumptest.Both) error text\n"},
      {"pointer method, no address", ByPointer{3}, "(dumptest.ByPointer) n is 3\n"},
      {"pointer method, element", Value::Borrow(byPointer),
       "([]dumptest.ByPointer) (len=1 cap=1) {\n (dumptest.ByPointer) n is 7\n}\n"},
      {"panic", Bomb{1}, "(dumptest.Bomb) (PANIC=boom){\n n: (int) 1\n}\n"},
      {"exception", Thrower{2}, "(dumptest.Thrower) (PANIC=thrown){\n n: (int) 2\n}\n"},
      // The dump goes on after a panic.
      {"panics in a list", std::vector<Bomb>{{1}, {2}},
       "([]dumptest.Bomb) (len=2 cap=2) {\n (dumptest.Bomb) (PANIC=boom){\n  n: (int) 1\n },\n"
       " (dumptest.Bomb) (PANIC=boom){\n  n: (int) 2\n }\n}\n"},
  });
}

// Switches the method settings one at a time. Without methods the underlying value is shown;
// without pointerMethods a method registered for the pointer is ignored; continueOnMethod writes
// the text in brackets and then the fields as well.
TEST(Dump, MethodSettings) {
  dyn::DumpSettings plain;
  plain.methods = false;
  EXPECT_EQ(dumpValue(Value(Temp{1}), plain), "(dumptest.Temp) 1\n");
  dyn::DumpSettings valueOnly;
  valueOnly.pointerMethods = false;
  EXPECT_EQ(dumpValue(Value(ByPointer{3}), valueOnly), "(dumptest.ByPointer) {\n n: (int) 3\n}\n");
  dyn::DumpSettings both;
  both.continueOnMethod = true;
  EXPECT_EQ(dumpValue(Value(ByPointer{3}), both),
            "(dumptest.ByPointer) (n is 3) {\n n: (int) 3\n}\n");
  dyn::DumpSettings tabs;
  tabs.indent = "\t";
  EXPECT_EQ(dumpValue(Value(std::vector<int>{1}), tabs), "([]int) (len=1 cap=1) {\n\t(int) 1\n}\n");
}

// A pointer is written as its type, its address and the value in brackets. A chain of pointers
// shares one line with "->" between the addresses, and a null at its end is written as (<nil>).
TEST(Dump, Pointers) {
  Value p = dyn::New(T{"x", 1});
  std::string a = hex(p.Pointer());
  T* nilT = nullptr;
  // Not null itself but leading to a null pointer: the dump shows the address of nilT first and
  // <nil> after it.
  T** toNil = &nilT;
  int five = 5;
  int* toFive = &five;
  int** twice = &toFive;
  Square square;
  expectDumps({
      {"to struct", p,
       "(*dumptest.T)(" + a + ")({\n foo: (string) (len=1) \"x\",\n n: (int) 1\n})\n"},
      {"nil", nilT, "(*dumptest.T)(<nil>)\n"},
      {"to nil", toNil, "(**dumptest.T)(" + hex(&nilT) + ")(<nil>)\n"},
      {"chain", twice, "(**int)(" + hex(&toFive) + "->" + hex(&five) + ")(5)\n"},
      // The object behind a pointer to an interface class has no dynamic value to show.
      {"to a C++ interface", static_cast<Shape*>(&square),
       "(*geo.Shape)(" + hex(static_cast<Shape*>(&square)) + ")(<opaque>)\n"},
      {"in a list", std::vector<int*>{toFive, nullptr},
       "([]*int) (len=2 cap=2) {\n (*int)(" + hex(&five) + ")(5),\n (*int)(<nil>)\n}\n"},
  });
}

// A target met again deeper down is cut off with a marker, which is what ends the dump of a cycle.
// Repeating it at the same depth is allowed.
TEST(Dump, SharedAndCyclicPointers) {
  Node n{nullptr, 1};
  n.self = &n;
  std::string a = hex(&n);
  EXPECT_EQ(dumpValue(&n), "(*dumptest.Node)(" + a + ")({\n self: (*dumptest.Node)(" + a +
                               ")(<already shown>),\n v: (int) 1\n})\n");

  // Both fields are written at the same depth: both show the value in full.
  int x = 5;
  std::string ax = hex(&x);
  EXPECT_EQ(dumpValue(Pair{&x, &x}),
            "(dumptest.Pair) {\n a: (*int)(" + ax + ")(5),\n b: (*int)(" + ax + ")(5)\n}\n");
  // Shown under an earlier field at a shallower depth: already shown deeper inside a later one.
  EXPECT_EQ(dumpValue(Outer{&x, Inner{&x}}), "(dumptest.Outer) {\n a: (*int)(" + ax +
                                                 ")(5),\n b: (dumptest.Inner) {\n  c: (*int)(" +
                                                 ax + ")(<already shown>)\n }\n}\n");

  // A pointer to a dynamic value that holds the pointer itself.
  dyn::Value cell;
  // The pointer leads to cell, which holds the same pointer. The dump takes two steps before it
  // notices, hence two stars and the same address twice.
  cell = dyn::Value(&cell);
  std::string ac = hex(&cell);
  EXPECT_EQ(dumpValue(cell), "(**interface {})(" + ac + "->" + ac + ")(<already shown>)\n");
}

TEST(Dump, InterfaceFields) {
  Slots failed{Value(), dyn::NewError("boom")};
  // The error is a pointer to a record, and the dump shows that pointer's address, so the expected
  // text needs it.
  std::string a = hex(failed.Err.value().Pointer());
  expectDumps({
      // The error's pointer type has the method; the value it leads to is shown by it.
      {"error", failed,
       "(dumptest.Slots) {\n Any: (interface {}) <nil>,\n Err: (*errors.errorString)(" + a +
           ")(boom)\n}\n"},
      {"holding", Slots{5, dyn::Error()},
       "(dumptest.Slots) {\n Any: (int) 5,\n Err: (error) <nil>\n}\n"},
      {"empty", Slots{},
       "(dumptest.Slots) {\n Any: (interface {}) <nil>,\n Err: (error) <nil>\n}\n"},
  });
}

// Keys go in out of order, so the expected texts come out only if the dump sorts them. The cases
// cover comparison by number, by bytes, by array element and by method text.
TEST(Dump, MapKeyOrder) {
  auto strings = dyn::MakeMap<std::string, int>();
  for (const char* k : {"one", "two", "three", "four"}) strings.Set(k, 1);
  auto bools = dyn::MakeMap<bool, int>();
  bools.Set(true, 1);
  bools.Set(false, 0);
  auto ints = dyn::MakeMap<int, int>();
  for (int k : {3, -7, 0}) ints.Set(k, 0);
  auto uints = dyn::MakeMap<uint64_t, int>();
  // The key 2^63 would be negative as a signed number and come first; it has to sort after 1.
  for (uint64_t k : {uint64_t{1} << 63, uint64_t{1}}) uints.Set(k, 0);
  auto bytes = dyn::MakeMap<uint8_t, int>();
  // As a signed byte 200 would be -56 and sort before 1.
  for (uint8_t k : {200, 1}) bytes.Set(k, 0);
  auto floats = dyn::MakeMap<double, int>();
  // Compared as text, "10" would come before "2"; as numbers the order is -1.5, 2, 10.
  for (double k : {10.0, -1.5, 2.0}) floats.Set(k, 0);
  auto prefixes = dyn::MakeMap<std::string, int>();
  // A prefix sorts before the longer text, and the byte 0xff is compared as it is, although it is
  // not valid UTF-8.
  for (const char* k : {"ab", "a", "b\xff", "b"}) prefixes.Set(k, 0);
  auto arrays = dyn::MakeMap<std::array<int, 2>, int>();
  // The first element that differs decides: {0, 5} comes before {1, 1}, and {1, 1} before {1, 2}.
  for (std::array<int, 2> k : {std::array{1, 2}, std::array{1, 1}, std::array{0, 5}})
    arrays.Set(k, 0);
  // Named(n).String() is the letter 7 - n places after 'a': text order reverses field order.
  auto texts = dyn::MakeMap<Named, int>();
  // The texts for 5, 7 and 6 are c, a and b, so the sorted order is 7, 6, 5.
  for (int n : {5, 7, 6}) texts.Set(Named{n}, n);

  expectDumps(
      {
          {"strings", strings,
           "(map[string]int) (len=4) {\n (string) (len=4) \"four\": (int) 1,\n"
           " (string) (len=3) \"one\": (int) 1,\n (string) (len=5) \"three\": (int) 1,\n"
           " (string) (len=3) \"two\": (int) 1\n}\n"},
          {"bools", bools,
           "(map[bool]int) (len=2) {\n (bool) false: (int) 0,\n (bool) true: (int) 1\n}\n"},
          {"ints", ints,
           "(map[int]int) (len=3) {\n (int) -7: (int) 0,\n (int) 0: (int) 0,\n (int) 3: (int) "
           "0\n}\n"},
          {"uints", uints,
           "(map[uint64]int) (len=2) {\n (uint64) 1: (int) 0,\n"
           " (uint64) 9223372036854775808: (int) 0\n}\n"},
          {"bytes", bytes,
           "(map[uint8]int) (len=2) {\n (uint8) 1: (int) 0,\n (uint8) 200: (int) 0\n}\n"},
          {"floats", floats,
           "(map[float64]int) (len=3) {\n (float64) -1.5: (int) 0,\n (float64) 2: (int) 0,\n"
           " (float64) 10: (int) 0\n}\n"},
          {"prefixes", prefixes,
           "(map[string]int) (len=4) {\n (string) (len=1) \"a\": (int) 0,\n"
           " (string) (len=2) \"ab\": (int) 0,\n (string) (len=1) \"b\": (int) 0,\n"
           " (string) (len=2) \"b\\xff\": (int) 0\n}\n"},
          {"arrays", arrays,
           "(map[[2]int]int) (len=3) {\n"
           " ([2]int) (len=2 cap=2) {\n  (int) 0,\n  (int) 5\n }: (int) 0,\n"
           " ([2]int) (len=2 cap=2) {\n  (int) 1,\n  (int) 1\n }: (int) 0,\n"
           " ([2]int) (len=2 cap=2) {\n  (int) 1,\n  (int) 2\n }: (int) 0\n}\n"},
          {"method texts", texts,
           "(map[dumptest.Named]int) (len=3) {\n (dumptest.Named) a: (int) 7,\n"
           " (dumptest.Named) b: (int) 6,\n (dumptest.Named) c: (int) 5\n}\n"},
          {"nil", dyn::Map<std::string, int>(), "(map[string]int) <nil>\n"},
          {"empty", dyn::MakeMap<std::string, int>(), "(map[string]int) {\n}\n"},
      },
      sorted());
  // Without key sorting: the map's own order (insertion order, for dyn::Map).
  EXPECT_EQ(
      dumpValue(ints, dyn::DumpSettings{}),
      "(map[int]int) (len=3) {\n (int) 3: (int) 0,\n (int) -7: (int) 0,\n (int) 0: (int) 0\n}\n");
}

TEST(Dump, KeySortingIsProcessWide) {
  auto ints = dyn::MakeMap<int, int>();
  for (int k : {2, 1}) ints.Set(k, 0);
  std::string inOrder = "(map[int]int) (len=2) {\n (int) 1: (int) 0,\n (int) 2: (int) 0\n}\n";
  // Nothing here switches it off again: later dumps in this process that pass no settings have
  // sorted keys too.
  dyn::SortDumpKeys();
  EXPECT_TRUE(dyn::ProcessDumpSettings().sortKeys);
  EXPECT_EQ(dumpValue(ints), inOrder);
}

// A slice or map that holds itself through a dynamic value ends where it meets itself again.
TEST(Dump, ValuesThatHoldThemselves) {
  auto s = dyn::Slice<Value>::Make(2);
  s[0] = 1;
  // The Value shares the slice's storage, so element 1 is the slice itself. The dump writes the
  // header of the second meeting and the marker in place of the elements.
  s[1] = Value(s);
  EXPECT_EQ(dumpValue(s),
            "([]interface {}) (len=2 cap=2) {\n (int) 1,\n"
            " ([]interface {}) (len=2 cap=2) <already shown>\n}\n");
  s[1] = Value();  // the cycle would keep the storage alive

  auto m = dyn::MakeMap<std::string, Value>();
  m.Set("self", Value(m));
  EXPECT_EQ(dumpValue(m),
            "(map[string]interface {}) (len=1) {\n (string) (len=4) \"self\": "
            "(map[string]interface {}) (len=1) <already shown>\n}\n");
  // The map holds itself in the same way as the slice; clearing the entry ends that.
  m.Set("self", Value());

  // Through records in a list, without a dynamic value.
  Tree tree{dyn::Slice<Tree>::Make(1)};
  // The copy shares the storage of kids, so the list of the first child is the very list that
  // holds the child.
  tree.kids[0] = tree;
  EXPECT_EQ(dumpValue(tree),
            "(dumptest.Tree) {\n kids: ([]dumptest.Tree) (len=1 cap=1) {\n  (dumptest.Tree) {\n"
            "   kids: ([]dumptest.Tree) (len=1 cap=1) <already shown>\n  }\n }\n}\n");
  // Cuts the ring through the element, so that the storage no longer refers to itself.
  tree.kids[0].kids = nullptr;

  // The same slice twice side by side is no cycle.
  auto inner = dyn::Slice<Value>{1};
  EXPECT_EQ(dumpValue(dyn::Slice<Value>{Value(inner), Value(inner)}),
            "([]interface {}) (len=2 cap=2) {\n ([]interface {}) (len=1 cap=1) {\n  (int) 1\n },\n"
            " ([]interface {}) (len=1 cap=1) {\n  (int) 1\n }\n}\n");
}

// Counts the places where `what` starts. The search moves on by one character, so overlapping
// matches would count too.
size_t count(const std::string& s, std::string_view what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// Deep values take heap, not stack: the dump keeps its own work list (run this under ASan).
TEST(Dump, DeepNesting) {
  // Far beyond kDumpDepthBound, and deep enough that one stack frame or more per level would be a
  // real risk.
  constexpr int kLevels = 100000;
  // Slices of slices: the containers past the bound show the marker.
  std::vector<Value> levels;
  levels.reserve(kLevels);
  Value cur = 1;
  for (int i = 0; i < kLevels; ++i) {
    auto s = dyn::Slice<Value>::Make(1);
    s[0] = cur;
    cur = Value(s);
    // Keeps a reference to every level. At the end the outermost goes first, and the level inside
    // it is still held here, so one release does not set off the next.
    levels.push_back(cur);
  }
  std::string out = dumpValue(cur);
  EXPECT_EQ(count(out, "<depth limit reached>"), 1u);
  // Each container above the bound takes two lines, one to open and one to close. The container at
  // the bound adds a single line with the marker.
  EXPECT_EQ(count(out, "\n"), 2u * dyn::kDumpDepthBound + 1);
  // One blank of indentation per level. The search below puts a line break in front, so the text
  // has to start a line.
  std::string deepest = std::string(dyn::kDumpDepthBound, ' ') +
                        "([]interface {}) (len=1 cap=1) <depth limit reached>\n";
  EXPECT_NE(out.find("\n" + deepest), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 3), "\n}\n");
  out.clear();
  // Released from the outside in, so that no destructor recurses through all levels.
  cur = Value();
  while (!levels.empty()) levels.pop_back();

  // Pointers to pointers: one chain, one line.
  std::vector<Value> cells(kLevels);
  cells.back() = 5;
  // Runs from the back so that a cell is filled before another points to it. The first cell then
  // leads through 99,999 pointers to the 5, with 99,998 arrows between their addresses.
  for (int i = kLevels - 2; i >= 0; --i) cells[i] = Value(&cells[i + 1]);
  out = dumpValue(cells[0]);
  // rfind with position 0 can match only at the start, so this tests a prefix without searching
  // the long text.
  EXPECT_EQ(out.rfind("(" + std::string(kLevels - 1, '*') + "int)(", 0), 0u);
  EXPECT_EQ(count(out, "->"), static_cast<size_t>(kLevels - 2));
  EXPECT_EQ(out.substr(out.size() - 5), ")(5)\n");
}

// Unlike the chain of plain pointers above, the links are structs and count towards the depth
// bound. The rest of the list gives way to one marker, and the brackets opened before it are still
// closed.
TEST(Dump, LongLinkedList) {
  constexpr int kNodes = 100000;
  std::vector<Link> nodes(kNodes);
  for (int i = 0; i + 1 < kNodes; ++i) nodes[i].next = &nodes[i + 1];
  nodes.back().next = nullptr;
  std::string out = dumpValue(&nodes[0]);
  EXPECT_EQ(count(out, "<depth limit reached>"), 1u);
  EXPECT_EQ(out.substr(out.size() - 3), "})\n");
}

TEST(Dump, LargeSlice) {
  std::vector<int> big(1000000, 7);
  std::string out = dumpValue(Value::Borrow(big));
  // One line per element, one for the header and one for the closing brace.
  EXPECT_EQ(count(out, "\n"), big.size() + 2);
  EXPECT_EQ(out.rfind("([]int) (len=1000000 cap=1000000) {\n (int) 7,\n", 0), 0u);
}

// The pieces make exactly the whole dump, whatever the piece size: each piece is whole lines,
// also where a method text holds line breaks of its own, a byte slice shows hex lines, or the
// contents of a container come from the work list.
TEST(Dump, InPiecesMakeTheWholeDump) {
  int x = 3;
  // Its address appears in the dump, but the object stays where it is, so the whole dump and the
  // pieces show the same one.
  Node cycle{nullptr, 1};
  cycle.self = &cycle;
  // Puts a text with an escaped line break, a method text with a real one and a panic into one
  // list.
  std::vector<Value> mixed{Value(1), Value("a\nb"), Value(Temp{-2.5}), Value(Bomb{4})};
  std::map<std::string, std::vector<int>> lists{{"one", {1}}, {"three", {1, 2, 3}}};
  // A hundred bytes make six full hex lines and one of four bytes.
  std::vector<uint8_t> bytes(100);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  std::vector<int> many(5000);
  for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<int>(i);
  const Value values[] = {Value(),
                          Value(42),
                          Value(Temp{21.5}),
                          Value(&x),
                          Value(&cycle),
                          Value(mixed),
                          Value(lists),
                          Value(Bytes{bytes}),
                          Value::Borrow(many),
                          Value(Outer{&x, Inner{&x}})};
  for (const Value& v : values) {
    const std::string whole = dumpValue(v, sorted());
    // Sizes 0 and 1 are shorter than a line, so a piece has to grow beyond them to end at a line
    // break; 64 KiB is larger than many of these dumps.
    for (size_t pieceSize : {size_t{0}, size_t{1}, size_t{10}, size_t{1000}, size_t{64} << 10}) {
      std::string joined;
      bool wholeLines = true;
      dyn::DumpInPieces(
          v, sorted(),
          [&](std::string_view piece) {
            // Stays false once a piece was empty or ended in mid-line, so one check after the dump
            // covers the pieces together.
            wholeLines = wholeLines && !piece.empty() && piece.back() == '\n';
            joined.append(piece);
          },
          pieceSize);
      EXPECT_EQ(joined, whole) << dyn::Sprintf("%#v", v) << " in pieces of " << pieceSize;
      EXPECT_TRUE(wholeLines) << dyn::Sprintf("%#v", v) << " in pieces of " << pieceSize;
    }
  }
}

// A large dump in pieces never holds much more than a piece.
TEST(Dump, InPiecesKeepsLittleOfTheText) {
  // An element line, " (int) 7,", takes 10 bytes with its line break, so the dump has about
  // 2,000,000 bytes, or some 30 pieces of 64 KiB. Requiring more than 20 leaves some slack.
  std::vector<int> big(200000, 7);
  size_t pieces = 0, largest = 0, total = 0;
  dyn::DumpInPieces(Value::Borrow(big), {}, [&](std::string_view piece) {
    ++pieces;
    largest = std::max(largest, piece.size());
    total += piece.size();
  });
  EXPECT_EQ(total, dumpValue(Value::Borrow(big)).size());
  EXPECT_GT(pieces, 20u);
  // A piece may exceed 64 KiB by the end of its last line, and 64 bytes are ample for the short
  // lines of this dump.
  EXPECT_LT(largest, (size_t{64} << 10) + 64);
}

TEST(Dump, ChannelsAndFunctions) {
  auto ch = dyn::MakeChan<int>(3);
  // The buffer has room for three, so Send returns although nobody receives. The dump shows one
  // waiting element by count, not by content, followed by the channel's address.
  ch.Send(1);
  Value c = ch;
  EXPECT_EQ(dumpValue(c), "(chan int) (len=1 cap=3) " + hex(c.Pointer()) + "\n");
  EXPECT_EQ(dumpValue(dyn::Chan<int>()), "(chan int) <nil>\n");
  EXPECT_EQ(dumpValue(dyn::Func<void()>()), "(func()) <nil>\n");
}

}  // namespace
