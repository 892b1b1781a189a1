// The mapping rows of the standard library's value types and of a user's unregistered types, below
// the assertions: what survives the C++ object (owning copies), containers whose elements live in
// nodes or in no order, slots that hold a value or nothing, names taken from C++ names, and
// classes compared by their own ==.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "dyn/dump.h"
#include "dyn/dyn.h"

namespace stdvals {

struct Cell {
  std::string name;
  std::unique_ptr<Cell> next;
};
DYN_STRUCT(Cell, "stdvals", name, next);

enum class Level : unsigned char { Low = 1, High = 200 };
namespace inner {
enum Mode { Off, On };
}
struct Box {
  enum Side { Left, Right };
};

// No default constructor, no copy: assertions can still view it.
class Handle {
 public:
  explicit Handle(int fd) : fd_(fd) {}
  Handle(const Handle&) = delete;
  bool operator==(const Handle& o) const { return fd_ == o.fd_; }
  friend std::ostream& operator<<(std::ostream& os, const Handle& h) { return os << "fd" << h.fd_; }

 private:
  int fd_;
};

struct Tag {
  int id;
  bool operator==(const Tag&) const = default;
};

}  // namespace stdvals

namespace {

using dyn::Value;

TEST(StdValues, OwningCopiesOutliveTheObjects) {
  Value fromUnique, fromSpan, fromList;
  auto target = std::make_unique<int>(7);
  {
    std::vector<int> storage{1, 2, 3};
    std::list<std::string> names{"a", "b"};
    // A unique_ptr is not copied: its owning copy is the raw pointer to the same object.
    fromUnique = Value(target);
    // A view's owning copy holds copies of the elements.
    fromSpan = Value(std::span<const int>(storage));
    fromList = Value(names);
  }
  EXPECT_EQ(fromUnique.Pointer(), reinterpret_cast<uintptr_t>(target.get()));
  EXPECT_EQ(fromUnique.Type(), dyn::TypeOf<int*>());
  EXPECT_EQ(dyn::Sprintf("%v %v", fromSpan, fromList), "[1 2 3] [a b]");
  EXPECT_TRUE(dyn::DeepEqual(fromSpan, Value(std::vector<int>{1, 2, 3})));
  // A struct with a unique_ptr field cannot be copied; viewing it is all the assertions need.
  stdvals::Cell head{"head", std::make_unique<stdvals::Cell>(stdvals::Cell{"tail", nullptr})};
  EXPECT_EQ(dyn::Sprintf("%v", Value::Borrow(head).Field(1).Elem().Field(0)), "tail");
  EXPECT_THROW(Value{head}, dyn::PanicError);
}

TEST(StdValues, UnorderedSetsCompareAsSets) {
  struct Case {
    const char* name;
    Value a, b;
    bool want;
  };
  std::unordered_set<int> digits{1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::vector<int> shuffled{9, 3, 1, 7, 5, 2, 8, 4, 6};
  std::unordered_set<double> withNaN{1.0, std::nan("")}, alsoNaN = withNaN;
  std::unordered_set<std::string> words{"b", "a"};
  std::vector<std::string> wordList{"a", "b", "b"};
  const Case cases[] = {
      {"against a vector in another order", Value::Borrow(digits), Value::Borrow(shuffled), true},
      {"a vector in another order against it", Value::Borrow(shuffled), Value::Borrow(digits),
       true},
      {"NaN equals no other NaN", Value::Borrow(withNaN), Value::Borrow(alsoNaN), false},
      {"the same set is equal to itself", Value::Borrow(withNaN), Value::Borrow(withNaN), true},
      {"lengths differ", Value::Borrow(words), Value::Borrow(wordList), false},
      {"composite elements pair up one to one", Value(std::unordered_set<int>{1, 2}),
       Value(std::vector<std::vector<int>>{{2}, {1}}), false},
  };
  for (const auto& c : cases) EXPECT_EQ(dyn::DeepEqual(c.a, c.b), c.want) << c.name;
  std::vector<std::unordered_set<int>> sets{{1, 2}, {3}}, sameSets{{3}, {2, 1}},
      reordered{{2, 1}, {3}};
  EXPECT_FALSE(dyn::DeepEqual(Value::Borrow(sets), Value::Borrow(sameSets)));  // the outer order
  EXPECT_TRUE(dyn::DeepEqual(Value::Borrow(sets), Value::Borrow(reordered)));
}

TEST(StdValues, NodeContainersWalkTheirNodesOnce) {
  std::list<int> many;
  for (int i = 0; i < 200000; ++i) many.push_back(i);
  std::list<int> same = many;
  Value a = Value::Borrow(many), b = Value::Borrow(same);
  dyn::Elements elements(a);
  EXPECT_EQ(elements[199999].Int(), 199999);
  EXPECT_EQ(a.Index(3).Int(), 3);
  // Index(i) walks i nodes: anything that visits every element this way would take minutes.
  EXPECT_TRUE(dyn::DeepEqual(a, b));
  const std::vector<int> asVector(many.begin(), many.end());
  EXPECT_EQ(dyn::dumpValue(a).size(), dyn::dumpValue(Value::Borrow(asVector)).size());
  same.back() = -1;
  EXPECT_FALSE(dyn::DeepEqual(a, b));
}

TEST(StdValues, CopiedElementsKeepTheirOwnAddresses) {
  std::list<std::string> words{"a", "b", "c"};
  Value list = Value::Borrow(words);
  auto elements = std::make_unique<dyn::Elements>(list);
  dyn::Elements copy(*elements);
  const std::vector<int> none;
  dyn::Elements assigned(Value::Borrow(none));
  assigned = *elements;
  elements.reset();
  for (const dyn::Elements* e : {&copy, &assigned}) {
    ASSERT_EQ(e->Len(), 3);
    EXPECT_EQ((*e)[2].String(), "c");
  }
  const dyn::Elements& itself = assigned;
  assigned = itself;
  EXPECT_EQ(assigned[0].String(), "a");
}

TEST(StdValues, SlotsHoldAValueOrNothing) {
  using Number = std::variant<std::monostate, int, std::string>;
  std::vector<Number> numbers{Number(1), Number(), Number("two")};
  Value list = Value::Borrow(numbers);
  EXPECT_EQ(list.Type()->String(), "[]interface {}");
  EXPECT_EQ(dyn::Sprintf("%v %#v", list, list),
            "[1 <nil> two] []interface {}{1, interface {}(nil), \"two\"}");
  EXPECT_TRUE(list.Index(1).IsNil());
  EXPECT_EQ(list.Index(2).Elem().Type(), dyn::TypeOf<std::string>());
  // A slot is written with what it is to hold; a type it has no alternative for is refused.
  Value owned = Value(numbers);
  Number slot;
  dyn::detail::RepOf<Number>()->assign(&slot, Value(std::string("x")));
  EXPECT_EQ(std::get<std::string>(slot), "x");
  EXPECT_THROW(dyn::detail::RepOf<Number>()->assign(&slot, Value(2.5)), dyn::PanicError);
  dyn::detail::RepOf<Number>()->assign(&slot, Value());
  EXPECT_EQ(slot.index(), 0u);
  // A function of an optional parameter is called with the content or the absent value.
  std::function<int(std::optional<int>)> orZero = [](std::optional<int> o) {
    return o.value_or(0);
  };
  Value f(orZero);
  EXPECT_EQ(f.Type()->String(), "func(interface {}) int");
  EXPECT_EQ(f.Call({Value(5)}).at(0).Int(), 5);
  EXPECT_EQ(f.Call({Value()}).at(0).Int(), 0);
  EXPECT_EQ(dyn::Sprintf("%v", owned), "[1 <nil> two]");
}

TEST(StdValues, PairsAndTuplesAreStructsButFunctionsReturnSeveralResults) {
  std::pair<const std::string, std::string_view> entry("key", "view");
  Value p = Value::Borrow(entry);
  EXPECT_EQ(p.Type()->String(), "struct { first string; second string }");
  EXPECT_EQ(p.Field(1).String(), "view");
  std::function<std::pair<int, std::string>()> two = [] { return std::pair(1, std::string("a")); };
  EXPECT_EQ(Value(two).Type()->String(), "func() (int, string)");
  EXPECT_EQ(Value(two).Call({}).size(), 2u);
  using Triple = std::tuple<int, std::vector<int>, std::optional<std::string>>;
  Triple t{1, {2, 3}, std::nullopt};
  EXPECT_EQ(dyn::dumpValue(Value::Borrow(t)),
            "(struct { _0 int; _1 []int; _2 interface {} }) {\n"
            " _0: (int) 1,\n"
            " _1: ([]int) (len=2 cap=2) {\n"
            "  (int) 2,\n"
            "  (int) 3\n"
            " },\n"
            " _2: (interface {}) <nil>\n"
            "}\n");
}

TEST(StdValues, EnumsAreNamedAfterTheirCppNames) {
  struct Case {
    Value v;
    const char* type;
    const char* printed;
  };
  const Case cases[] = {
      {stdvals::Level::High, "stdvals.Level", "200"},
      {stdvals::inner::On, "stdvals::inner.Mode", "1"},
      {stdvals::Box::Right, "stdvals::Box.Side", "1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dyn::Sprintf("%T", c.v), c.type);
    EXPECT_EQ(dyn::Sprintf("%v", c.v), c.printed);
  }
  // Over its underlying type: uint8, converts to it and back, and is distinct from it.
  Value high(stdvals::Level::High);
  EXPECT_EQ(high.Kind(), dyn::Kind::Uint8);
  EXPECT_FALSE(dyn::DeepEqual(high, Value(static_cast<unsigned char>(200))));
  EXPECT_TRUE(dyn::DeepEqual(Value(static_cast<unsigned char>(200)).Convert(high.Type()), high));
}

TEST(StdValues, ClassesKnownByTheirOwnEquality) {
  stdvals::Handle a(3), b(3), c(4);
  // Viewed without a copy, compared by its ==, printed by its << under every verb.
  EXPECT_TRUE(dyn::DeepEqual(Value::Borrow(a), Value::Borrow(b)));
  EXPECT_FALSE(dyn::DeepEqual(Value::Borrow(a), Value::Borrow(c)));
  EXPECT_EQ(dyn::Sprintf("%v|%s|%q|%#v|%d|%T", Value::Borrow(a), Value::Borrow(a), Value::Borrow(a),
                         Value::Borrow(a), Value::Borrow(a), Value::Borrow(a)),
            "fd3|fd3|\"fd3\"|fd3|fd3|stdvals.Handle");
  EXPECT_EQ(dyn::dumpValue(Value::Borrow(a)), "(stdvals.Handle) fd3\n");
  // Without a default constructor its type has no zero value.
  EXPECT_THROW(dyn::Zero(Value::Borrow(a).Type()), dyn::PanicError);
  // Its text shows where it is reached through a field not visible outside its package.
  std::pair<int, stdvals::Tag> tagged(1, stdvals::Tag{9});
  EXPECT_EQ(dyn::Sprintf("%v", Value::Borrow(tagged)), "{1 stdvals.Tag{...}}");
  // As a key of the layer's own map, its == finds it.
  auto byTag = dyn::MakeMap<stdvals::Tag, int>();
  byTag.Set(stdvals::Tag{1}, 10);
  byTag.Set(stdvals::Tag{2}, 20);
  byTag.Set(stdvals::Tag{1}, 11);
  EXPECT_EQ(byTag.Len(), 2);
  EXPECT_EQ(Value(byTag).MapIndex(Value(stdvals::Tag{1})).Int(), 11);
}

}  // namespace
