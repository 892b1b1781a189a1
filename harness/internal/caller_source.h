// The source line of a failure report that reaches a handle, for T::Errorf (source_lines.h): the
// trace names its first entry's file by its last path element only, and the calling thread's
// frames, which still hold the user's call, name it with its directories.
#pragma once

#include <string>

namespace harness::detail {

// `report` with the statement of its trace's first entry shown under the trace (WithSourceLines),
// the file's path taken from the first frame of the calling thread at that file and line, or the
// entry's own file name when no frame is.
std::string WithSourceOfCaller(const std::string& report);

}  // namespace harness::detail
