// Byte counts over texts of any size, such as the line breaks of a report of hundreds of
// megabytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace text {

// How often `c` occurs in `s`. Found with memchr, so a long text in which `c` is rare costs a
// fraction of a byte-by-byte count.
size_t CountByte(std::string_view s, char c);

}  // namespace text
