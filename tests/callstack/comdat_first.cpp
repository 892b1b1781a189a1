// An inline function defined alike here and in comdat_second.cpp, on other lines. The linker keeps
// the copy of the unit it meets first, this one (the build lists it first), and the debug info of
// both units names the kept copy's address.
#include "callstack/callstack.h"

namespace callstack_test {

[[gnu::noinline]] inline callstack::Stack CaptureInBothUnits() {
  callstack::Stack stack = callstack::CaptureStack();
  asm volatile("" ::: "memory");  // keeps this frame: no tail call into CaptureStack
  return stack;
}
extern const int kCaptureInBothUnitsLine = __LINE__ - 4;

callstack::Stack CaptureFromFirstUnit() { return CaptureInBothUnits(); }

}  // namespace callstack_test
