// Where an exception that is not a dyn::Panic was thrown, for the report of a panic
// (check_thread.h). A dyn::Panic carries the stack of its panic point itself; any other exception
// reaches the harness's handler after its stack has unwound, so its frames are only known when
// they were recorded as it was thrown.
#pragma once

#include <exception>
#include <vector>

#include "callstack/callstack.h"

namespace harness::detail {

// The frames of the stack where `e` was thrown, from the throw point outwards, as
// callstack::Current() would have returned them there: known on the thread whose check `e` escaped
// (the check runs inside callstack::RunLocatingThrows), once; empty elsewhere, after the first call
// and when they were not recorded. The thread's record of the site is dropped by the call.
std::vector<callstack::Frame> ThrowSiteFrames(const std::exception_ptr& e);

}  // namespace harness::detail
