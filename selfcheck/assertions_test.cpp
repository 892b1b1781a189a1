// Checks of the package functions.
#include "assert/assertions.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "assert/internal/package.h"
#include "dyn/regexp.h"
#include "dyn/register.h"
#include "selfcheck/assertions_test.h"
#include "selfcheck/check_cases.h"
#include "selfcheck/check_fixtures.h"
#include "selfcheck/checks.h"

namespace assert {

namespace {
// The operand of the diff checks: an unnamed record whose one field is not visible outside it.
struct fooRecord {
  std::string foo;
};
DYN_STRUCT(fooRecord, "", foo);

void panicWithText() { dyn::Panic(dyn::Value("Panic!")); }
void doNothing() {}

// The type of `v` for printing: its name, or the absent value for the absent value.
dyn::Value typeOf(const dyn::Value& v) {
  return v.IsValid() ? dyn::Value(v.Type()->String()) : dyn::Value();
}
}  // namespace

// Equality and type --------------------------------------------------------------------------

void TestObjectsAreEqual(harness::T& t) {
  struct Case {
    bool (*equal)(const dyn::Value&, const dyn::Value&);
    dyn::Value expected;
    dyn::Value actual;
    bool want;
    const char* text;  // null: the check fails without a text of its own
  };
  const char* shouldHold = "objectsAreEqual should return true";
  const char* shouldFail = "objectsAreEqual should return false";
  const Case cases[] = {
      {ObjectsAreEqual, "Hello World", "Hello World", true, shouldHold},
      {ObjectsAreEqual, 123, 123, true, shouldHold},
      {ObjectsAreEqual, 123.5, 123.5, true, shouldHold},
      {ObjectsAreEqual, byteList("Hello World"), byteList("Hello World"), true, shouldHold},
      {ObjectsAreEqual, dyn::Value(), dyn::Value(), true, shouldHold},
      {ObjectsAreEqual, std::map<int, int>{{5, 10}}, std::map<int, int>{{10, 20}}, false,
       shouldFail},
      {ObjectsAreEqual, U'x', "x", false, shouldFail},
      {ObjectsAreEqual, "x", U'x', false, shouldFail},
      {ObjectsAreEqual, 0, 0.1, false, shouldFail},
      {ObjectsAreEqual, 0.1, 0, false, shouldFail},
      {ObjectsAreEqual, dyn::Uint32(10), dyn::Int32(10), false, shouldFail},
      {ObjectsAreEqualValues, dyn::Uint32(10), dyn::Int32(10), true,
       "ObjectsAreEqualValues should return true"},
      {ObjectsAreEqualValues, 0, dyn::Value(), false, nullptr},
      {ObjectsAreEqualValues, dyn::Value(), 0, false, nullptr},
  };
  for (const Case& c : cases) {
    if (c.equal(c.expected, c.actual) == c.want) continue;
    if (c.text) {
      t.Error(c.text);
    } else {
      t.Fail();
    }
  }
}

void TestImplements(harness::T& t) {
  harness::T mockT;
  for (const ComplaintCase& c : implementsCases())
    if (Implements(mockT, c.first, c.second) != c.want) t.Error(c.text);
}

void TestIsType(harness::T& t) {
  harness::T mockT;
  for (const ComplaintCase& c : isTypeCases())
    if (IsType(mockT, c.first, c.second) != c.want) t.Error(c.text);
}

void TestEqual(harness::T& t) {
  harness::T mockT;
  for (const ComplaintCase& c : equalCases())
    if (Equal(mockT, c.first, c.second) != c.want) t.Error(c.text);
}

// Nil and truth ------------------------------------------------------------------------------

void TestNotNil(harness::T& t) {
  harness::T mockT;
  if (!NotNil(mockT, dyn::New(AssertionTesterConformingObject{})))
    t.Error("NotNil should return true: object is not nil");
  if (NotNil(mockT, dyn::Value())) t.Error("NotNil should return false: object is nil");
  if (NotNil(mockT, static_cast<emptyRecord*>(nullptr)))
    t.Error("NotNil should return false: object is (*struct{})(nil)");
}

void TestNil(harness::T& t) {
  harness::T mockT;
  if (!Nil(mockT, dyn::Value())) t.Error("Nil should return true: object is nil");
  if (!Nil(mockT, static_cast<emptyRecord*>(nullptr)))
    t.Error("Nil should return true: object is (*struct{})(nil)");
  if (Nil(mockT, dyn::New(AssertionTesterConformingObject{})))
    t.Error("Nil should return false: object is not nil");
}

void TestTrue(harness::T& t) {
  harness::T mockT;
  if (!True(mockT, true)) t.Error("True should return true");
  if (True(mockT, false)) t.Error("True should return false");
}

void TestFalse(harness::T& t) {
  harness::T mockT;
  if (!False(mockT, false)) t.Error("False should return true");
  if (False(mockT, true)) t.Error("False should return false");
}

void TestExactly(harness::T& t) {
  harness::T mockT;
  for (const ComplaintCase& c : exactlyCases())
    if (Exactly(mockT, c.first, c.second) != c.want) t.Error(c.text);
}

void TestNotEqual(harness::T& t) {
  harness::T mockT;
  for (const ComplaintCase& c : notEqualCases())
    if (NotEqual(mockT, c.first, c.second) != c.want) t.Error(c.text);
}

// Containment --------------------------------------------------------------------------------

void TestContains(harness::T& t) {
  harness::T mockT;
  std::vector<std::string> list = {"Foo", "Bar"};
  A bc{"b", "c"}, de{"d", "e"}, gh{"g", "h"}, jk{"j", "k"};
  std::vector<A*> complexList = {&bc, &de, &gh, &jk};
  dyn::Map<dyn::Value, dyn::Value> simpleMap = {{"Foo", "Bar"}};
  // Fresh records, never those of complexList: only deep equality can find them.
  A newGH{"g", "h"}, newGE{"g", "e"}, newGEAgain{"g", "e"};
  const ComplaintCase cases[] = {
      {"Hello World", "Hello", true,
       "Contains should return true: \"Hello World\" contains \"Hello\""},
      {"Hello World", "Salut", false,
       "Contains should return false: \"Hello World\" does not contain \"Salut\""},
      {list, "Bar", true, "Contains should return true: \"[\"Foo\", \"Bar\"]\" contains \"Bar\""},
      {list, "Salut", false,
       "Contains should return false: \"[\"Foo\", \"Bar\"]\" does not contain \"Salut\""},
      {complexList, &newGH, true,
       "Contains should return true: complexList contains {\"g\", \"h\"}"},
      {complexList, &newGE, false,
       "Contains should return false: complexList contains {\"g\", \"e\"}"},
      {complexList, &newGEAgain, false,
       "Contains should return false: complexList contains {\"g\", \"e\"}"},
      {simpleMap, "Foo", true,
       "Contains should return true: \"{\"Foo\": \"Bar\"}\" contains \"Foo\""},
      {simpleMap, "Bar", false,
       "Contains should return false: \"{\"Foo\": \"Bar\"}\" does not contains \"Bar\""},
  };
  for (const ComplaintCase& c : cases)
    if (Contains(mockT, c.first, c.second) != c.want) t.Error(c.text);
}

void TestNotContains(harness::T& t) {
  harness::T mockT;
  for (const ComplaintCase& c : notContainsCases())
    if (NotContains(mockT, c.first, c.second) != c.want) t.Error(c.text);
}

void Test_includeElement(harness::T& t) {
  std::vector<std::string> list1 = {"Foo", "Bar"};
  std::vector<int> list2 = {1, 2};
  dyn::Map<dyn::Value, dyn::Value> simpleMap = {{"Foo", "Bar"}};
  struct Case {
    dyn::Value list;
    dyn::Value element;
    bool ok;
    bool found;
  };
  const Case cases[] = {
      {"Hello World", "World", true, true},
      {list1, "Foo", true, true},
      {list1, "Bar", true, true},
      {list2, 1, true, true},
      {list2, 2, true, true},
      {list1, "Foo!", true, false},
      {list2, 3, true, false},
      {list2, "1", true, false},
      {simpleMap, "Foo", true, true},
      {simpleMap, "Bar", true, false},
      {1433, "1", false, false},
  };
  for (const Case& c : cases) {
    auto [ok, found] = includeElement(c.list, c.element);
    judge(t, c.ok, ok);
    judge(t, c.found, found);
  }
}

// Condition and panics -----------------------------------------------------------------------

void TestCondition(harness::T& t) {
  harness::T mockT;
  if (!Condition(
          mockT, [] { return true; }, "Truth"))
    t.Error("Condition should return true");
  if (Condition(
          mockT, [] { return false; }, "Lie"))
    t.Error("Condition should return false");
}

void TestDidPanic(harness::T& t) {
  if (!didPanic(panicWithText).didPanic) t.Error("didPanic should return true");
  if (didPanic(doNothing).didPanic) t.Error("didPanic should return false");
}

void TestPanics(harness::T& t) {
  harness::T mockT;
  if (!Panics(mockT, panicWithText)) t.Error("Panics should return true");
  if (Panics(mockT, doNothing)) t.Error("Panics should return false");
}

void TestNotPanics(harness::T& t) {
  harness::T mockT;
  if (!NotPanics(mockT, doNothing)) t.Error("NotPanics should return true");
  if (NotPanics(mockT, panicWithText)) t.Error("NotPanics should return false");
}

// Errors -------------------------------------------------------------------------------------

void TestNoError(harness::T& t) {
  harness::T mockT;
  True(t, NoError(mockT, dyn::Error()), "NoError should return True for nil arg");
  False(t, NoError(mockT, dyn::NewError("some error")), "NoError with error should return False");
}

void TestError(harness::T& t) {
  harness::T mockT;
  False(t, Error(mockT, dyn::Error()), "Error should return False for nil arg");
  True(t, Error(mockT, dyn::NewError("some error")), "Error with error should return True");
}

void TestEqualError(harness::T& t) {
  harness::T mockT;
  False(t, EqualError(mockT, dyn::Error(), ""), "EqualError should return false for nil arg");
  dyn::Error err = dyn::NewError("some error");
  False(t, EqualError(mockT, err, "Not some error"),
        "EqualError should return false for different error string");
  True(t, EqualError(mockT, err, "some error"), "EqualError should return true");
}

// Emptiness and length -----------------------------------------------------------------------

void Test_isEmpty(harness::T& t) {
  dyn::Chan<emptyRecord> chWithValue = dyn::MakeChan<emptyRecord>(1);
  chWithValue.Send(emptyRecord{});
  struct Case {
    dyn::Value object;
    bool empty;
  };
  const Case cases[] = {
      {"", true},
      {dyn::Value(), true},
      {std::vector<std::string>{}, true},
      {0, true},
      {dyn::Int32(0), true},
      {int64_t{0}, true},
      {false, true},
      {std::map<std::string, std::string>{}, true},
      {dyn::New(dyn::Time()), true},
      {dyn::MakeChan<emptyRecord>(0), true},
      {"something", false},
      {dyn::NewError("something"), false},
      {std::vector<std::string>{"something"}, false},
      {1, false},
      {true, false},
      {std::map<std::string, std::string>{{"Hello", "World"}}, false},
      {chWithValue, false},
  };
  for (const Case& c : cases) judge(t, c.empty, isEmpty(c.object));
}

void TestEmpty(harness::T& t) {
  harness::T mockT;
  for (const EmptyCase& c : emptyCases()) judge(t, c.empty, Empty(mockT, c.object), c.message);
}

void TestNotEmpty(harness::T& t) {
  harness::T mockT;
  for (const EmptyCase& c : emptyCases())
    if (c.inNotEmpty) judge(t, !c.empty, NotEmpty(mockT, c.object), c.message);
}

void Test_getLen(harness::T& t) {
  for (const NoLengthCase& c : falseCases()) {
    auto [ok, l] = getLen(c.v);
    False(t, ok, "Expected getLen fail to get length of %#v", c.v);
    Equal(t, int64_t{0}, l, "getLen should return 0 for %#v", c.v);
  }
  dyn::Chan<int> ch = chanOfOneTwoThree();
  for (const LengthCase& c : lengthCases(ch, false)) {
    auto [ok, l] = getLen(c.v);
    True(t, ok, "Expected getLen success to get length of %#v", c.v);
    Equal(t, int64_t{c.l}, l);
  }
}

void TestLen(harness::T& t) {
  harness::T mockT;
  for (const NoLengthCase& c : falseCases()) False(t, Len(mockT, c.v, 0), c.lenMessage);
  dyn::Chan<int> ch = chanOfOneTwoThree();
  for (const LengthCase& c : lengthCases(ch, false))
    True(t, Len(mockT, c.v, c.l), "%#v have %d items", c.v, c.l);
  // The same channel again: asking for its length must not have taken anything out of it.
  for (const LengthCase& c : lengthCases(ch, true))
    False(t, Len(mockT, c.v, c.l), "%#v have %d items", c.v, c.l);
}

// Tolerance and time -------------------------------------------------------------------------

void TestWithinDuration(harness::T& t) {
  harness::T mockT;
  dyn::Time a = dyn::Now();
  dyn::Time b = a.Add(10 * dyn::Second);
  for (const WithinDurationCase& c : withinDurationCases(a, b))
    judge(t, c.want, WithinDuration(mockT, c.expected, c.actual, c.delta), c.message);
}

void TestInDelta(harness::T& t) {
  harness::T mockT;
  for (const ToleranceCase& c : inDeltaCases())
    judge(t, c.want, InDelta(mockT, c.expected, c.actual, c.tolerance), c.message);
  for (const ToleranceCase& c : inDeltaTypeCases())
    True(t, InDelta(mockT, c.expected, c.actual, c.tolerance), c.message);
}

void TestInDeltaSlice(harness::T& t) {
  harness::T mockT;
  using Floats = std::vector<double>;
  const ToleranceCase cases[] = {
      {Floats{1.001, 0.999}, Floats{1, 1}, 0.1, true,
       "{1.001, 0.999} is element-wise close to {1, 1} in delta=0.1"},
      {Floats{1, 2}, Floats{0, 3}, 1, true, "{1, 2} is element-wise close to {0, 3} in delta=1"},
      {Floats{1, 2}, Floats{0, 3}, 0.1, false,
       "{1, 2} is not element-wise close to {0, 3} in delta=0.1"},
      {"", dyn::Value(), 1, false, "Expected non numeral slices to fail"},
  };
  for (const ToleranceCase& c : cases)
    judge(t, c.want, InDeltaSlice(mockT, c.expected, c.actual, c.tolerance), c.message);
}

void TestInEpsilon(harness::T& t) {
  harness::T mockT;
  for (const ToleranceCase& c : inEpsilonCases()) {
    bool result = InEpsilon(mockT, c.expected, c.actual, c.tolerance,
                            "Expected %v and %v to differ relatively by at most %v", c.expected,
                            c.actual, c.tolerance);
    judge(t, c.want, result);
  }
}

void TestInEpsilonSlice(harness::T& t) {
  harness::T mockT;
  using Floats = std::vector<double>;
  const ToleranceCase cases[] = {
      {Floats{2.2, 2.0}, Floats{2.1, 2.1}, 0.06, true,
       "{2.2, 2.0} is element-wise close to {2.1, 2.1} in espilon=0.06"},
      {Floats{2.2, 2.0}, Floats{2.1, 2.1}, 0.04, false,
       "{2.2, 2.0} is not element-wise close to {2.1, 2.1} in espilon=0.04"},
      {"", dyn::Value(), 1, false, "Expected non numeral slices to fail"},
  };
  for (const ToleranceCase& c : cases)
    judge(t, c.want, InEpsilonSlice(mockT, c.expected, c.actual, c.tolerance), c.message);
}

// Calls CallerInfo from a guard that runs while a build-generated forwarding frame (reported as
// "<autogenerated>") is on the stack; returns normally when the walk stops there, after the
// guard's own frames.
void testAutogeneratedFunction() {
  dyn::RunWithGuard(
      [](dyn::Recovery& recovery) {
        if (!recovery.Panicking()) dyn::Panic(dyn::Value("did not panic"));
        recovery.Recover();
        CallerInfo();
      },
      [] {
        embedsCloser record;
        closeThroughEmbedded(record);
      });
}

// Patterns -----------------------------------------------------------------------------------

void runRegexpTables(TestingT& t, const RegexpCall& regexp, const RegexpCall& notRegexp) {
  struct Row {
    const char* rx;
    const char* str;
    bool match;
  };
  const char* phone = "[0-9]{3}[.-]?[0-9]{2}[.-]?[0-9]{2}";
  const Row rows[] = {
      {"^start", "start of the line", true},
      {"end$", "in the end", true},
      {phone, "My phone number is 650.12.34", true},
      {"^asdfastart", "Not the start of the line", false},
      {"end$", "in the end.", false},
      {phone, "My phone number is 650.12a.34", false},
  };
  for (const Row& r : rows) {
    dyn::Regexp compiled = dyn::Regexp::MustCompile(r.rx);
    // Only a row that must not match carries a message, on its first call.
    if (r.match) {
      True(t, regexp(r.rx, r.str));
    } else {
      False(t, regexp(r.rx, r.str), "Expected \"%s\" to not match \"%s\"", r.rx, r.str);
    }
    judge(t, r.match, regexp(compiled, r.str));
    judge(t, !r.match, notRegexp(r.rx, r.str));
    judge(t, !r.match, notRegexp(compiled, r.str));
  }
}

void TestRegexp(harness::T& t) {
  harness::T mockT;
  runRegexpTables(
      t, [&](const dyn::Value& rx, const dyn::Value& str) { return Regexp(mockT, rx, str); },
      [&](const dyn::Value& rx, const dyn::Value& str) { return NotRegexp(mockT, rx, str); });
}

void TestCallerInfoWithAutogeneratedFunctions(harness::T& t) {
  NotPanics(t, [] { testAutogeneratedFunction(); });
}

// Zero values --------------------------------------------------------------------------------

void TestZero(harness::T& t) {
  harness::T mockT;
  for (const dyn::Value& test : zeros)
    True(t, Zero(mockT, test, "%#v is not the %v zero value", test, typeOf(test)));
  for (const dyn::Value& test : nonZeros)
    False(t, Zero(mockT, test, "%#v is not the %v zero value", test, typeOf(test)));
}

void TestNotZero(harness::T& t) {
  harness::T mockT;
  for (const dyn::Value& test : zeros)
    False(t, NotZero(mockT, test, "%#v is not the %v zero value", test, typeOf(test)));
  for (const dyn::Value& test : nonZeros)
    True(t, NotZero(mockT, test, "%#v is not the %v zero value", test, typeOf(test)));
}

// JSON ---------------------------------------------------------------------------------------

namespace {
void jsonEqCheck(harness::T& t, std::string_view suffix) {
  harness::T mockT;
  const JSONEqCase& c = jsonEqCase(suffix);
  judge(t, c.want, JSONEq(mockT, c.expected, c.actual));
}
}  // namespace

void TestJSONEq_EqualSONString(harness::T& t) { jsonEqCheck(t, "EqualSONString"); }
void TestJSONEq_EquivalentButNotEqual(harness::T& t) { jsonEqCheck(t, "EquivalentButNotEqual"); }
void TestJSONEq_HashOfArraysAndHashes(harness::T& t) { jsonEqCheck(t, "HashOfArraysAndHashes"); }
void TestJSONEq_Array(harness::T& t) { jsonEqCheck(t, "Array"); }
void TestJSONEq_HashAndArrayNotEquivalent(harness::T& t) {
  jsonEqCheck(t, "HashAndArrayNotEquivalent");
}
void TestJSONEq_HashesNotEquivalent(harness::T& t) { jsonEqCheck(t, "HashesNotEquivalent"); }
void TestJSONEq_ActualIsNotJSON(harness::T& t) { jsonEqCheck(t, "ActualIsNotJSON"); }
void TestJSONEq_ExpectedIsNotJSON(harness::T& t) { jsonEqCheck(t, "ExpectedIsNotJSON"); }
void TestJSONEq_ExpectedAndActualNotJSON(harness::T& t) {
  jsonEqCheck(t, "ExpectedAndActualNotJSON");
}
void TestJSONEq_ArraysOfDifferentOrder(harness::T& t) { jsonEqCheck(t, "ArraysOfDifferentOrder"); }

// Diff --------------------------------------------------------------------------------------

void TestDiff(harness::T& t) {
  auto map = [](std::initializer_list<std::pair<const char*, int>> entries) {
    auto m = dyn::MakeMap<std::string, int>();
    for (const auto& [k, v] : entries) m.Set(k, v);
    return m;
  };
  struct Case {
    dyn::Value first;
    dyn::Value second;
    const char* expected;
  };
  const Case cases[] = {
      {fooRecord{"hello"}, fooRecord{"bar"},
       "\n\nDiff:\n--- Expected\n+++ Actual\n@@ -1,3 +1,3 @@\n (struct { foo string }) {\n- foo: "
       "(string) (len=5) \"hello\"\n+ foo: (string) (len=3) \"bar\"\n }\n"},
      {std::vector<int>{1, 2, 3, 4}, std::vector<int>{1, 3, 5, 7},
       "\n\nDiff:\n--- Expected\n+++ Actual\n@@ -2,5 +2,5 @@\n  (int) 1,\n- (int) 2,\n  (int) "
       "3,\n- (int) 4\n+ (int) 5,\n+ (int) 7\n }\n"},
      {dyn::Slice<int>{1, 2, 3, 4}.Sub(0, 3), dyn::Slice<int>{1, 3, 5, 7}.Sub(0, 3),
       "\n\nDiff:\n--- Expected\n+++ Actual\n@@ -2,4 +2,4 @@\n  (int) 1,\n- (int) 2,\n- (int) "
       "3\n+ (int) 3,\n+ (int) 5\n }\n"},
      {map({{"one", 1}, {"two", 2}, {"three", 3}, {"four", 4}}),
       map({{"one", 1}, {"three", 3}, {"five", 5}, {"seven", 7}}),
       "\n\nDiff:\n--- Expected\n+++ Actual\n@@ -1,6 +1,6 @@\n (map[string]int) (len=4) {\n- "
       "(string) (len=4) \"four\": (int) 4,\n+ (string) (len=4) \"five\": (int) 5,\n  (string) "
       "(len=3) \"one\": (int) 1,\n- (string) (len=5) \"three\": (int) 3,\n- (string) (len=3) "
       "\"two\": (int) 2\n+ (string) (len=5) \"seven\": (int) 7,\n+ (string) (len=5) \"three\": "
       "(int) 3\n }\n"},
  };
  for (const Case& c : cases) Equal(t, c.expected, diff(c.first, c.second));
}

void TestDiffEmptyCases(harness::T& t) {
  const std::pair<dyn::Value, dyn::Value> cases[] = {
      {dyn::Value(), dyn::Value()},
      {fooRecord{}, dyn::Value()},
      {dyn::Value(), fooRecord{}},
      {1, 2},
      {1, 2},
      {std::vector<int>{1}, std::vector<bool>{true}},
  };
  for (const auto& [first, second] : cases) Equal(t, "", diff(first, second));
}

}  // namespace assert
