/*
 * Classes a stack frame as dyn's own by its function's namespace alone.
 */
#include "dyn/internal/own_frame.h"

namespace dyn {

bool IsOwnFrame(const callstack::Frame& frame) {
  return callstack::InNamespace(frame.function, "dyn");
}

}  // namespace dyn
