// StoppingT: a reporting handle that can also end the running check.
#pragma once

#include "assert/testing_t.h"

namespace assert {

// Errorf, as every assertion needs, and FailNow, which the stop-on-failure forms of the
// assertions (require/require.h, where this is require::TestingT) call when their assertion
// fails. FailNow marks the check failed and ends it; it does not return to its caller when it
// could end the check. An implementation that cannot end the check from where it was called
// (another thread, a handle of no running check) marks it failed and returns, and the require
// function returns after it.
//
// It stands beside TestingT, below the package, so that a runner implements it without the
// package: the harness's T is one, and so are the adapters' handles.
class StoppingT : public TestingT {
 public:
  virtual void FailNow() = 0;
  // FailNow for a call made at `file`:`line` (where a require function was called; "" and 0 where
  // unknown), for an implementation that names that position in what it reports about the call
  // itself. By default it is FailNow().
  virtual void FailNowFrom(const char* /*file*/, unsigned /*line*/) { FailNow(); }

 protected:
  ~StoppingT() = default;
};

}  // namespace assert
