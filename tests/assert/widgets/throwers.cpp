#include "widgets/throwers.h"

#include "dyn/panic.h"

namespace widgets {

int throwLine = 0;

// Not inlined, so that each keeps a frame of its own under its own name.
[[gnu::noinline]] void ThrowRuntimeError() {
  throwLine = __LINE__ + 1;
  throw std::runtime_error("boom");
}
[[gnu::noinline]] void ThrowJamError() {
  throwLine = __LINE__ + 1;
  throw JamError("jammed at shelf 4");
}
[[gnu::noinline]] void ThrowStuckJamError() {
  throwLine = __LINE__ + 1;
  throw JamError("stuck");
}
[[gnu::noinline]] void ThrowInvalidArgument() {
  throwLine = __LINE__ + 1;
  throw std::invalid_argument("bad width");
}
[[gnu::noinline]] void ThrowInt() {
  throwLine = __LINE__ + 1;
  throw 5;
}
[[gnu::noinline]] void ThrowJam() {
  throwLine = __LINE__ + 1;
  throw Jam{3};
}
[[gnu::noinline]] void ThrowText() {
  throwLine = __LINE__ + 1;
  throw "out of widgets";
}
[[gnu::noinline]] void PanicWithText() {
  throwLine = __LINE__ + 1;
  dyn::Panic(dyn::Value("Panic!"));
}
[[gnu::noinline]] void ReturnNormally() { asm volatile("" ::: "memory"); }

[[gnu::noinline]] int ShelfAt(const std::vector<int>& shelves, size_t i, int& line) {
  line = __LINE__ + 1;
  int shelf = shelves.at(i);
  asm volatile("" ::: "memory");  // keeps this frame: the call above is no sibling call
  return shelf;
}

}  // namespace widgets
