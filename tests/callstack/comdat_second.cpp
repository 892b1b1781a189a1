// The second definition of the inline function of comdat_first.cpp, on other lines: the linker
// discards this unit's copy of its code, but not the debug info that describes it.
#include "callstack/callstack.h"

namespace callstack_test {

// Lines that move the definition below
// away from where comdat_first.cpp has it.

[[gnu::noinline]] inline callstack::Stack CaptureInBothUnits() {
  callstack::Stack stack = callstack::CaptureStack();
  asm volatile("" ::: "memory");  // keeps this frame: no tail call into CaptureStack
  return stack;
}

callstack::Stack CaptureFromSecondUnit() { return CaptureInBothUnits(); }

}  // namespace callstack_test
