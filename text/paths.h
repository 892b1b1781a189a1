// File paths as reports name them: a report shows a source file by its last path element alone
// ("parse_check.cpp" for "/src/app/parse_check.cpp").
#pragma once

#include <string_view>

namespace text {

// The last element of `path`: what follows its last '/', or, in a path without one, its last '\'
// (a path the toolchain wrote with Windows separators); the whole of a path with neither, and ""
// for a path that ends in its separator.
std::string_view LastPathElement(std::string_view path);

}  // namespace text
