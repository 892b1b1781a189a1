// require::TestingT: a reporting handle that can also end the running check.
#pragma once

#include "assert/testing_t.h"

namespace require {

// Errorf, as every assertion needs, and FailNow, which the require functions call when their
// assertion fails. FailNow marks the check failed and ends it; it does not return to its caller
// when it could end the check. An implementation that cannot end the check from where it was
// called (another thread, a handle of no running check) marks it failed and returns, and the
// require function returns after it.
class TestingT : public assert::TestingT {
 public:
  virtual void FailNow() = 0;
  // FailNow for a call made at `file`:`line` (where a require function was called; "" and 0 where
  // unknown), for an implementation that names that position in what it reports about the call
  // itself. By default it is FailNow().
  virtual void FailNowFrom(const char* /*file*/, unsigned /*line*/) { FailNow(); }

 protected:
  ~TestingT() = default;
};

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
