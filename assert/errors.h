// AnError: an error value for callers that need some error, "assert.AnError general error for
// testing".
//
// Defined in compiled code (errors.cpp) and made before every namespace-scope variable of the
// program that has no initialisation priority of its own, so that such a variable's initialiser in
// any file may use it. Making the error needs only dyn's function-local state, which is ready at
// any time. (An inline variable would have the same guarantee, at the cost of its initialisation,
// destruction and their debug information in every file that includes this header.)
#pragma once

#include "dyn/error.h"

namespace assert {

extern const dyn::Error AnError;

}  // namespace assert
