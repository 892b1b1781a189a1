// Built with -g0: a frame the walker can name only from the symbol table.
#include <vector>

#include "callstack/callstack.h"

namespace callstack_test {

[[gnu::noinline]] std::vector<callstack::Frame> WalkWithoutDebugInfo() {
  std::vector<callstack::Frame> frames = callstack::Current();
  asm volatile("" ::: "memory");  // keeps this frame: no tail call into Current
  return frames;
}

}  // namespace callstack_test
