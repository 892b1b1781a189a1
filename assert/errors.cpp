#include "assert/errors.h"

namespace assert {

const dyn::Error AnError = dyn::NewError("assert.AnError general error for testing");

}  // namespace assert
