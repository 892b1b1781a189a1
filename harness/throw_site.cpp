/*
 * Fetches the frames of an exception's throw site, and only then has callstack forget that site.
 */
#include "harness/internal/throw_site.h"

#include "callstack/throw_site.h"

namespace harness::detail {

std::vector<callstack::Frame> ThrowSiteFrames(const std::exception_ptr& e) {
  std::vector<callstack::Frame> frames = callstack::ThrowSite(e);
  callstack::ForgetThrowSite();
  return frames;
}

}  // namespace harness::detail
