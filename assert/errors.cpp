#include "assert/errors.h"

namespace assert {

// The first priority open to programs (those below 101 are the toolchain's): initialised before
// the variables without a priority, in every file, and destroyed after them.
[[gnu::init_priority(101)]] const dyn::Error AnError =
    dyn::NewError("assert.AnError general error for testing");

}  // namespace assert
