// The error descriptions of the JSON reader (json.cpp): what the parser underneath reports, turned
// into one sentence naming the fault, the offending character and its byte offset (json.h lists
// the forms).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dyn::detail {

// The description of the fault the parser reported in `text`: `position` is the count of bytes it
// had read when it stopped (end of input counts as one more), `token` the token it was reading
// and `report` its own message.
std::string DescribeJSONFault(std::string_view text, size_t position, std::string_view token,
                              std::string_view report);

// The description of a text that begins with a UTF-8 byte order mark: the parser skips one, but
// only white space may stand before a JSON value, so the reader checks for one itself.
std::string DescribeJSONLeadingByteOrderMark(std::string_view text);

// The description of a NUL byte at `offset` after a complete value: the parser takes a NUL for
// the end of its input, so the reader checks for one itself.
std::string DescribeJSONTrailingNul(size_t offset);

}  // namespace dyn::detail
