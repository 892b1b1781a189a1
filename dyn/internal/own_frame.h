// Recognising this library's own frames in a call stack, for the layers above it that show a user
// only the call sites the user wrote: dyn's frames (a guard running a function, a formatter calling
// a value's method) are plumbing between a caller and its code.
#pragma once

#include "callstack/callstack.h"

namespace dyn {

// Whether `frame` runs one of dyn's functions: one declared in namespace dyn, at any depth, judged
// by its qualified name (callstack::InNamespace). A user's code inlined into a dyn function keeps
// its own name and is not dyn's; a lambda inlined into one is known by its bare name only and is
// not recognised either.
bool IsOwnFrame(const callstack::Frame& frame);

}  // namespace dyn
