// Must not compile: a std::regex, which is no pattern of the package's.
#include <regex>

#include "assert/assert.h"

bool check(assert::TestingT& t) { return assert::Regexp(t, std::regex("a+"), "aaa"); }
