// Percent-decoding shared by the URL parser and the query values.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "dyn/error.h"

namespace http::detail {

// `s` with every "%XX" decoded, and "+" as a blank when `plusIsBlank`. A "%" without two
// hexadecimal digits after it is an error naming the bad escape.
std::pair<std::string, dyn::Error> Unescape(std::string_view s, bool plusIsBlank);

// The first bad escape in `s` as an error; no error when every "%" has two hexadecimal digits.
dyn::Error CheckEscapes(std::string_view s);

}  // namespace http::detail
