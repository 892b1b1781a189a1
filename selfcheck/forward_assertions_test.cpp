// Checks of the object form: the same verdicts through the methods of Assertions.
#include "assert/forward_assertions.h"

#include <string>
#include <vector>

#include "assert/internal/package.h"
#include "selfcheck/assertions_test.h"
#include "selfcheck/check_cases.h"
#include "selfcheck/check_fixtures.h"
#include "selfcheck/checks.h"

namespace assert {

namespace {
// The panicking half of a pair; doNothing is the half that returns normally. The panic checks run
// both, so each assertion is seen giving both verdicts.
void panicWithText() { dyn::Panic(dyn::Value("Panic!")); }
void doNothing() {}
}  // namespace

// Equality and type --------------------------------------------------------------------------

void TestImplementsWrapper(harness::T& t) {
  // Assertions that are meant to fail are made through mockT, so their failures are not reported
  // to t. Only a wrong verdict reaches t, through t.Error. The other checks in this group follow
  // the same pattern.
  harness::T mockT;
  Assertions mockAssert = NewAssertions(mockT);
  // Each row gives the two arguments, the verdict wanted and the text to report. A row with want
  // false passes when the assertion fails on mockT.
  for (const ComplaintCase& c : implementsCases())
    if (mockAssert.Implements(c.first, c.second) != c.want) t.Error(c.text);
}

void TestIsTypeWrapper(harness::T& t) {
  harness::T mockT;
  Assertions mockAssert = NewAssertions(mockT);
  for (const ComplaintCase& c : isTypeCases())
    if (mockAssert.IsType(c.first, c.second) != c.want) t.Error(c.text);
}

void TestEqualWrapper(harness::T& t) {
  harness::T mockT;
  Assertions mockAssert = NewAssertions(mockT);
  // A local copy, so that cutting it leaves the shared rows alone.
  std::vector<ComplaintCase> cases = equalCases();
  // Only the first five rows are run, so the order of the shared table matters: a row put in front
  // pushes another one out of this check. With fewer than five rows, resize would add default-made
  // ones instead of failing.
  cases.resize(5);
  for (const ComplaintCase& c : cases)
    if (mockAssert.Equal(c.first, c.second) != c.want) t.Error(c.text);
}

void TestEqualValuesWrapper(harness::T& t) {
  harness::T mockT;
  Assertions mockAssert = NewAssertions(mockT);
  // The two values hold the same number, 10, in types of different signedness, so the verdict must
  // rest on the converted value and not on the type.
  if (!mockAssert.EqualValues(dyn::Uint32(10), dyn::Int32(10)))
    t.Error("EqualValues should return true");
}

// Nil and truth ------------------------------------------------------------------------------

void TestNotNilWrapper(harness::T& t) {
  harness::T mockT;
  Assertions mockAssert = NewAssertions(mockT);
  // The object's contents don't matter here: a pointer to a default-made object is still not nil.
  if (!mockAssert.NotNil(dyn::New(AssertionTesterConformingObject{})))
    t.Error("NotNil should return true: object is not nil");
  // A default-made Value holds nothing and stands for nil. TestNilWrapper uses the same two inputs
  // with the verdicts swapped.
  if (mockAssert.NotNil(dyn::Value())) t.Error("NotNil should return false: object is nil");
}

void TestNilWrapper(harness::T& t) {
  harness::T mockT;
  Assertions mockAssert = NewAssertions(mockT);
  if (!mockAssert.Nil(dyn::Value())) t.Error("Nil should return true: object is nil");
  if (mockAssert.Nil(dyn::New(AssertionTesterConformingObject{})))
    t.Error("Nil should return false: object is not nil");
}

void TestTrueWrapper(harness::T& t) {
  harness::T mockT;
  Assertions mockAssert = NewAssertions(mockT);
  if (!mockAssert.True(true)) t.Error("True should return true");
  if (mockAssert.True(false)) t.Error("True should return false");
}

void TestFalseWrapper(harness::T& t) {
  harness::T mockT;
  Assertions mockAssert = NewAssertions(mockT);
  if (!mockAssert.False(false)) t.Error("False should return true");
  if (mockAssert.False(true)) t.Error("False should return false");
}

void TestExactlyWrapper(harness::T& t) {
  harness::T mockT;
  Assertions mockAssert = NewAssertions(mockT);
  for (const ComplaintCase& c : exactlyCases())
    if (mockAssert.Exactly(c.first, c.second) != c.want) t.Error(c.text);
}

void TestNotEqualWrapper(harness::T& t) {
  harness::T mockT;
  Assertions mockAssert = NewAssertions(mockT);
  std::vector<ComplaintCase> cases = notEqualCases();
  // As in TestEqualWrapper, only the first five rows of the shared table are run, so their order
  // matters.
  cases.resize(5);
  for (const ComplaintCase& c : cases)
    if (mockAssert.NotEqual(c.first, c.second) != c.want) t.Error(c.text);
}

// Containment --------------------------------------------------------------------------------

void TestContainsWrapper(harness::T& t) {
  harness::T mockT;
  Assertions mockAssert = NewAssertions(mockT);
  std::vector<std::string> list = {"Foo", "Bar"};
  // The first value is the container and the second what is looked for. The rows cover two kinds
  // of container: in a string, "Hello" is found as a substring; in the list, "Foo" is found as an
  // element. Each kind has one hit and one miss.
  const ComplaintCase cases[] = {
      {"Hello World", "Hello", true,
       "Contains should return true: \"Hello World\" contains \"Hello\""},
      {"Hello World", "Salut", false,
       "Contains should return false: \"Hello World\" does not contain \"Salut\""},
      {list, "Foo", true, "Contains should return true: \"[\"Foo\", \"Bar\"]\" contains \"Foo\""},
      {list, "Salut", false,
       "Contains should return false: \"[\"Foo\", \"Bar\"]\" does not contain \"Salut\""},
  };
  for (const ComplaintCase& c : cases)
    if (mockAssert.Contains(c.first, c.second) != c.want) t.Error(c.text);
}

void TestNotContainsWrapper(harness::T& t) {
  harness::T mockT;
  Assertions mockAssert = NewAssertions(mockT);
  std::vector<ComplaintCase> cases = notContainsCases();
  // Keeps the first four rows of the shared table; rows added after them don't run here.
  cases.resize(4);
  for (const ComplaintCase& c : cases)
    if (mockAssert.NotContains(c.first, c.second) != c.want) t.Error(c.text);
}

// Condition and panics -----------------------------------------------------------------------

void TestConditionWrapper(harness::T& t) {
  harness::T mockT;
  Assertions a = NewAssertions(mockT);
  // The function's own result is the verdict expected of Condition; the string after it is only
  // the message for a failure.
  if (!a.Condition([] { return true; }, "Truth")) t.Error("Condition should return true");
  if (a.Condition([] { return false; }, "Lie")) t.Error("Condition should return false");
}

void TestDidPanicWrapper(harness::T& t) {
  // didPanic is called directly and not through an Assertions object, so no mock is needed. Its
  // result is a struct, of which only the didPanic flag is checked here.
  if (!didPanic(panicWithText).didPanic) t.Error("didPanic should return true");
  if (didPanic(doNothing).didPanic) t.Error("didPanic should return false");
}

void TestPanicsWrapper(harness::T& t) {
  harness::T mockT;
  Assertions a = NewAssertions(mockT);
  // Panics must accept the function that panics and reject the one that returns.
  // TestNotPanicsWrapper runs the same pair with the verdicts swapped.
  if (!a.Panics(panicWithText)) t.Error("Panics should return true");
  if (a.Panics(doNothing)) t.Error("Panics should return false");
}

void TestNotPanicsWrapper(harness::T& t) {
  harness::T mockT;
  Assertions a = NewAssertions(mockT);
  if (!a.NotPanics(doNothing)) t.Error("NotPanics should return true");
  if (a.NotPanics(panicWithText)) t.Error("NotPanics should return false");
}

// Errors -------------------------------------------------------------------------------------

void TestNoErrorWrapper(harness::T& t) {
  // Two objects with different jobs: assert reports to t and judges the outcome, while mockAssert
  // is the one being checked and reports to mockT. Swapping them would turn each expected failure
  // into a failure of this test.
  Assertions assert = NewAssertions(t);
  harness::T mockT;
  Assertions mockAssert = NewAssertions(mockT);
  // A default-made dyn::Error means that there was no error, so NoError accepts it and Error, in
  // the next check, rejects it.
  assert.True(mockAssert.NoError(dyn::Error()), "NoError should return True for nil arg");
  assert.False(mockAssert.NoError(dyn::NewError("Some error")),
               "NoError with error should return False");
}

void TestErrorWrapper(harness::T& t) {
  Assertions assert = NewAssertions(t);
  harness::T mockT;
  Assertions mockAssert = NewAssertions(mockT);
  assert.False(mockAssert.Error(dyn::Error()), "Error should return False for nil arg");
  assert.True(mockAssert.Error(dyn::NewError("Some error")), "Error with error should return True");
}

void TestEqualErrorWrapper(harness::T& t) {
  Assertions assert = NewAssertions(t);
  harness::T mockT;
  Assertions mockAssert = NewAssertions(mockT);
  // The absence of an error must not pass for an error with an empty text, so this is false even
  // though the expected text is "".
  assert.False(mockAssert.EqualError(dyn::Error(), ""),
               "EqualError should return false for nil arg");
  dyn::Error err = dyn::NewError("some error");
  // The actual text "some error" is contained in "Not some error", so a verdict based on finding
  // one in the other could wrongly pass; the whole texts have to match.
  assert.False(mockAssert.EqualError(err, "Not some error"),
               "EqualError should return false for different error string");
  assert.True(mockAssert.EqualError(err, "some error"), "EqualError should return true");
}

// Emptiness and length -----------------------------------------------------------------------

void TestEmptyWrapper(harness::T& t) {
  Assertions assert = NewAssertions(t);
  harness::T mockT;
  Assertions mockAssert = NewAssertions(mockT);
  // The table is shared, and inWrapper picks the rows meant for the object form. judge takes the
  // wanted verdict before the actual one.
  for (const EmptyCase& c : emptyCases())
    if (c.inWrapper) judge(assert, c.empty, mockAssert.Empty(c.object), c.message);
}

void TestNotEmptyWrapper(harness::T& t) {
  Assertions assert = NewAssertions(t);
  harness::T mockT;
  Assertions mockAssert = NewAssertions(mockT);
  // The same rows as in TestEmptyWrapper with the wanted verdict negated, so for each object run
  // here exactly one of Empty and NotEmpty must hold.
  for (const EmptyCase& c : emptyCases())
    if (c.inWrapper) judge(assert, !c.empty, mockAssert.NotEmpty(c.object), c.message);
}

void TestLenWrapper(harness::T& t) {
  Assertions assert = NewAssertions(t);
  harness::T mockT;
  Assertions mockAssert = NewAssertions(mockT);
  // Len must return false for these values even when asked for length 0: having no length is not
  // the same as having length zero.
  for (const NoLengthCase& c : falseCases()) assert.False(mockAssert.Len(c.v, 0), c.lenMessage);
  // The channel is a named local, so it lives until the loop over the rows built from it is done.
  dyn::Chan<int> ch = chanOfOneTwoThree();
  // Here c.l is the length each value really has, so every row must pass. The same two fields fill
  // in the message.
  for (const LengthCase& c : lengthCases(ch, false))
    assert.True(mockAssert.Len(c.v, c.l), "%#v have %d items", c.v, c.l);
}

// Tolerance and time -------------------------------------------------------------------------

void TestWithinDurationWrapper(harness::T& t) {
  Assertions assert = NewAssertions(t);
  harness::T mockT;
  Assertions mockAssert = NewAssertions(mockT);
  // The clock is read once and b is derived from a, so the two are exactly ten seconds apart
  // however slowly the test runs.
  dyn::Time a = dyn::Now();
  dyn::Time b = a.Add(10 * dyn::Second);
  for (const WithinDurationCase& c : withinDurationCases(a, b))
    judge(assert, c.want, mockAssert.WithinDuration(c.expected, c.actual, c.delta), c.message);
}

void TestInDeltaWrapper(harness::T& t) {
  harness::T mockT;
  // Here assert is the object being checked and reports to mockT, unlike in
  // TestWithinDurationWrapper, where that name reports to t. Verdicts therefore go to t through
  // judge and the free function True. The InEpsilon, Regexp and JSONEq checks below use the name
  // in the same way.
  Assertions assert = NewAssertions(mockT);
  // The cut that follows relies on the order of the shared table: the rows with NaN must stay
  // behind the first six.
  std::vector<ToleranceCase> cases = inDeltaCases();
  cases.resize(6);  // no NaN cases here
  for (const ToleranceCase& c : cases)
    judge(t, c.want, assert.InDelta(c.expected, c.actual, c.tolerance), c.message);
  // These rows are all expected to be within tolerance, so no wanted verdict is read from them.
  for (const ToleranceCase& c : inDeltaTypeCases())
    True(t, assert.InDelta(c.expected, c.actual, c.tolerance), c.message);
}

void TestInEpsilonWrapper(harness::T& t) {
  harness::T mockT;
  Assertions assert = NewAssertions(mockT);
  for (const ToleranceCase& c : inEpsilonCases())
    judge(t, c.want, assert.InEpsilon(c.expected, c.actual, c.tolerance));
}

// Patterns -----------------------------------------------------------------------------------

void TestRegexpWrapper(harness::T& t) {
  harness::T mockT;
  Assertions assert = NewAssertions(mockT);
  // The tables and the loop over them live in runRegexpTables. It is handed the two methods as
  // callables, so it needs no knowledge of the Assertions object, and it reports to t.
  runRegexpTables(
      t, [&](const dyn::Value& rx, const dyn::Value& str) { return assert.Regexp(rx, str); },
      [&](const dyn::Value& rx, const dyn::Value& str) { return assert.NotRegexp(rx, str); });
}

// Zero values --------------------------------------------------------------------------------

void TestZeroWrapper(harness::T& t) {
  Assertions assert = NewAssertions(t);
  harness::T mockT;
  Assertions mockAssert = NewAssertions(mockT);
  // Every entry is tried, and the message prints the value, since the table rows carry no names of
  // their own.
  for (const dyn::Value& test : zeros)
    assert.True(mockAssert.Zero(test), "Zero should return true for %v", test);
  for (const dyn::Value& test : nonZeros)
    assert.False(mockAssert.Zero(test), "Zero should return false for %v", test);
}

void TestNotZeroWrapper(harness::T& t) {
  Assertions assert = NewAssertions(t);
  harness::T mockT;
  Assertions mockAssert = NewAssertions(mockT);
  // The tables trade places compared with TestZeroWrapper: NotZero must reject what Zero accepts
  // and accept what Zero rejects.
  for (const dyn::Value& test : zeros)
    assert.False(mockAssert.NotZero(test), "Zero should return true for %v", test);
  for (const dyn::Value& test : nonZeros)
    assert.True(mockAssert.NotZero(test), "Zero should return false for %v", test);
}

// JSON ---------------------------------------------------------------------------------------

namespace {
// Runs one row of the shared JSON table, found by its suffix, against a fresh mock. Each test
// below passes the part of its own name after the underscore, so a row, its suffix and the test's
// name have to be changed together.
void jsonEqWrapperCheck(harness::T& t, std::string_view suffix) {
  harness::T mockT;
  Assertions assert = NewAssertions(mockT);
  const JSONEqCase& c = jsonEqCase(suffix);
  // The wanted verdict comes from the row, so the tests below don't show whether they expect a
  // match; the error text is chosen from it as well.
  if (assert.JSONEq(c.expected, c.actual) != c.want)
    t.Error(c.want ? "JSONEq should return true" : "JSONEq should return false");
}
}  // namespace

// The spelling of the suffix is a lookup key and has to agree with the one in the table.
void TestJSONEqWrapper_EqualSONString(harness::T& t) { jsonEqWrapperCheck(t, "EqualSONString"); }
void TestJSONEqWrapper_EquivalentButNotEqual(harness::T& t) {
  jsonEqWrapperCheck(t, "EquivalentButNotEqual");
}
void TestJSONEqWrapper_HashOfArraysAndHashes(harness::T& t) {
  jsonEqWrapperCheck(t, "HashOfArraysAndHashes");
}
void TestJSONEqWrapper_Array(harness::T& t) { jsonEqWrapperCheck(t, "Array"); }
void TestJSONEqWrapper_HashAndArrayNotEquivalent(harness::T& t) {
  jsonEqWrapperCheck(t, "HashAndArrayNotEquivalent");
}
void TestJSONEqWrapper_HashesNotEquivalent(harness::T& t) {
  jsonEqWrapperCheck(t, "HashesNotEquivalent");
}
void TestJSONEqWrapper_ActualIsNotJSON(harness::T& t) { jsonEqWrapperCheck(t, "ActualIsNotJSON"); }
void TestJSONEqWrapper_ExpectedIsNotJSON(harness::T& t) {
  jsonEqWrapperCheck(t, "ExpectedIsNotJSON");
}
void TestJSONEqWrapper_ExpectedAndActualNotJSON(harness::T& t) {
  jsonEqWrapperCheck(t, "ExpectedAndActualNotJSON");
}
void TestJSONEqWrapper_ArraysOfDifferentOrder(harness::T& t) {
  jsonEqWrapperCheck(t, "ArraysOfDifferentOrder");
}

}  // namespace assert
