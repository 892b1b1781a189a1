// Every row of the C++ type table beyond the basic one, through the assertions as a user writes
// them: the standard library's smart pointers, optional, containers, pairs, tuples and variants, an
// enum without registration, and a user's class known by its own == (with and without <<).
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "assert/assert.h"
#include "dyn/dump.h"
#include "dyn/register.h"
#include "recording_t.h"

namespace vals {

struct Point {
  int X;
  int Y;
};
// The package string and the type's name form the name in the expected texts, vals.Point, and the
// fields are printed in the order listed here, as in &vals.Point{X:1, Y:2}. Point declares no ==
// of its own, so the rows that compare points rest on this registration.
DYN_STRUCT(Point, "vals", X, Y);

// Without a registration or a <<, the values show as their numbers: Red as 0 and Green as 1.
enum class Color { Red, Green };

// A value type as C++ users write them: == and <<, no registration.
class Money {
 public:
  explicit Money(int cents) : cents_(cents) {}
  bool operator==(const Money&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const Money& m) {
    // The extra "0" keeps two digits after the point: 150 gives 1, then 50, so $1.50, while 200
    // leaves a remainder of 0, below 10, and prints $2.00.
    return os << "$" << m.cents_ / 100 << "." << (m.cents_ % 100 < 10 ? "0" : "") << m.cents_ % 100;
  }

 private:
  int cents_;
};

// Compared by its own ==, which ignores the cache; no operator<<.
struct Token {
  int id = 0;
  int cache = 0;
  // Token{7, 1} equals Token{7, 2} because the ids match, and differs from Token{8, 1} although
  // the caches match.
  bool operator==(const Token& o) const { return id == o.id; }
};

}  // namespace vals

