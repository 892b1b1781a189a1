// Text forms of strings, characters and numbers that the formatter and the value dump print: the
// quoted form of a string or character, the shortest float form that reads back exactly, integers
// in any base. Pure functions over bytes; they know nothing of dynamic values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// The string in double quotes with escapes: \" and \\; \a \b \f \n \r \t \v; any other character
// below U+0020 and every byte that is not part of valid UTF-8 as \x and two lowercase hex digits;
// any other non-printable character (U+007F and U+00AD among them) as \u and four lowercase hex
// digits, or \U and eight above U+FFFF. Printable characters, non-ASCII ones too, are copied.
std::string Quote(std::string_view s);
// As Quote, but every non-ASCII character is escaped as \u or \U, so the result is pure ASCII.
std::string QuoteASCII(std::string_view s);

// The character in single quotes, escaped as Quote escapes, except that ' is escaped and " is not.
// A code point that is not a valid rune (a surrogate, above U+10FFFF) is quoted as U+FFFD.
std::string QuoteRune(char32_t r);
// As QuoteRune, with every non-ASCII character escaped.
std::string QuoteRuneASCII(char32_t r);

// Whether s can be written between backquotes unchanged: valid UTF-8 without backquotes, without
// control characters other than tab (U+007F counts as one) and without U+FEFF.
bool CanBackquote(std::string_view s);

// The decimal text of v in the format fmt: 'e' (d.ddde±dd), 'E' (d.dddE±dd), 'f' (ddd.ddd), 'g'
// or 'G' ('e'/'E' for large and small exponents, 'f' otherwise). prec is the number of digits
// after the point for 'e', 'E' and 'f', and the number of significant digits for 'g' and 'G'
// (0 counts as 1; trailing zeros dropped). A negative prec asks for the fewest digits that read
// back to exactly v at bitSize bits (32: v is taken as a float; otherwise as a double); shortest
// 'g' then switches to the exponent form below 1e-4 and from 1e+06. Exponents have at least two
// digits. Whatever fmt, NaN is "NaN" and the infinities "+Inf" and "-Inf"; an unknown fmt gives
// "%" followed by fmt.
std::string FormatFloat(double v, char fmt, int prec, int bitSize);

// v in base 2 to 36, digits beyond 9 as lowercase letters ("-" in front of a negative value);
// upper selects uppercase letters. A base outside 2..36 throws std::invalid_argument.
std::string FormatInt(int64_t v, int base, bool upper = false);
std::string FormatUint(uint64_t v, int base, bool upper = false);

// "U+" and v in uppercase hexadecimal, at least four digits: "U+0041", "U+1F600".
std::string FormatUnicode(uint64_t v);

}  // namespace text
