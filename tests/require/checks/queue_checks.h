// Checks of a user's that stop on failure, for the tests in the directory above.
#pragma once

#include "harness/t.h"

namespace queuechecks {

// Registers two cleanups, passes one require, fails require::Equal and reports "after the stop"
// if the check goes on.
void TestSizeStops(harness::T& t);
// The line of TestSizeStops's failing require::Equal.
extern const int kFailingEqualLine;

}  // namespace queuechecks
