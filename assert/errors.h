// AnError: an error value for callers that need some error, "assert.AnError general error for
// testing".
//
// An inline variable, so that a namespace-scope initialiser in another file may use it: the
// dynamic initialisation of an inline variable comes before that of every variable defined after
// it in a file (here: after the #include), whatever order the files are initialised in. Making the
// error needs only dyn's function-local state, which is ready at any time.
#pragma once

#include "dyn/error.h"

namespace assert {

inline const dyn::Error AnError = dyn::NewError("assert.AnError general error for testing");

}  // namespace assert
