// Must not compile: a std::chrono duration where dyn/chrono.h is not included.
#include <chrono>

#include "assert/assert.h"

bool check(assert::TestingT& t) {
  return assert::Equal(t, std::chrono::milliseconds(5), std::chrono::milliseconds(5));
}
