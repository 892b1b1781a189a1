/*
 * Cuts paths without copying; the result views the caller's characters.
 */
#include "text/paths.h"

namespace text {

std::string_view LastPathElement(std::string_view path) {
  size_t cut = path.rfind('/');
  // Any '/' wins: "a/b\c" gives "b\c".
  if (cut == std::string_view::npos) cut = path.rfind('\\');
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace text
