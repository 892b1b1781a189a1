#include "text/bytes.h"

#include <cstring>

namespace text {

size_t CountByte(std::string_view s, char c) {
  // An empty view may have no data at all, and memchr takes no null pointer, even for no bytes.
  if (s.empty()) return 0;
  size_t n = 0;
  const char* end = s.data() + s.size();
  for (const char* p = s.data(); (p = static_cast<const char*>(std::memchr(p, c, end - p))); ++p) {
    ++n;
  }
  return n;
}

}  // namespace text
