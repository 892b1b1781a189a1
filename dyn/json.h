// Reading JSON texts into dynamic values.
//
// A JSON text is exactly one value with optional white space around it. The values it may hold
// become dynamic values of these types only:
//   object        map[string]interface {}   (dyn::Map<std::string, dyn::Value>; a key given twice
//                                            keeps its last value)
//   array         []interface {}            (dyn::Slice<dyn::Value>, capacity equal to length)
//   number        float64                   (every number, integers of any size included, rounded
//                                            to the nearest float64)
//   string        string
//   true, false   bool
//   null          the absent value
// A UTF-8 byte order mark before the value is an invalid character like any other byte that
// is not white space.
//
// A text that is not valid JSON gives an error whose message says what is wrong, which character
// and where (a byte offset from 0):
//   invalid character 'N' looking for beginning of value          (the text starts with no value)
//   invalid character '\ufeff' looking for beginning of value     (a byte order mark)
//   invalid character ']' looking for beginning of value at offset 4
//   invalid character 'x' after top-level value at offset 3
//   invalid character '}' after object key at offset 5
//   invalid character ' ' in literal true (expecting 'e') at offset 3
//   invalid character 'q' in string escape code at offset 2
//   invalid UTF-8 byte 0xff in string literal at offset 2
//   unexpected end of JSON input at offset 7
//   number 1e400 is out of range for float64 at offset 0
//   exceeded max depth                                            (more than 10,000 levels)
// Arrays and objects nest at most kMaxJSONDepth levels deep; a deeper text is an error, never a
// stack overflow. The reader itself holds no state: any number of threads may parse at once.
#pragma once

#include <string_view>
#include <utility>

#include "dyn/error.h"
#include "dyn/value.h"

namespace dyn {

inline constexpr int kMaxJSONDepth = 10000;

// The value of the JSON text, or the absent value and an error when the text is not valid JSON.
std::pair<Value, Error> ParseJSON(std::string_view text);

}  // namespace dyn
