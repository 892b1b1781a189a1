// Verdict helpers of the check sources. They call assertions with the check's own handle, so a
// failing row's report is printed under the check; defined here, in the package's directory like
// the checks themselves, their frames are left out of that report's call-site trace.
#pragma once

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

}  // namespace assert
