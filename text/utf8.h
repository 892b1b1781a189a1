// UTF-8 decoding and encoding and the Unicode character classes that the formatter and the failure
// report need (printable, lowercase). Bytes that are not valid UTF-8 never stop a scan: each one
// decodes as U+FFFD with a size of one byte, so a caller can always make progress and can tell a
// bad byte (U+FFFD, size 1) from an encoded U+FFFD (size 3).
#pragma once

#include <string>
#include <string_view>

namespace text {

// The character that stands for invalid input.
inline constexpr char32_t RuneError = U'\uFFFD';
// The largest Unicode code point.
inline constexpr char32_t MaxRune = U'\U0010FFFF';

struct DecodedRune {
  char32_t rune;
  int size;  // bytes consumed: 0 only for empty input
};

// Decodes the first character of s. Empty input gives {RuneError, 0}; an invalid or truncated
// sequence, an overlong form, a surrogate or a value above MaxRune gives {RuneError, 1}.
DecodedRune DecodeRune(std::string_view s);

// Whether r is a Unicode scalar value (not a surrogate, at most MaxRune).
bool ValidRune(char32_t r);

// Appends the UTF-8 form of r to out; a code point that is not a valid rune appends U+FFFD.
void EncodeRune(std::string& out, char32_t r);

// Whether s consists entirely of valid UTF-8 sequences.
bool ValidUTF8(std::string_view s);

// The number of characters in s, counting each invalid byte as one.
int RuneCount(std::string_view s);

// Printable: Unicode letters, marks, numbers, punctuation and symbols, and of the spaces only
// U+0020. Controls, format characters (U+00AD), other spaces and unassigned points are not.
bool IsPrint(char32_t r);

// Whether r is a lowercase letter (general category Ll).
bool IsLower(char32_t r);

}  // namespace text
