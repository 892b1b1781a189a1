// AnError: an error value for callers that need some error, "assert.AnError general error for
// testing".
#pragma once

#include "dyn/error.h"

namespace assert {

extern const dyn::Error AnError;

}  // namespace assert
