// Types made lazily on first use: recursion through a type's own parts, values of types built at
// run time, and many threads meeting new types at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "callstack/callstack.h"
#include "dyn/dyn.h"

namespace typetest {

// Each test below uses types of its own, so that its first use is really the first.
struct Visitor {
  std::function<void(Visitor*)> visit;
};
DYN_STRUCT(Visitor, "walk", visit);

struct Pipe {
  dyn::Chan<Pipe*> next;
};
DYN_STRUCT(Pipe, "walk", next);

struct Link {
  Link* next = nullptr;
  Link* Next() const { return next; }
};
DYN_STRUCT(Link, "walk", next);
DYN_VALUE_METHODS(Link, Next);

struct Meters {
  double v;
  Meters Plus(Meters o) const { return Meters{v + o.v}; }
};
DYN_NAMED(Meters, "walk", double);
DYN_VALUE_METHODS(Meters, Plus);

struct Leaf {
  int n;
};
DYN_STRUCT(Leaf, "walk", n);

// A field type that holds up the making of the struct it is in: the first request for its type
// says so and waits until the test's other thread has tried to read that struct (or a moment).
struct Gate {};
struct GateSignals {
  std::atomic<bool> holding{false}, reading{false};
};
inline GateSignals gateSignals;
// By hand instead of DYN_STRUCT, to get at the moment the type is made.
inline const dyn::detail::StructDesc& dynDescribe(Gate*) {
  static const dyn::detail::StructDesc desc = [] {
    gateSignals.holding = true;
    for (int i = 0; i < 200 && !gateSignals.reading; i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let a reader that can read, read
    return dyn::detail::MakeStructDesc("walk", "Gate", {});
  }();
  return desc;
}

struct Tree {
  std::vector<Tree*> kids;
  Gate gate;
};
DYN_STRUCT(Tree, "walk", kids, gate);

}  // namespace typetest

namespace {

using dyn::TypeOf;
using dyn::Value;
namespace types = dyn::types;

// A type whose parts lead back to it is made whole, whichever part is asked for first.
TEST(TypeInit, ATypeReachedThroughItsOwnPartsFirst) {
  struct Case {
    const char* name;
    const dyn::Type* first;
    const char* want;
  };
  // Each case's type is asked for here for the first time, in this order.
  const Case cases[] = {
      {"func field", TypeOf<std::function<void(typetest::Visitor*)>>(), "func(*walk.Visitor)"},
      {"chan field", TypeOf<dyn::Chan<typetest::Pipe*>>(), "chan *walk.Pipe"},
      {"method of a struct", TypeOf<typetest::Link>(), "walk.Link"},
      {"method of a named type", TypeOf<typetest::Meters>(), "walk.Meters"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.first->String(), c.want) << c.name;

  EXPECT_EQ(TypeOf<typetest::Visitor>()->Field(0).type, cases[0].first);
  EXPECT_EQ(TypeOf<typetest::Pipe>()->Field(0).type, cases[1].first);
  const dyn::Method* next = cases[2].first->MethodByName("Next");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->func->String(), "func() *walk.Link");
  const dyn::Method* plus = cases[3].first->MethodByName("Plus");
  ASSERT_NE(plus, nullptr);
  EXPECT_EQ(plus->func->String(), "func(walk.Meters) walk.Meters");
}

// Types built at run time know their storage from their parts, before any C++ use of them.
TEST(TypeInit, ComposedTypesOfKnownTypesHaveValues) {
  const dyn::Type* leaf = TypeOf<typetest::Leaf>();
  Value p = dyn::Zero(types::PointerTo(leaf));
  EXPECT_EQ(p.Type()->String(), "*walk.Leaf");
  EXPECT_TRUE(p.IsNil());
  EXPECT_EQ(p.Type(), TypeOf<typetest::Leaf*>());
  EXPECT_EQ(p.Rep(), dyn::detail::RepOf<typetest::Leaf*>());

  Value s = dyn::Zero(types::SliceOf(leaf));
  EXPECT_EQ(s.Type()->String(), "[]walk.Leaf");
  EXPECT_EQ(s.Len(), 0);
  EXPECT_EQ(s.Type(), TypeOf<std::vector<typetest::Leaf>>());

  // Whichever C++ type makes a type first, its storage is the one its parts call for.
  EXPECT_EQ(TypeOf<std::vector<long long>>(), TypeOf<std::vector<long>>());
  EXPECT_EQ(TypeOf<std::vector<long long>>()->CanonicalRep(),
            dyn::detail::RepOf<dyn::Slice<long>>());
  EXPECT_EQ(TypeOf<char32_t*>()->CanonicalRep(), dyn::detail::RepOf<dyn::Int32*>());
}

// A type published to one thread is complete for every other thread, and no two threads meeting
// new types at once wait on each other for good. Each thread makes types of its own and of its
// neighbour, so every type is first asked for by two threads at the same time.
template <int N>
struct Part {
  int n = N;
  std::function<void(Part*)> visit;
};

// *PartN and []PartN are made from PartN at run time, before or while another thread's C++
// mapping makes *PartN for the function type.
#define TYPETEST_PART(N)                                                 \
  using Part##N = Part<N>;                                               \
  DYN_STRUCT(Part##N, "parts", n, visit);                                \
  std::string describe##N() {                                            \
    const dyn::Type* pointer = types::PointerTo(TypeOf<Part##N>());      \
    const dyn::Type* slice = types::SliceOf(TypeOf<Part##N>());          \
    std::string out = TypeOf<std::function<void(Part##N*)>>()->String(); \
    out += " " + dyn::Zero(pointer).Type()->String();                    \
    out += " " + dyn::Zero(slice).Type()->String();                      \
    out += " " + dyn::Sprintf("%v", Part##N{});                          \
    return out;                                                          \
  }                                                                      \
  static_assert(true)

TYPETEST_PART(0);
TYPETEST_PART(1);
TYPETEST_PART(2);
TYPETEST_PART(3);
TYPETEST_PART(4);
TYPETEST_PART(5);
TYPETEST_PART(6);
TYPETEST_PART(7);
TYPETEST_PART(8);
TYPETEST_PART(9);
TYPETEST_PART(10);
TYPETEST_PART(11);
TYPETEST_PART(12);
TYPETEST_PART(13);
TYPETEST_PART(14);
TYPETEST_PART(15);

std::string wantOf(int n) {
  std::string p = "parts.Part" + std::to_string(n);
  return "func(*" + p + ") *" + p + " []" + p + " {" + std::to_string(n) + " <nil>}";
}

TEST(TypeInit, ManyThreadsMeetingNewTypesAtOnce) {
  using Describe = std::string (*)();
  const Describe describe[] = {
      describe0, describe1, describe2,  describe3,  describe4,  describe5,  describe6,  describe7,
      describe8, describe9, describe10, describe11, describe12, describe13, describe14, describe15};
  constexpr int kThreads = 16;
  (void)callstack::Current();  // the stack reader sets itself up once, on this thread
  std::atomic<int> ready{0};
  std::vector<std::string> own(kThreads), neighbour(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; i++) {
    threads.emplace_back([&, i] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      int j = (i + 1) % kThreads;
      if (i % 2) {
        own[i] = describe[i]();
        neighbour[i] = describe[j]();
      } else {
        neighbour[i] = describe[j]();
        own[i] = describe[i]();
      }
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < kThreads; i++) {
    EXPECT_EQ(own[i], wantOf(i));
    EXPECT_EQ(neighbour[i], wantOf((i + 1) % kThreads));
  }
}

// A type that refers to itself is published to its own maker's recursion before it is whole: no
// other thread may see it then, not even through the types of its parts (here []*walk.Tree, made
// and cached before the field gate is).
TEST(TypeInit, ATypeBeingMadeIsNotSeenUnfinished) {
  (void)callstack::Current();
  std::thread maker([] { (void)TypeOf<typetest::Tree>(); });
  while (!typetest::gateSignals.holding) std::this_thread::yield();
  typetest::gateSignals.reading = true;
  const dyn::Type* tree = TypeOf<std::vector<typetest::Tree*>>()->Elem()->Elem();
  std::string seen = tree->String() + " " + std::to_string(tree->NumField());
  maker.join();
  EXPECT_EQ(seen, "walk.Tree 2");
  EXPECT_EQ(tree, TypeOf<typetest::Tree>());
}

}  // namespace
