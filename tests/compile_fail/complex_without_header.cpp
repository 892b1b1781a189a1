// Must not compile: a std::complex where dyn/complex.h is not included.
#include <complex>

#include "assert/assert.h"

bool check(assert::TestingT& t) { return assert::Equal(t, std::complex<double>(1, 2), 1.0); }
