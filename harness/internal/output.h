// How the harness's texts reach standard output and standard error: each one whole, as it is
// (a check's report may hold NUL bytes), through the stream's buffer, so that it lands in order
// with what the same stream printed before.
#pragma once

#include <cstdio>
#include <string_view>

namespace harness::detail {

// Writes `text` to `f`. A stream that fails (a closed pipe) loses the text: the run goes on.
void write(std::FILE* f, std::string_view text);

}  // namespace harness::detail
