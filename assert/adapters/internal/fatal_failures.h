// What the adapters' handles share as require::TestingT: which failures end a test, and the part
// of FailNow that every framework's handle makes alike.
#pragma once

#include <thread>
#include <utility>

#include "assert/assertions.h"
#include "require/testing_t.h"

namespace assert::adapters {

// Set on a thread between a fatal report made there and the FailNow that follows it.
inline thread_local bool fatalReported = false;

// For Errorf: whether the report it is handed ends the test (it comes from a failing require
// function, which calls FailNow next). The adapter records such a failure as the framework's own
// stopping assertions record theirs.
inline bool ReportIsFatal() {
  if (!require::InRequireCall()) return false;
  fatalReported = true;
  return true;
}

// FailNow up to ending the test. The test gets its fatal failure: the one a require function has
// just reported on this thread, or else one saying that FailNow was called, at that call. Then:
// whether this thread may end the test by unwinding it, which only `madeOn`, the thread the handle
// was made on, may (the frameworks run a test's body on one thread; another thread that unwound
// would end only itself, or the process).
inline bool FailNowMayEndTheTest(require::TestingT& t, std::thread::id madeOn) {
  if (!std::exchange(fatalReported, false)) {
    require::detail::RequireCall call;
    assert::Fail(t, "FailNow was called");
    fatalReported = false;
  }
  return std::this_thread::get_id() == madeOn;
}

}  // namespace assert::adapters
