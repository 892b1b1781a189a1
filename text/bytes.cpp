/*
 * Each pass of the loop jumps to the next match and resumes one byte after it.
 */
#include "text/bytes.h"

#include <cstring>

namespace text {

size_t CountByte(std::string_view s, char c) {
  size_t n = 0;
  const char* end = s.data() + s.size();
  for (const char* p = s.data(); (p = static_cast<const char*>(std::memchr(p, c, end - p))); ++p) {
    ++n;
  }
  return n;
}

}  // namespace text