namespace {

using asserttest::failureText;
using asserttest::indented;
using asserttest::RecordingT;
using asserttest::withoutAddresses;

// What the assertions say about one row's values: `a` and `same` are equal, `other` differs from
// `a`, `hollow` is the row's empty form (nullptr, nullopt, {}).
struct Expect {
  // Holds the text unindented; checkRow indents it before comparing. It ends after the "Not equal"
  // lines for values whose report carries no diff.
  const char* notEqual;  // Equal(a, other)'s failure text, addresses as ADDR
  // The results Nil must return for `a` and for `hollow`. They are separate from the empty flags
  // because an empty container is empty without being nil.
  bool nilA, nilHollow;
  bool emptyA, emptyHollow;
  // Passed to Len as it stands, so -1 also serves as a length that no value can have and the
  // assertion must fail.
  int len;        // of a; -1 when a has no length
  int contained;  // Contains(a, element): 1 holds, 0 fails, -1 a cannot be searched
  const char* v;  // %v and %#v of a, addresses as ADDR
  const char* sharpV;
};

// Runs the same assertions over one row. `t` collects the Equal calls and must end with exactly
// one report, whose text is checked; `d` takes the remaining assertions, of which only the
// returned results matter. Values are taken by const reference, which lets a move-only unique_ptr
// through.
template <class T, class H, class E>
void checkRow(const char* name, const T& a, const T& same, const T& other, const H& hollow,
              const E& element, const Expect& want) {
  // The expectations below are shared by all rows, so a failure would not otherwise say which type
  // it came from.
  SCOPED_TRACE(name);
  RecordingT t;
  EXPECT_TRUE(assert::Equal(t, a, same));
  EXPECT_TRUE(assert::Equal(t, a, a));
  EXPECT_TRUE(t.reports.empty());
  EXPECT_FALSE(assert::Equal(t, a, other));
  // Guards the reports[0] below. On failure it returns from checkRow alone, so the calling test
  // still goes on to its next row.
  ASSERT_EQ(t.reports.size(), 1u);
  // Both sides are masked the same way, since the addresses of freshly allocated objects change
  // from run to run.
  EXPECT_EQ(withoutAddresses(failureText(t.reports[0])), withoutAddresses(indented(want.notEqual)));
  RecordingT d;
  EXPECT_EQ(assert::Nil(d, a), want.nilA);
  EXPECT_EQ(assert::Nil(d, hollow), want.nilHollow);
  // NotNil has to be the exact opposite of Nil here, so it needs no field of its own in Expect.
  EXPECT_EQ(assert::NotNil(d, hollow), !want.nilHollow);
  EXPECT_EQ(assert::Empty(d, a), want.emptyA);
  EXPECT_EQ(assert::Empty(d, hollow), want.emptyHollow);
  EXPECT_EQ(assert::Len(d, a, want.len), want.len >= 0);
  // With `contained` at -1 both this and NotContains must return false: a value that cannot be
  // searched fails either way, instead of NotContains passing because nothing was found.
  EXPECT_EQ(assert::Contains(d, a, element), want.contained == 1);
  EXPECT_EQ(assert::NotContains(d, a, element), want.contained == 0);
  EXPECT_EQ(withoutAddresses(dyn::Sprintf("%v", a)), want.v);
  EXPECT_EQ(withoutAddresses(dyn::Sprintf("%#v", a)), want.sharpV);
}

// Each row makes its own recorders inside checkRow, so rows are independent of one another and a
// new type needs just one more call.
TEST(Values, EveryRowInEveryAssertion) {
  using vals::Point;
  std::unique_ptr<Point> up = std::make_unique<Point>(Point{1, 2});
  // `up` and `same` are separate allocations, so they are equal by what they point to, not by
  // address. The diff's header line appears as both removed and added, though it reads the same
  // once masked, because the two real addresses differ.
  checkRow("unique_ptr", up, std::make_unique<Point>(Point{1, 2}),
           std::make_unique<Point>(Point{1, 3}), std::unique_ptr<Point>(), 1,
           {"Not equal: &vals.Point{X:1, Y:2} (expected)\n"
            "        != &vals.Point{X:1, Y:3} (actual)\n\n"
            "Diff:\n--- Expected\n+++ Actual\n@@ -1,4 +1,4 @@\n"
            "-(*vals.Point)(ADDR)({\n+(*vals.Point)(ADDR)({\n  X: (int) 1,\n- Y: (int) 2\n"
            "+ Y: (int) 3\n })\n",
            false, true, false, true, -1, -1, "&{1 2}", "&vals.Point{X:1, Y:2}"});
  auto sp = std::make_shared<Point>(Point{1, 2});
  // Here `other` is a null pointer, so a set pointer is compared with an unset one. The null
  // prints as (nil) in the first lines and as <nil> in the diff.
  checkRow("shared_ptr", sp, std::make_shared<Point>(Point{1, 2}), std::shared_ptr<Point>(),
           std::shared_ptr<Point>(), 1,
           {"Not equal: &vals.Point{X:1, Y:2} (expected)\n"
            "        != (*vals.Point)(nil) (actual)\n\n"
            "Diff:\n--- Expected\n+++ Actual\n@@ -1,5 +1,2 @@\n"
            "-(*vals.Point)(ADDR)({\n- X: (int) 1,\n- Y: (int) 2\n-})\n+(*vals.Point)(<nil>)\n"
            " \n",
            false, true, false, true, -1, -1, "&{1 2}", "&vals.Point{X:1, Y:2}"});
  // An optional is shown as the value it holds, 5, with no wrapper. It still cannot be searched:
  // Contains fails even though the element passed is that same 5.
  checkRow("optional", std::optional<int>(5), std::optional<int>(5), std::optional<int>(6),
           std::optional<int>(), 5,
           {"Not equal: 5 (expected)\n        != 6 (actual)", false, true, false, true, -1, -1, "5",
            "5"});
  // The initializers are in different orders, but std::set sorts both to 1, 2, 3. The hollow set
  // is empty yet not nil, unlike the nullopt of the row above.
  checkRow("set", std::set<int>{3, 1, 2}, std::set<int>{1, 2, 3}, std::set<int>{1, 2, 4},
           std::set<int>(), 2,
           {"Not equal: []int{1, 2, 3} (expected)\n        != []int{1, 2, 4} (actual)\n\n"
            "Diff:\n--- Expected\n+++ Actual\n@@ -3,3 +3,3 @@\n  (int) 2,\n- (int) 3\n"
            "+ (int) 4\n }\n",
            false, false, false, true, 3, 1, "[1 2 3]", "[]int{1, 2, 3}"});
  // Duplicates count: {2, 1, 2} has length 3 and differs from {1, 2}, which has the same distinct
  // values. The element 3 is absent, so Contains fails and NotContains holds.
  checkRow("multiset", std::multiset<int>{2, 1, 2}, std::multiset<int>{1, 2, 2},
           std::multiset<int>{1, 2}, std::multiset<int>(), 3,
           {"Not equal: []int{1, 2, 2} (expected)\n        != []int{1, 2} (actual)\n\n"
            "Diff:\n--- Expected\n+++ Actual\n@@ -1,4 +1,3 @@\n-([]int) (len=3 cap=3) {\n"
            "+([]int) (len=2 cap=2) {\n  (int) 1,\n- (int) 2,\n  (int) 2\n",
            false, false, false, true, 3, 0, "[1 2 2]", "[]int{1, 2, 2}"});
  // Hashed: equal whatever the order of the elements, and shown in key order.
  checkRow("unordered_set", std::unordered_set<std::string>{"pear", "fig", "apple"},
           std::unordered_set<std::string>{"apple", "pear", "fig"},
           std::unordered_set<std::string>{"apple", "fig", "plum"},
           std::unordered_set<std::string>(), std::string("fig"),
           {"Not equal: []string{\"apple\", \"fig\", \"pear\"} (expected)\n"
            "        != []string{\"apple\", \"fig\", \"plum\"} (actual)\n\n"
            "Diff:\n--- Expected\n+++ Actual\n@@ -3,3 +3,3 @@\n  (string) (len=3) \"fig\",\n"
            "- (string) (len=4) \"pear\"\n+ (string) (len=4) \"plum\"\n }\n",
            false, false, false, true, 3, 1, "[apple fig pear]",
            "[]string{\"apple\", \"fig\", \"pear\"}"});
  // Both lists hold the same points in swapped order and must differ, so order counts in a
  // sequence. The element is a fresh Point{3, 4}, found by its fields.
  checkRow("list", std::list<Point>{{1, 2}, {3, 4}}, std::list<Point>{{1, 2}, {3, 4}},
           std::list<Point>{{3, 4}, {1, 2}}, std::list<Point>(), Point{3, 4},
           {"Not equal: []vals.Point{vals.Point{X:1, Y:2}, vals.Point{X:3, Y:4}} (expected)\n"
            "        != []vals.Point{vals.Point{X:3, Y:4}, vals.Point{X:1, Y:2}} (actual)\n\n"
            "Diff:\n--- Expected\n+++ Actual\n@@ -1,2 +1,6 @@\n"
            " ([]vals.Point) (len=2 cap=2) {\n+ (vals.Point) {\n+  X: (int) 3,\n+  Y: (int) 4\n"
            "+ },\n  (vals.Point) {\n@@ -4,6 +8,2 @@\n   Y: (int) 2\n- },\n- (vals.Point) {\n"
            "-  X: (int) 3,\n-  Y: (int) 4\n  }\n",
            false, false, false, true, 2, 1, "[{1 2} {3 4}]",
            "[]vals.Point{vals.Point{X:1, Y:2}, vals.Point{X:3, Y:4}}"});
  checkRow("deque", std::deque<int>{1, 2}, std::deque<int>{1, 2}, std::deque<int>{2, 1},
           std::deque<int>(), 2,
           {"Not equal: []int{1, 2} (expected)\n        != []int{2, 1} (actual)\n\n"
            "Diff:\n--- Expected\n+++ Actual\n@@ -1,4 +1,4 @@\n ([]int) (len=2 cap=2) {\n"
            "- (int) 1,\n- (int) 2\n+ (int) 2,\n+ (int) 1\n }\n",
            false, false, false, true, 2, 1, "[1 2]", "[]int{1, 2}"});
  // The spans below only refer to these elements, so the vector must outlive the row and must not
  // reallocate.
  std::vector<double> storage{0.5, 1.5, 2.5};
  // `other` views the same storage but stops after two elements, so length alone makes it differ.
  // The 1.5 line changes too, because a last element is printed without its trailing comma.
  checkRow("span", std::span<const double>(storage), std::span<const double>(storage),
           std::span<const double>(storage).first(2), std::span<const double>(), 1.5,
           {"Not equal: []float64{0.5, 1.5, 2.5} (expected)\n"
            "        != []float64{0.5, 1.5} (actual)\n\n"
            "Diff:\n--- Expected\n+++ Actual\n@@ -1,5 +1,4 @@\n-([]float64) (len=3 cap=3) {\n"
            "+([]float64) (len=2 cap=2) {\n  (float64) 0.5,\n- (float64) 1.5,\n- (float64) 2.5\n"
            "+ (float64) 1.5\n }\n",
            false, false, false, true, 3, 1, "[0.5 1.5 2.5]", "[]float64{0.5, 1.5, 2.5}"});
  // A bare braced list would give checkRow's template parameter nothing to deduce from. As named
  // variables, these also keep their backing arrays alive for the whole test.
  std::initializer_list<int> digits{4, 2}, sameDigits{4, 2}, otherDigits{2, 4}, none{};
  checkRow("initializer_list", digits, sameDigits, otherDigits, none, 7,
           {"Not equal: []int{4, 2} (expected)\n        != []int{2, 4} (actual)\n\n"
            "Diff:\n--- Expected\n+++ Actual\n@@ -1,4 +1,4 @@\n ([]int) (len=2 cap=2) {\n"
            "- (int) 4,\n- (int) 2\n+ (int) 2,\n+ (int) 4\n }\n",
            false, false, false, true, 2, 0, "[4 2]", "[]int{4, 2}"});
  // A pair is treated as a struct with fields first and second, so it has no length and cannot be
  // searched, even for the 1 it holds. The default pair, 0 and "", counts as neither nil nor
  // empty.
  checkRow("pair", std::pair<int, std::string>(1, "one"), std::pair<int, std::string>(1, "one"),
           std::pair<int, std::string>(1, "uno"), std::pair<int, std::string>(), 1,
           {"Not equal: struct { first int; second string }{first:1, second:\"one\"} (expected)\n"
            "        != struct { first int; second string }{first:1, second:\"uno\"} (actual)\n\n"
            "Diff:\n--- Expected\n+++ Actual\n@@ -2,3 +2,3 @@\n  first: (int) 1,\n"
            "- second: (string) (len=3) \"one\"\n+ second: (string) (len=3) \"uno\"\n }\n",
            false, false, false, false, -1, -1, "{1 one}",
            "struct { first int; second string }{first:1, second:\"one\"}"});
  // Elements have no names, so they show as _0 and _1 by position. As with the pair, the all-zero
  // tuple is not empty.
  checkRow("tuple", std::tuple<int, bool>(1, true), std::tuple<int, bool>(1, true),
           std::tuple<int, bool>(2, true), std::tuple<int, bool>(), 1,
           {"Not equal: struct { _0 int; _1 bool }{_0:1, _1:true} (expected)\n"
            "        != struct { _0 int; _1 bool }{_0:2, _1:true} (actual)\n\n"
            "Diff:\n--- Expected\n+++ Actual\n@@ -1,3 +1,3 @@\n"
            " (struct { _0 int; _1 bool }) {\n- _0: (int) 1,\n+ _0: (int) 2,\n  _1: (bool) true\n",
            false, false, false, false, -1, -1, "{1 true}",
            "struct { _0 int; _1 bool }{_0:1, _1:true}"});
  using Number = std::variant<std::monostate, int, std::string>;
  // Both sides print as 12 with %v, so the failure text adds the types to tell string("12") from
  // int(12). Length and search go to the held string: length 2, and "1" is found in "12". A
  // default Number holds monostate, which counts as nil and empty.
  checkRow("variant", Number("12"), Number("12"), Number(12), Number(), "1",
           {"Not equal: string(\"12\") (expected)\n        != int(12) (actual)", false, true, false,
            true, 2, 1, "12", "\"12\""});
  // Red has the value 0 and still is not empty, so Empty does not treat an enum as it does an
  // empty container.
  checkRow("enum", vals::Color::Green, vals::Color::Green, vals::Color::Red, vals::Color::Red, 1,
           {"Not equal: 1 (expected)\n        != 0 (actual)", false, false, false, false, -1, -1,
            "1", "1"});
  // The class's << supplies its text everywhere: in the failure lines, in the diff after the type
  // name, and for both %v and %#v.
  checkRow("class with == and <<", vals::Money(150), vals::Money(150), vals::Money(200),
           vals::Money(0), 1,
           {"Not equal: $1.50 (expected)\n        != $2.00 (actual)\n\n"
            "Diff:\n--- Expected\n+++ Actual\n@@ -1,2 +1,2 @@\n-(vals.Money) $1.50\n"
            "+(vals.Money) $2.00\n \n",
            false, false, false, false, -1, -1, "$1.50", "$1.50"});
  // Its own == decides: the cache does not count.
  checkRow("class with == only", vals::Token{7, 1}, vals::Token{7, 2}, vals::Token{8, 1},
           vals::Token{}, 1,
           {"Not equal: vals.Token{...} (expected)\n"
            "        != vals.Token{...} (actual)",
            false, false, false, false, -1, -1, "vals.Token{...}", "vals.Token{...}"});
}

}  // namespace

