// Handle: the reporting handle an assertion receives, together with where the assertion was
// called. Every assertion takes its handle as a Handle, which a TestingT& converts to implicitly
// at the call, recording the call's file and line: assert::Equal(t, a, b) knows its own line
// without reading any debug info.
//
// The call-site trace (CallerInfo) names the frames between the package and the check from the
// program's debug info. Where that lacks the call, the handle's position stands in: when the
// position lies in a file of the user's, its "file:line" is not in the trace already and the
// frame that called the assertion has no file or another one, it is the trace's first entry. So
// a caller compiled without debug info (no -g: its frame has no file or line) and a caller the
// stack lost (a call the compiler made a jump) are named by their call.
// A helper of the user's that takes a Handle records its own caller's line, which the trace lists
// already. The object form's methods (Assertions) and forwarding helpers record their own
// positions, which lie in the package and are never shown: only the debug info names the line of
// a method call made from code without it.
//
// The position is the compiler's __builtin_FILE() and __builtin_LINE() of the call (what
// std::source_location::current() is made of, GCC and clang alike) rather than a whole
// source_location: that would add, at every assertion call, a record of the file, line, column
// and function name to the object file, which a file of a thousand assertions pays for in its
// compile time.
//
// Counted(holds) is how an assertion returns its result: a handle whose framework counts passing
// assertions (an adapter's, assert/adapters/hooks.h) hears of each one that holds. Until such a
// handle has been made in the process, that costs one load and a branch that is not taken.
#pragma once

#include "assert/testing_t.h"

namespace assert {

namespace detail {
// Set, and never cleared, once a handle that counts passing assertions exists.
extern bool passesCounted;
// Tells `t` of an assertion that holds, called at `file` and `line`, if `t` counts them.
void CountPass(TestingT& t, const char* file, unsigned line);
}  // namespace detail

struct Handle {
  Handle(TestingT& handle,  // NOLINT(google-explicit-constructor): converted at every call
         const char* callFile = __builtin_FILE(), unsigned callLine = __builtin_LINE())
      : t(handle), file(callFile), line(callLine) {}
  bool Counted(bool holds) const {
    if (holds && __atomic_load_n(&detail::passesCounted, __ATOMIC_RELAXED)) [[unlikely]]
      detail::CountPass(t, file, line);
    return holds;
  }
  TestingT& t;
  const char* file;  // "" where unknown
  unsigned line;
};

}  // namespace assert
