#include "harness/internal/throw_site.h"

namespace harness::detail {

// Nothing records the frames of a throw yet: every exception reports none.
std::vector<callstack::Frame> ThrowSiteFrames(const std::exception_ptr&) { return {}; }

}  // namespace harness::detail
