/*
 * Turns a failed parse into one line that names the offending character, what was expected and the
 * byte offset. DescribeJSONFault sorts the parser's report into a Fault by phrases found in its
 * English wording, works out the offset from the parser's position, and then picks the message.
 * The report does not say where a misplaced token begins, so the helpers scan the text again to
 * find it. The phrases must match the wording of nlohmann-json: a report that matches none is
 * described as a misplaced token. The last two functions serve faults that ParseJSON detects
 * itself.
 */
#include "dyn/internal/json_errors.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "text/strconv.h"
#include "text/utf8.h"

namespace dyn::detail {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool contains(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

// What the parser was looking for when it met the fault; its report names it after "while
// parsing".
std::string_view expectation(std::string_view report) {
  // The order of the tests matters: "while parsing object " is also the beginning of the key and
  // separator phrases, so those two are tried before it.
  if (contains(report, "while parsing object key"))
    return "looking for beginning of object key string";
  if (contains(report, "while parsing object separator")) return "after object key";
  if (contains(report, "while parsing object ")) return "after object key:value pair";
  if (contains(report, "while parsing array")) return "after array element";
  if (contains(report, "; expected end of input")) return "after top-level value";
  return "looking for beginning of value";
}

// The faults the scanner finds inside one token; anything else is a whole token in a place where
// it cannot stand.
enum class Fault { Token, End, Escape, Surrogate, Control, Utf8, Number, Literal, ByteOrderMark };

Fault faultOf(std::string_view report) {
  struct Row {
    std::string_view marker;
    Fault fault;
  };
  static constexpr std::array<Row, 9> rows = {{
      {"forbidden character after backslash", Fault::Escape},
      {"must be followed by 4 hex digits", Fault::Escape},
      {"surrogate", Fault::Surrogate},
      {"control character", Fault::Control},
      {"ill-formed UTF-8", Fault::Utf8},
      {"missing closing quote", Fault::End},
      {"invalid number", Fault::Number},
      {"invalid literal", Fault::Literal},
      {"invalid BOM", Fault::ByteOrderMark},
  }};
  for (const Row& r : rows)
    if (contains(report, r.marker)) return r.fault;
  // An unexpected end of input also comes out as Token; DescribeJSONFault tells it apart by its
  // own phrase.
  return Fault::Token;
}

// The length of the well-formed token at `i` (the text up to the fault is made of such tokens).
size_t tokenLength(std::string_view text, size_t i) {
  char c = text[i];
  if (c == '"') {
    // A backslash takes the next byte with it, so an escaped quote does not end the string: "a\"b"
    // measures 6 bytes, both outer quotes included.
    size_t j = i + 1;
    while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
    return j + 1 - i;
  }
  if (c == 't' || c == 'n') return 4;
  if (c == 'f') return 5;
  if (c != '-' && !isDigit(c)) return 1;
  size_t j = i + (c == '-');
  auto digits = [&] {
    while (j < text.size() && isDigit(text[j])) j++;
  };
  // A leading zero is a whole integer part, as in JSON's grammar. The text 01 is therefore two
  // tokens, and the fault is placed on the 1 at offset 1.
  if (j < text.size() && text[j] == '0') {
    j++;
  } else {
    digits();
  }
  if (j + 1 < text.size() && text[j] == '.' && isDigit(text[j + 1])) {
    j++;
    digits();
  }
  if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
    // k looks ahead past the sign, and j follows only when a digit is there: 1e-5 measures 4
    // bytes, but 1e- only 1.
    size_t k = j + 1;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) k++;
    if (k < text.size() && isDigit(text[k])) {
      j = k;
      digits();
    }
  }
  return j - i;
}

size_t firstTokenAt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) i++;
  return i;
}

// Where the token that ends at `end` begins.
size_t tokenStart(std::string_view text, size_t end) {
  // Walks token by token from the start, because a token's beginning cannot be told by reading
  // backwards from its end. Every token measures at least one byte, so the walk always advances.
  size_t i = firstTokenAt(text);
  while (i < end) {
    size_t next = i + tokenLength(text, i);
    if (next >= end) return i;
    i = next;
    while (i < end && isSpace(text[i])) i++;
  }
  // Reached when only white space lies before end, or when end is 0; the last byte before it
  // stands in for a token.
  return end > 0 ? end - 1 : 0;
}

// The character at `at` in single quotes; a byte that starts no UTF-8 character as '\xff'.
std::string quotedCharacter(std::string_view text, size_t at) {
  // The size tells a bad byte from a real U+FFFD in the text: both decode to RuneError, but the
  // real one takes three bytes. The caller must pass an offset inside the text.
  text::DecodedRune r = text::DecodeRune(text.substr(at));
  if (r.rune != text::RuneError || r.size != 1) return text::QuoteRune(r.rune);
  std::array<char, 8> buf{};
  std::snprintf(buf.data(), buf.size(), "'\\x%02x'", static_cast<unsigned char>(text[at]));
  return buf.data();
}

