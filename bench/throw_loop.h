// The loop the throw-site benchmarks time, shared by the binary that links the package and the one
// that does not: a million exceptions, each thrown one call down and caught at once.
#pragma once

#include <stdexcept>

namespace bench {

inline constexpr int kThrowsPerLoop = 1'000'000;

[[gnu::noinline]] inline void throwOutOfRange(int i) {
  if (i >= 0) throw std::out_of_range("no shelf");
}

// Returns how many were caught, so that nothing of it can be left out.
[[gnu::noinline]] inline int throwAndCatchAMillion() {
  int caught = 0;
  for (int i = 0; i < kThrowsPerLoop; i++) {
    try {
      throwOutOfRange(i);
    } catch (const std::exception&) {
      caught++;
    }
  }
  return caught;
}

}  // namespace bench
