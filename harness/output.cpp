/*
 * Writes text by its length, so embedded null bytes go out too.
 */
#include "harness/internal/output.h"

namespace harness::detail {

void write(std::FILE* f, std::string_view text) { std::fwrite(text.data(), 1, text.size(), f); }

}  // namespace harness::detail
