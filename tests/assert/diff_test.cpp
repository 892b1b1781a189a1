// The failure diff of Equal: which operands get one, its exact hunks, and Equal's failure text.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "assert/assert.h"
#include "assert/internal/package.h"
#include "dyn/dump.h"
#include "dyn/register.h"
#include "recording_t.h"
#include "textdiff/unified_diff.h"

namespace difftest {

struct Rec {
  std::string foo;
};
DYN_STRUCT(Rec, "difftest", foo);

// A value shown by its method text, whose lines the test chooses.
struct Text {
  std::string s;
  std::string String() const { return s; }
};
DYN_STRUCT(Text, "difftest", s);

// A method text that changes once, as a text computed lazily may: "pending" on the first call
// since `calls` was reset, "ready" on every later one.
struct Lazy {
  std::string name;
  static inline int calls = 0;
  std::string String() const { return calls++ == 0 ? "pending" : "ready"; }
};
DYN_STRUCT(Lazy, "difftest", name);
struct Job {
  Lazy state;
  std::vector<int> items;
};
DYN_STRUCT(Job, "difftest", state, items);

}  // namespace difftest

namespace {

using asserttest::RecordingT;
using asserttest::reportedText;
using difftest::Rec;
using difftest::Text;
using dyn::Value;

std::string hex(uintptr_t a) { return dyn::Sprintf("0x%x", static_cast<uint64_t>(a)); }

std::string repeat(const std::string& line, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += line;
  return out;
}

TEST(TypeAndKind, RemovesOnePointerLevel) {
  Rec r;
  Rec* p = &r;
  auto [t, k] = assert::typeAndKind(p);
  EXPECT_EQ(t, dyn::TypeOf<Rec>());
  EXPECT_EQ(k, dyn::Kind::Struct);
  auto [t2, k2] = assert::typeAndKind(&p);
  EXPECT_EQ(t2, dyn::TypeOf<Rec*>());
  EXPECT_EQ(k2, dyn::Kind::Pointer);
  EXPECT_EQ(assert::typeAndKind(3).kind, dyn::Kind::Int);
}

TEST(Diff, EmptyWithoutTwoCompositesOfOneType) {
  struct Case {
    const char* name;
    Value expected, actual;
  };
  const Case cases[] = {
      {"absent expected", Value(), std::vector<int>{1}},
      {"absent actual", std::vector<int>{1}, Value()},
      {"int and bool slices", std::vector<int>{1}, std::vector<bool>{true}},
      {"int and int64 maps", std::map<std::string, int>{{"a", 1}},
       std::map<std::string, long>{{"a", 1}}},
      {"integers", 1, 2},
      {"strings", "a", "b"},
      {"pointer to pointer against struct", static_cast<Rec**>(nullptr), Rec{}},
  };
  for (const Case& c : cases) EXPECT_EQ(assert::diff(c.expected, c.actual), "") << c.name;
}

TEST(Diff, Hunks) {
  Rec r{"hello"};
  std::string pointer = "(*difftest.Rec)(" + hex(reinterpret_cast<uintptr_t>(&r)) + ")({\n";
  const std::string head = "\n\nDiff:\n--- Expected\n+++ Actual\n";
  struct Case {
    const char* name;
    Value expected, actual;
    std::string want;
  };
  const Case cases[] = {
      // The first lines differ; the last lines too, so the final line of both lists ("\n" alone)
      // closes the hunk as context.
      {"pointer against struct", &r, r,
       head + "@@ -1,4 +1,4 @@\n-" + pointer + "+(difftest.Rec) {\n  foo: (string) (len=5) " +
           "\"hello\"\n-})\n+}\n \n"},
      {"first line", std::vector<int>{1, 2}, std::vector<int>{1, 2, 3},
       head + "@@ -1,4 +1,5 @@\n-([]int) (len=2 cap=2) {\n+([]int) (len=3 cap=3) {\n  (int) 1,\n- "
              "(int) 2\n+ (int) 2,\n+ (int) 3\n }\n"},
      // A range of one line is its number alone.
      {"one-line range", Text{"x"}, Text{"y\n(difftest.Text) x"},
       head + "@@ -1 +1,2 @@\n+(difftest.Text) y\n (difftest.Text) x\n"},
      {"middle line", std::vector<int>{1, 2, 3}, std::vector<int>{1, 5, 3},
       head + "@@ -2,3 +2,3 @@\n  (int) 1,\n- (int) 2,\n+ (int) 5,\n  (int) 3\n"},
      // Identical dumps of unequal values: no header, no hunk.
      {"identical dumps", std::vector<double>{std::nan("")}, std::vector<double>{std::nan("")},
       "\n\nDiff:\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(assert::diff(c.expected, c.actual), c.want) << c.name;
}

// With 200 lines or more in the second dump, a line that occurs in it more than n / 100 + 1
// times starts no match, though a match that reaches it takes it in.
TEST(Diff, PopularLines) {
  std::vector<int> b(250, 0);
  b.front() = 7;
  b.back() = 8;
  const std::string zero = " (int) 0,\n";
  const std::string head = "\n\nDiff:\n--- Expected\n+++ Actual\n";
  const std::string longHead = "+([]int) (len=250 cap=250) {\n+ (int) 7,\n";
  // The two zero lines of the first list would match the second's zeros, were they not popular.
  EXPECT_EQ(assert::diff(std::vector<int>{0, 0, 5}, b),
            head + "@@ -1,5 +1,252 @@\n-([]int) (len=3 cap=3) {\n-" + zero + "-" + zero +
                "- (int) 5\n" + longHead + repeat("+" + zero, 248) + "+ (int) 8\n }\n");
  // The match of " (int) 8" and what follows grows backwards over the zeros before it.
  EXPECT_EQ(assert::diff(std::vector<int>{3, 0, 0, 8}, b),
            head + "@@ -1,3 +1,249 @@\n-([]int) (len=4 cap=4) {\n- (int) 3,\n" + longHead +
                repeat("+" + zero, 246) + " " + zero);
}

TEST(Diff, SortsMapKeysForGood) {
  auto m = dyn::MakeMap<int, int>();
  m.Set(2, 0);
  m.Set(1, 0);
  assert::diff(m, m);
  EXPECT_TRUE(dyn::ProcessDumpSettings().sortKeys);
}

TEST(Diff, LongDumps) {
  std::vector<int> a(1000000), b(1000000);
  for (int i = 0; i < 1000000; ++i) a[i] = b[i] = i;
  b[500000] = -1;
  EXPECT_EQ(assert::diff(a, b),
            "\n\nDiff:\n--- Expected\n+++ Actual\n@@ -500001,3 +500001,3 @@\n"
            "  (int) 499999,\n- (int) 500000,\n+ (int) -1,\n  (int) 500001,\n");
}

// Dumps this long are read piece by piece and matched without holding the first: the diff is
// still the one of the two whole dumps, also for changes in their first and last lines and for
// map entries in key order.
TEST(Diff, LongDumpsDiffAsTheWholeDumps) {
  std::vector<int> a(400000), b(400000);
  for (int i = 0; i < 400000; ++i) a[i] = b[i] = i;
  b.front() = b.back() = -1;
  std::map<std::string, std::vector<int>> m, n;
  for (int i = 0; i < 100000; ++i)
    m["key" + std::to_string(i)] = n["key" + std::to_string(i)] = {i};
  n["key5"].push_back(6);
  n.erase("key99999");
  const std::pair<dyn::Value, dyn::Value> cases[] = {{a, b}, {m, n}, {n, m}};
  dyn::SortDumpKeys();  // as diff has it
  for (const auto& [x, y] : cases) {
    const std::string dx = dyn::dumpValue(x), dy = dyn::dumpValue(y);
    ASSERT_GT(dy.size(), textdiff::kWholeTextsBelow);
    EXPECT_EQ(assert::diff(x, y), "\n\nDiff:\n" + textdiff::UnifiedDiffOfTexts(
                                                      dx, dy, "Expected", "", "Actual", "", "", 1));
  }
}

// Dumps this long are made more than once, and a method text may differ from one dump to the
// next: the diff must not print lines of one dump under hunks found in another.
TEST(Diff, LongDumpsWhoseMethodTextsChangeDiffAsTheirLastDumps) {
  difftest::Job x{{"x"}, std::vector<int>(400000)};
  difftest::Job y = x;
  y.items[200000] = -1;
  difftest::Lazy::calls = 0;
  const std::string got = assert::diff(x, y);
  const std::string dx = dyn::dumpValue(x), dy = dyn::dumpValue(y);
  ASSERT_GT(dy.size(), textdiff::kWholeTextsBelow);
  EXPECT_EQ(got, "\n\nDiff:\n" +
                     textdiff::UnifiedDiffOfTexts(dx, dy, "Expected", "", "Actual", "", "", 1));
}

TEST(Equal, DiffMarksNoLineForWhatAVectorReserved) {
  std::vector<int> expected{1, 2, 3}, actual{1, 2, 4};
  expected.reserve(64);
  ASSERT_NE(expected.capacity(), actual.capacity());
  RecordingT t;
  EXPECT_FALSE(assert::Equal(t, expected, actual));
  EXPECT_TRUE(reportedText(t,
                           "Not equal: []int{1, 2, 3} (expected)\n        != []int{1, 2, 4} "
                           "(actual)\n\nDiff:\n--- Expected\n+++ Actual\n@@ -3,3 +3,3 @@\n  (int) "
                           "2,\n- (int) 3\n+ (int) 4\n }\n"));
}

TEST(Equal, FailureTextCarriesTheDiff) {
  RecordingT t;
  EXPECT_FALSE(assert::Equal(t, std::vector<int>{1, 2}, std::vector<int>{1, 3}));
  EXPECT_TRUE(reportedText(t,
                           "Not equal: []int{1, 2} (expected)\n        != []int{1, 3} (actual)\n\n"
                           "Diff:\n--- Expected\n+++ Actual\n@@ -2,3 +2,3 @@\n  (int) 1,\n- (int) "
                           "2\n+ (int) 3\n }\n"));
  RecordingT scalars;
  EXPECT_FALSE(assert::Equal(scalars, 1, 2));
  EXPECT_TRUE(reportedText(scalars, "Not equal: 1 (expected)\n        != 2 (actual)"));
  // EqualValues shows no diff.
  RecordingT values;
  EXPECT_FALSE(assert::EqualValues(values, std::vector<int>{1}, std::vector<int>{2}));
  EXPECT_TRUE(reportedText(values, "Not equal: []int{1} (expected)\n        != []int{2} (actual)"));
}

}  // namespace
