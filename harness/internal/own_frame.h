// Recognising the harness's own frames in a call stack: the frames that start a check and those of
// the handle a check reports through. A call-site trace leaves them out, and the report of a panic
// that escapes a check ends where the harness started the check.
#pragma once

#include "callstack/callstack.h"

namespace harness {

// Whether `frame` runs one of the harness's functions: one declared in namespace harness, at any
// depth, judged by its qualified name (callstack::InNamespace). A check's own code keeps its own
// name even where it is inlined into the harness's.
bool IsOwnFrame(const callstack::Frame& frame);

}  // namespace harness