namespace {

TEST(Values, NestedValueDumpAndDiff) {
  using Catalog = std::map<std::string, std::vector<std::optional<vals::Point>>>;
  Catalog expected{{"corners", {vals::Point{0, 0}, std::nullopt}}, {"origin", {vals::Point{0, 0}}}};
  Catalog actual = expected;
  // Only this slot changes, from nullopt to a point; the rest of the copy stays equal, so the diff
  // below has a single hunk.
  actual["corners"][1] = vals::Point{1, 1};
  dyn::DumpSettings sorted;
  sorted.sortKeys = true;
  // Each nesting level indents by one more space. The vectors show as []interface {} because their
  // elements are optionals: a filled one dumps as its vals.Point, an unfilled one as a nil
  // interface.
  EXPECT_EQ(dyn::dumpValue(dyn::Value::Borrow(expected), sorted),
            "(map[string][]interface {}) (len=2) {\n"
            " (string) (len=7) \"corners\": ([]interface {}) (len=2 cap=2) {\n"
            "  (vals.Point) {\n"
            "   X: (int) 0,\n"
            "   Y: (int) 0\n"
            "  },\n"
            "  (interface {}) <nil>\n"
            " },\n"
            " (string) (len=6) \"origin\": ([]interface {}) (len=1 cap=1) {\n"
            "  (vals.Point) {\n"
            "   X: (int) 0,\n"
            "   Y: (int) 0\n"
            "  }\n"
            " }\n"
            "}\n");
  RecordingT t;
  EXPECT_FALSE(assert::Equal(t, expected, actual));
  ASSERT_EQ(t.reports.size(), 1u);
  EXPECT_EQ(failureText(t.reports[0]),
            indented("Not equal: map[string][]interface {}{\"corners\":[]interface {}{"
                     "vals.Point{X:0, Y:0}, interface {}(nil)}, \"origin\":[]interface {}{"
                     "vals.Point{X:0, Y:0}}} (expected)\n"
                     "        != map[string][]interface {}{\"corners\":[]interface {}{"
                     "vals.Point{X:0, Y:0}, vals.Point{X:1, Y:1}}, \"origin\":[]interface {}{"
                     "vals.Point{X:0, Y:0}}} (actual)\n\n"
                     "Diff:\n--- Expected\n+++ Actual\n@@ -6,3 +6,6 @@\n   },\n"
                     "-  (interface {}) <nil>\n+  (vals.Point) {\n+   X: (int) 1,\n"
                     "+   Y: (int) 1\n+  }\n  },\n"));
}

}  // namespace