std::string atOffset(size_t offset) { return " at offset " + std::to_string(offset); }

// A text that begins with no value at all is described without an offset.
std::string noValueAtStart(std::string_view text, size_t at) {
  return "invalid character " + quotedCharacter(text, at) + " looking for beginning of value";
}

// A literal cut short: the prefix of true, false or null that ends just before `at`, if any.
struct Literal {
  std::string_view word;
  size_t read;
};
Literal literalBefore(std::string_view text, size_t at) {
  for (std::string_view word : {"true", "false", "null"}) {
    // Starts one short of the whole word, so word[read] is always the letter that was expected.
    // For trux with at = 3, "tru" matches with read = 3, and the expected letter is 'e'.
    for (size_t read = word.size() - 1; read >= 1; read--) {
      if (read <= at && text.substr(at - read, read) == word.substr(0, read)) return {word, read};
    }
  }
  return {{}, 0};
}

// The \u escape of a surrogate nearest before `at`: its backslash.
size_t surrogateEscape(std::string_view text, size_t at) {
  for (size_t i = at + 1; i-- > 0;) {
    if (text.substr(i, 2) != "\\u" || i + 6 > text.size()) continue;
    char c = text[i + 2], d = text[i + 3];
    if ((c == 'd' || c == 'D') &&
        std::string_view("89abcdefABCDEF").find(d) != std::string_view::npos)
      return i;
  }
  return at;
}

}  // namespace

std::string DescribeJSONFault(std::string_view text, size_t position, std::string_view token,
                              std::string_view report) {
  // Handled first because this report has none of the phrases faultOf knows. The position is just
  // past the number: in [1e400] it is 6, and the token's 5 bytes lead back to offset 1. The min
  // keeps the unsigned subtraction from wrapping.
  if (contains(report, "number overflow"))
    return "number " + std::string(token) + " is out of range for float64" +
           atOffset(position - std::min(position, token.size()));
  Fault fault = faultOf(report);
  // The position counts the bytes read, so the faulty byte is the one before it. For a misplaced
  // token that would be its last byte: in {"a" "bc"} the position is 9, and tokenStart moves the
  // offset from 8 back to 5.
  size_t at = position > 0 ? position - 1 : 0;
  if (fault == Fault::Token && !contains(report, "unexpected end of input"))
    at = tokenStart(text, position);
  // ParseJSON has already answered a complete mark, so this is an incomplete one, blamed on its
  // first byte wherever the parser stopped.
  if (fault == Fault::ByteOrderMark) at = 0;
  // Everything below reads text[at], so this test must stay ahead of it. An empty text ends here
  // too, with offset 0.
  if (fault == Fault::End || at >= text.size())
    return "unexpected end of JSON input" + atOffset(text.size());

  std::string c = quotedCharacter(text, at);
  switch (fault) {
    case Fault::Escape:
      return "invalid character " + c + " in string escape code" + atOffset(at);
    case Fault::Surrogate: {
      size_t escape = surrogateEscape(text, at);
      return "unpaired surrogate " + std::string(text.substr(escape, 6)) +
             " in string escape code" + atOffset(escape);
    }
    case Fault::Control:
      return "invalid character " + c + " in string literal" + atOffset(at);
    case Fault::Utf8: {
      std::array<char, 8> byte{};
      std::snprintf(byte.data(), byte.size(), "0x%02x", static_cast<unsigned char>(text[at]));
      return "invalid UTF-8 byte " + std::string(byte.data()) + " in string literal" + atOffset(at);
    }
    case Fault::Number:
      return "invalid character " + c + " in numeric literal" + atOffset(at);
    case Fault::Literal: {
      Literal cut = literalBefore(text, at);
      if (cut.read > 0) {
        return "invalid character " + c + " in literal " + std::string(cut.word) + " (expecting " +
               text::QuoteRune(static_cast<char32_t>(cut.word[cut.read])) + ")" + atOffset(at);
      }
      // No literal was begun, as with the N of NaN, so the general wording below applies.
      break;
    }
    default:
      break;
  }
  std::string_view wanted = expectation(report);
  if (at == firstTokenAt(text) && wanted == "looking for beginning of value")
    return noValueAtStart(text, at);
  return "invalid character " + c + " " + std::string(wanted) + atOffset(at);
}

std::string DescribeJSONLeadingByteOrderMark(std::string_view text) {
  // The text must still begin with the mark: its three bytes decode as one character, which is the
  // one quoted.
  return noValueAtStart(text, 0);
}

std::string DescribeJSONTrailingNul(size_t offset) {
  // The parser gives no report here, so the message is written out, in the words expectation uses
  // for other trailing characters.
  return "invalid character '\\x00' after top-level value" + atOffset(offset);
}

}  // namespace dyn::detail
