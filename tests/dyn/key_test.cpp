// Map keys: their hash and == (key.cpp) and the formatter's key order (format_key_order.cpp) for
// keys nested far deeper than one stack frame per level would allow.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "dyn/dyn.h"

namespace {

using dyn::Value;

// An array of one interface value holding the next such array, `depth` levels down to `leaf`.
Value nestedKey(int depth, const Value& leaf) {
  Value key = leaf;
  for (int i = 0; i < depth; i++) key = Value(std::array<Value, 1>{key});
  return key;
}

TEST(MapKeys, DeepKeysHashCompareAndOrderWithoutRecursion) {
  constexpr int kDepth = 100000;
  const Value one = nestedKey(kDepth, Value(1)), two = nestedKey(kDepth, Value(2));
  const Value oneAgain = nestedKey(kDepth, Value(1));
  auto m = dyn::MakeMap<Value, int>();
  m.Set(one, 1);
  m.Set(two, 2);
  m.Set(oneAgain, 3);  // equal to `one`: replaces its value
  EXPECT_EQ(m.Len(), 2);
  ASSERT_NE(m.Find(one), nullptr);
  EXPECT_EQ(*m.Find(one), 3);
  EXPECT_EQ(*m.Find(two), 2);
  EXPECT_EQ(m.Find(nestedKey(kDepth - 1, Value(1))), nullptr);

  // Printing sorts the entries by key; the deep keys themselves print cut short.
  const std::string text = dyn::Sprintf("%v", m);
  const size_t first = text.find(":3"), second = text.find(":2");
  ASSERT_NE(first, std::string::npos) << text.substr(0, 200);
  EXPECT_LT(first, second);
}

TEST(MapKeys, NestedKeysCompareElementByElement) {
  using K = std::array<Value, 2>;
  auto m = dyn::MakeMap<Value, int>();
  m.Set(Value(K{Value(K{1, 2}), Value("b")}), 1);
  m.Set(Value(K{Value(K{1, 2}), Value("a")}), 2);
  m.Set(Value(K{Value(K{0, 9}), Value("z")}), 3);
  m.Set(Value(K{Value(), Value("z")}), 4);
  m.Set(Value(K{Value(K{1, 2}), Value("a")}), 5);
  EXPECT_EQ(m.Len(), 4);
  EXPECT_EQ(dyn::Sprintf("%v", m), "map[[<nil> z]:4 [[0 9] z]:3 [[1 2] a]:5 [[1 2] b]:1]");
}

// Thousands of keys through several growths of the index, with and without room made first: every
// key found, a key set again keeps its first place and takes its last value, and keys that differ
// only in bits above the index's size stay apart.
TEST(MapKeys, ManyKeysKeepTheirFirstPlaceAndTheirLastValue) {
  constexpr int kKeys = 5000;
  for (bool reserved : {false, true}) {
    SCOPED_TRACE(reserved ? "reserved" : "grown");
    auto numbers = dyn::MakeMap<int64_t, int>();
    auto texts = dyn::MakeMap<std::string, int>();
    if (reserved) {
      numbers.Reserve(kKeys);
      texts.Reserve(kKeys);
    }
    for (int i = 0; i < kKeys; i++) {
      numbers.Set(int64_t{i} << 40, i);
      texts.Set("key" + std::to_string(i), i);
    }
    for (int i = 0; i < kKeys; i += 2) {
      numbers.Set(int64_t{i} << 40, -i);
      texts.Set("key" + std::to_string(i), -i);
    }
    ASSERT_EQ(numbers.Len(), kKeys);
    ASSERT_EQ(texts.Len(), kKeys);
    for (int i = 0; i < kKeys; i++) {
      const int want = i % 2 ? i : -i;
      ASSERT_NE(numbers.Find(int64_t{i} << 40), nullptr) << i;
      EXPECT_EQ(*numbers.Find(int64_t{i} << 40), want);
      EXPECT_EQ(numbers.Entries()[i].first, int64_t{i} << 40);
      ASSERT_NE(texts.Find("key" + std::to_string(i)), nullptr) << i;
      EXPECT_EQ(*texts.Find("key" + std::to_string(i)), want);
      EXPECT_EQ(texts.Entries()[i].first, "key" + std::to_string(i));
    }
    EXPECT_EQ(numbers.Find(int64_t{kKeys} << 40), nullptr);
    EXPECT_EQ(numbers.Find(1), nullptr);
    EXPECT_EQ(texts.Find("key"), nullptr);
  }
}

// A NaN key equals no key, itself included: every Set adds an entry, and none is found.
TEST(MapKeys, NaNKeysAreNeverFound) {
  auto m = dyn::MakeMap<double, int>();
  for (int i = 0; i < 100; i++) m.Set(std::nan(""), i);
  m.Set(1.5, 7);
  EXPECT_EQ(m.Len(), 101);
  EXPECT_EQ(m.Find(std::nan("")), nullptr);
  ASSERT_NE(m.Find(1.5), nullptr);
  EXPECT_EQ(*m.Find(1.5), 7);
}

TEST(MapKeys, AnUnhashableKeyPanicsWhereverItIsNested) {
  auto m = dyn::MakeMap<Value, int>();
  const Value inSlice = Value(std::array<Value, 1>{Value(dyn::Slice<int>{1})});
  EXPECT_THROW(m.Set(inSlice, 1), dyn::PanicError);
  EXPECT_THROW(m.Set(nestedKey(1000, Value(dyn::Slice<int>{1})), 1), dyn::PanicError);
}

}  // namespace

// dyn::Map's own index across many rehashes, with keys that differ only in their high bits (the
// hash of an integer is the integer) beside small ones.
TEST(MapKeys, EveryKeyStaysFoundAsTheMapGrows) {
  constexpr int64_t kKeys = 3000;
  auto m = dyn::MakeMap<int64_t, int64_t>();
  for (int64_t i = 1; i <= kKeys; i++) {
    m.Set(i << 40, i);
    m.Set(i, -i);
  }
  m.Set(int64_t{7} << 40, 70);  // replaces: no new entry
  EXPECT_EQ(m.Len(), 2 * kKeys);
  for (int64_t i = 1; i <= kKeys; i++) {
    const int64_t* high = m.Find(i << 40);
    const int64_t* low = m.Find(i);
    ASSERT_NE(high, nullptr) << i;
    ASSERT_NE(low, nullptr) << i;
    EXPECT_EQ(*high, i == 7 ? 70 : i);
    EXPECT_EQ(*low, -i);
  }
  EXPECT_EQ(m.Find(kKeys + 1), nullptr);
  EXPECT_EQ(m.Find((kKeys + 1) << 40), nullptr);
  EXPECT_EQ(m.Entries()[2].first, int64_t{2} << 40);  // insertion order
}
