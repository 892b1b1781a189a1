/*
 * Recognises the harness's own stack frames by their function's namespace.
 */
#include "harness/internal/own_frame.h"

namespace harness {

bool IsOwnFrame(const callstack::Frame& frame) {
  return callstack::InNamespace(frame.function, "harness");
}

}  // namespace harness
