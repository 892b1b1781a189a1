// Verdict helpers of the check sources. They call assertions with the check's own handle, so a
// failing row's report is printed under the check, its call-site trace leading through the helper
// to the check's row.
#pragma once

#include <functional>

#include "assert/assertions.h"
#include "assert/forward_assertions.h"

namespace assert {

// Hands `result` to True when `want` is true, otherwise to False, with the message values.
template <class... M>
bool judge(TestingT& t, bool want, bool result, const M&... msgAndArgs) {
  return want ? True(t, result, msgAndArgs...) : False(t, result, msgAndArgs...);
}
// The same through the methods of an Assertions object.
template <class... M>
bool judge(Assertions& a, bool want, bool result, const M&... msgAndArgs) {
  return want ? a.True(result, msgAndArgs...) : a.False(result, msgAndArgs...);
}

// Regexp or NotRegexp on a pattern (a text or a compiled dyn::Regexp) and a subject.
using RegexpCall = std::function<bool(const dyn::Value& rx, const dyn::Value& str)>;
// The pattern rows of TestRegexp and its twin, those that match and then those that do not: each
// with the pattern as a text and compiled, through `regexp` and `notRegexp`, judged on `t`. It
// judges rows, so it lies here for the same reason as judge.
void runRegexpTables(TestingT& t, const RegexpCall& regexp, const RegexpCall& notRegexp);

}  // namespace assert
