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

}  // namespace require
