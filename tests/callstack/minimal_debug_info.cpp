// Built with -g1: line tables and functions only, as some projects build their tests.
#include <vector>

#include "callstack/callstack.h"

namespace callstack_test {

[[gnu::noinline]] std::vector<callstack::Frame> WalkWithMinimalDebugInfo(int* line) {
  std::vector<callstack::Frame> frames = callstack::Current();
  *line = __LINE__ - 1;
  asm volatile("" ::: "memory");  // keeps this frame: no tail call into Current
  return frames;
}

}  // namespace callstack_test
