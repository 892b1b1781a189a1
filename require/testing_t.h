// require::TestingT: a reporting handle that can also end the running check.
#pragma once

#include "assert/stopping_t.h"

namespace require {

// The handle the require functions take: Errorf and FailNow (assert/stopping_t.h).
using TestingT = assert::StoppingT;

// Whether a require function is running its assertion on the calling thread: a failure reported
// now is followed by FailNow. A handle whose framework tells the failures that end a test from
// those that do not (an adapter's) reports such a failure as one that ends it.
bool InRequireCall();

namespace detail {
inline thread_local int requireCalls = 0;
// For the life of this object, the calling thread is in a require call.
class RequireCall {
 public:
  RequireCall() { requireCalls++; }
  ~RequireCall() { requireCalls--; }
  RequireCall(const RequireCall&) = delete;
  RequireCall& operator=(const RequireCall&) = delete;
};
}  // namespace detail

inline bool InRequireCall() { return detail::requireCalls > 0; }

}  // namespace require
