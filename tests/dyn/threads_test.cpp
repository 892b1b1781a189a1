// First uses of types from many threads at once: every thread sees the same descriptors, complete.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dyn/dyn.h"
#include "tests/run_together.h"

namespace threadtest {

template <int I>
struct S {
  int x;
  std::string label;
};
#define THREADTEST_REGISTER(i) DYN_STRUCT(S<i>, "threadtest", x, label)
THREADTEST_REGISTER(0);
THREADTEST_REGISTER(1);
THREADTEST_REGISTER(2);
THREADTEST_REGISTER(3);
THREADTEST_REGISTER(4);
THREADTEST_REGISTER(5);
THREADTEST_REGISTER(6);
THREADTEST_REGISTER(7);
#undef THREADTEST_REGISTER
constexpr int kStructs = 8;

}  // namespace threadtest

namespace {

// Uses of the types built over S<I>: their names, their parts, zero values and a value printed
// through them. Each step stands alone, so threads can take them in different orders.
template <int I>
struct TypeUses {
  using S = threadtest::S<I>;
  static std::string name() { return "threadtest.S<" + std::to_string(I) + ">"; }

  static void structType() {
    EXPECT_EQ(dyn::TypeOf<S>()->String(), name());
    EXPECT_EQ(dyn::TypeOf<S>()->NumField(), 2);
  }
  static void slice() {
    const dyn::Type* slice = dyn::TypeOf<dyn::Slice<S>>();
    EXPECT_EQ(slice, dyn::TypeOf<std::vector<S>>());
    EXPECT_EQ(slice->String(), "[]" + name());
    EXPECT_EQ(slice->Elem(), dyn::TypeOf<S>());
    EXPECT_TRUE(dyn::Zero(slice).IsNil());
  }
  static void map() {
    const dyn::Type* map = dyn::TypeOf<std::map<int, S>>();
    EXPECT_EQ(map->String(), "map[int]" + name());
    EXPECT_EQ(map->Key(), dyn::TypeOf<int>());
    EXPECT_EQ(map->Elem(), dyn::TypeOf<S>());
    EXPECT_TRUE(dyn::Zero(map).IsNil());
  }
  static void func() {
    const dyn::Type* func = dyn::TypeOf<std::function<void(S*)>>();
    EXPECT_EQ(func->String(), "func(*" + name() + ")");
    ASSERT_EQ(func->NumIn(), 1);
    EXPECT_EQ(func->In(0), dyn::TypeOf<S*>());
  }
  // The pointer type reached from the element type, before or after the C++ pointer type is used.
  static void pointer() {
    const dyn::Type* pointer = dyn::types::PointerTo(dyn::TypeOf<S>());
    EXPECT_EQ(pointer->String(), "*" + name());
    try {
      EXPECT_TRUE(dyn::Zero(pointer).IsNil());
    } catch (const dyn::PanicError& p) {
      ADD_FAILURE() << "Zero(" << pointer->String() << ") panicked: " << p.what();
    }
    EXPECT_EQ(pointer, dyn::TypeOf<S*>());
  }
  static void array() { EXPECT_EQ((dyn::TypeOf<std::array<S, 2>>()->String()), "[2]" + name()); }
  static void print() {
    const std::vector<S> elements{{I, "a"}, {-I, "b"}};
    EXPECT_EQ(dyn::Sprintf("%+v", elements),
              "[{x:" + std::to_string(I) + " label:a} {x:" + std::to_string(-I) + " label:b}]");
  }

  static constexpr std::array<void (*)(), 7> kSteps = {&structType, &slice, &map,  &func,
                                                       &pointer,    &array, &print};
};

// All uses of the types over S<I>, taken in an order that starts at step `first`.
template <int I>
void useTypesOf(int first) {
  constexpr auto& steps = TypeUses<I>::kSteps;
  for (size_t k = 0; k < steps.size(); k++) steps[(first + k) % steps.size()]();
}

template <int... I>
constexpr std::array<void (*)(int), sizeof...(I)> typeUses(std::integer_sequence<int, I...>) {
  return {&useTypesOf<I>...};
}

TEST(ConcurrentTypes, FirstUsesFromManyThreadsAgree) {
  static constexpr auto uses = typeUses(std::make_integer_sequence<int, threadtest::kStructs>());
  // Each thread goes through all the types, starting at a different one and taking each type's
  // uses in a different order, so every type is first used, by every route, while other threads
  // use it or others.
  testsupport::RunTogether(16, [](int thread) {
    for (int k = 0; k < threadtest::kStructs; k++) {
      uses[(thread + k) % threadtest::kStructs](thread + k);
    }
  });
}

}  // namespace
