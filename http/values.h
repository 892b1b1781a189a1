// Values: URL query values, each key with its list of values, and their form encoding.
//
//   http::Values v{{"name", {"World"}}, {"q", {"a b", "c&d"}}};
//   http::Encode(v);  // "name=World&q=a+b&q=c%26d"
//
// The encoding writes every (key, value) pair as key=value, keys in ascending byte order (the
// order of the map) and the values of one key in their stored order, joined by "&". In keys and
// values letters, digits and - _ . ~ stand for themselves, a blank becomes "+", and every other
// byte becomes "%" and two upper-case hexadecimal digits. No values give "".
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dyn/error.h"

namespace http {

using Values = std::map<std::string, std::vector<std::string>>;

// The form encoding of `values`.
std::string Encode(const Values& values);

// One key or value in the form encoding.
std::string QueryEscape(std::string_view s);

// The text a form-encoded key or value stands for: "+" is a blank, "%XX" the byte XX. A "%" not
// followed by two hexadecimal digits is an error: invalid URL escape "%zz".
std::pair<std::string, dyn::Error> QueryUnescape(std::string_view s);

// The values of a query text ("a=1&b=2&a=3"): pairs separated by "&", a pair without "=" has the
// value "", empty pairs are skipped. A pair that holds ";" or a bad escape is left out and the
// first such fault is returned beside the values that did parse.
std::pair<Values, dyn::Error> ParseQuery(std::string_view query);

}  // namespace http
