/*
 * Builds quoted text and number text in two separate halves. Quoting copies plain runs whole and
 * sends the other characters to appendEscapedRune, which string and character quoting share.
 * Floats mostly pass through a Decimal: std::to_chars does the rounding, parseScientific takes its
 * output apart, an append function lays the digits out again, and FormatFloat adds the sign. The
 * fixed form with a given precision comes straight from std::to_chars instead. Integers are
 * written by FormatUint.
 */
#include "text/strconv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "text/utf8.h"

namespace text {
namespace {

constexpr char lowerDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr char upperDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Writes exactly `width` digits, highest first, with leading zeros: 0xAD at width 4 gives 00ad.
// Bits above the width are dropped, so callers pick a width that holds v.
void appendHex(std::string& out, uint32_t v, int width) {
  for (int shift = 4 * (width - 1); shift >= 0; shift -= 4)
    out.push_back(lowerDigits[v >> shift & 0xF]);
}

struct Escape {
  char32_t rune;
  char letter;
};
constexpr Escape letterEscapes[] = {{U'\a', 'a'}, {U'\b', 'b'}, {U'\f', 'f'}, {U'\n', 'n'},
                                    {U'\r', 'r'}, {U'\t', 't'}, {U'\v', 'v'}};

// The order of the tests matters. The quote and the backslash are printable, so they must be
// caught before the IsPrint branch copies them bare, and the letter escapes must precede the \x
// branch, which would otherwise write a line break as \x0a.
void appendEscapedRune(std::string& out, char32_t r, char quote, bool asciiOnly) {
  if (r == static_cast<char32_t>(quote) || r == U'\\') {
    out.push_back('\\');
    out.push_back(static_cast<char>(r));
    return;
  }
  if (IsPrint(r) && (!asciiOnly || r < 0x80)) {
    EncodeRune(out, r);
    return;
  }
  for (const Escape& e : letterEscapes) {
    if (e.rune == r) {
      out.push_back('\\');
      out.push_back(e.letter);
      return;
    }
  }
  if (r < U' ') {
    out += "\\x";
    appendHex(out, r, 2);
  } else if (r < 0x10000) {
    out += "\\u";
    appendHex(out, r, 4);
  } else {
    out += "\\U";
    appendHex(out, r, 8);
  }
}

std::string quoteWith(std::string_view s, char quote, bool asciiOnly) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back(quote);
  while (!s.empty()) {
    // Printable ASCII other than the quote and the backslash stands for itself: copied a run at a
    // time, since texts are mostly that.
    size_t plain = 0;
    while (plain < s.size() && s[plain] >= ' ' && s[plain] < 0x7F && s[plain] != quote &&
           s[plain] != '\\')
      plain++;
    out.append(s.substr(0, plain));
    s.remove_prefix(plain);
    // DecodeRune gives size 0 only for empty input, so past this check each pass consumes at least
    // one byte.
    if (s.empty()) break;
    auto [r, size] = DecodeRune(s);
    // Size 1 marks a bad byte, which is written by its own value, 0xFF as \xff; a U+FFFD really
    // encoded in s has size 3 and is treated as a character.
    if (r == RuneError && size == 1) {
      out += "\\x";
      appendHex(out, static_cast<unsigned char>(s[0]), 2);
    } else {
      appendEscapedRune(out, r, quote, asciiOnly);
    }
    s.remove_prefix(size);
  }
  out.push_back(quote);
  return out;
}

std::string quoteRuneWith(char32_t r, bool asciiOnly) {
  if (!ValidRune(r)) r = RuneError;
  std::string out = "'";
  appendEscapedRune(out, r, '\'', asciiOnly);
  out.push_back('\'');
  return out;
}

// A decimal number 0.d[0]d[1]... times ten to the power dp, without trailing zeros in d (zero has
// no digits); the sign is kept apart.
struct Decimal {
  std::string d;
  int dp = 0;
};

// Reads the digits of std::to_chars' scientific form: [-]d[.ddd]e±XX.
Decimal parseScientific(std::string_view text) {
  Decimal dec;
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  size_t e = text.find('e');
  for (char c : text.substr(0, e)) {
    if (c != '.') dec.d.push_back(c);
  }
  int exp = 0;
  std::string_view expText = text.substr(e + 1);
  // std::from_chars accepts a minus sign but no plus.
  if (!expText.empty() && expText[0] == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exp);
  while (!dec.d.empty() && dec.d.back() == '0') dec.d.pop_back();
  // The first digit stands before the point in the scientific form but after it in Decimal, hence
  // the 1: 1.25e+03 becomes d = 125, dp = 4. Zero has lost its digits above and gets dp 0.
  dec.dp = dec.d.empty() ? 0 : exp + 1;
  return dec;
}

template <class F>
Decimal shortestDigits(F v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  return parseScientific(std::string_view(buf, res.ptr - buf));
}

// v (finite) rounded to `digits` significant digits, correctly rounded.
Decimal precisionDigits(double v, int digits) {
  std::string buf(static_cast<size_t>(digits) + 32, '\0');
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific,
                           digits - 1);
  return parseScientific(std::string_view(buf.data(), res.ptr - buf.data()));
}

// d.ddd e±dd with prec digits after the point, zeros padded.
void appendExponentForm(std::string& out, const Decimal& dec, int prec, char expChar) {
  int nd = static_cast<int>(dec.d.size());
  out.push_back(nd == 0 ? '0' : dec.d[0]);
  if (prec > 0) {
    out.push_back('.');
    // Digits past prec are cut, not rounded, so callers pass a Decimal already rounded to at most
    // prec + 1 digits.
    for (int i = 1; i <= prec; ++i) out.push_back(i < nd ? dec.d[i] : '0');
  }
  out.push_back(expChar);
  int exp = nd == 0 ? 0 : dec.dp - 1;
  out.push_back(exp < 0 ? '-' : '+');
  exp = std::abs(exp);
  if (exp < 10) out.push_back('0');
  out += std::to_string(exp);
}

// ddd.ddd with prec digits after the point, zeros padded.
void appendPlainForm(std::string& out, const Decimal& dec, int prec) {
  int nd = static_cast<int>(dec.d.size());
  if (dec.dp > 0) {
    int m = std::min(nd, dec.dp);
    out.append(dec.d, 0, m);
    out.append(dec.dp - m, '0');
  } else {
    out.push_back('0');
  }
  if (prec > 0) {
    out.push_back('.');
    for (int i = 1; i <= prec; ++i) {
      // Index in d of the i-th digit after the point; it is negative for the zeros that follow the
      // point when dp is below 0. With d = 12 and dp = -3, five digits give 0.00012.
      int j = dec.dp + i - 1;
      out.push_back(j >= 0 && j < nd ? dec.d[j] : '0');
    }
  }
}

// The %g choice between the exponent and the plain form; prec is the number of significant
// digits asked for, or the digit count of the shortest form.
void appendGeneralForm(std::string& out, const Decimal& dec, int prec, bool shortest,
                       char expChar) {
  int nd = static_cast<int>(dec.d.size());
  int eprec = prec;
  if (eprec > nd && nd >= dec.dp) eprec = nd;
  if (shortest) eprec = 6;
  int exp = dec.dp - 1;
  // With prec 3, 100000 has exp 5 and becomes 1e+05, while 100 has exp 2 and stays plain. Zero has
  // exp -1, so it never takes this branch and nd is at least 1 inside it.
  if (exp < -4 || exp >= eprec) {
    appendExponentForm(out, dec, std::min(prec, nd) - 1, expChar);
    return;
  }
  if (prec > dec.dp) prec = nd;
  appendPlainForm(out, dec, std::max(prec - dec.dp, 0));
}

std::string fixedPrecision(double v, int prec) {
  std::string buf(static_cast<size_t>(prec) + 340, '\0');
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, prec);
  buf.resize(res.ptr - buf.data());
  return buf;
}

}  // namespace

std::string Quote(std::string_view s) { return quoteWith(s, '"', false); }
std::string QuoteASCII(std::string_view s) { return quoteWith(s, '"', true); }
std::string QuoteRune(char32_t r) { return quoteRuneWith(r, false); }
std::string QuoteRuneASCII(char32_t r) { return quoteRuneWith(r, true); }

bool CanBackquote(std::string_view s) {
  while (!s.empty()) {
    auto [r, size] = DecodeRune(s);
    s.remove_prefix(size);
    if (size > 1) {
      if (r == U'\uFEFF') return false;
      continue;
    }
    if (r == RuneError) return false;
    if ((r < U' ' && r != U'\t') || r == U'`' || r == 0x7F) return false;
  }
  return true;
}

std::string FormatFloat(double v, char fmt, int prec, int bitSize) {
  // A 32-bit value is rounded to float first, so every format sees the value the float holds.
  if (bitSize == 32) v = static_cast<float>(v);
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  bool shortest = prec < 0;
  bool general = fmt == 'g' || fmt == 'G';
  char expChar = fmt == 'E' || fmt == 'G' ? 'E' : 'e';
  if (fmt != 'e' && fmt != 'E' && fmt != 'f' && !general) return std::string("%") + fmt;
  // The number of significant digits here depends on the size of v, so this case bypasses Decimal;
  // its text already carries the sign.
  if (fmt == 'f' && !shortest) return fixedPrecision(v, prec);

  Decimal dec;
  if (shortest) {
    // The cast picks the float overload of std::to_chars: 0.1 held as a float gives 0.1, where its
    // double value would need 0.10000000149011612.
    dec = bitSize == 32 ? shortestDigits(static_cast<float>(v)) : shortestDigits(v);
  } else if (general) {
    prec = std::max(prec, 1);
    dec = precisionDigits(v, prec);
  } else {
    dec = precisionDigits(v, prec + 1);
  }
  int nd = static_cast<int>(dec.d.size());

  std::string out;
  // signbit also sees negative zero, which v < 0 would miss.
  if (std::signbit(v)) out.push_back('-');
  if (general) {
    appendGeneralForm(out, dec, shortest ? nd : prec, shortest, expChar);
  } else if (fmt == 'f') {
    appendPlainForm(out, dec, std::max(nd - dec.dp, 0));
  } else {
    appendExponentForm(out, dec, shortest ? std::max(nd - 1, 0) : prec, expChar);
  }
  return out;
}

std::string FormatUint(uint64_t v, int base, bool upper) {
  if (base < 2 || base > 36) {
    throw std::invalid_argument("FormatUint: base " + std::to_string(base) + " not in 2..36");
  }
  const char* digits = upper ? upperDigits : lowerDigits;
  // The longest result is UINT64_MAX in base 2, with 64 digits.
  char buf[64];
  char* p = buf + sizeof buf;
  // Fills the buffer from its end, lowest digit first; the body runs once even for 0, which gives
  // "0".
  do {
    *--p = digits[v % base];
    v /= base;
  } while (v != 0);
  return std::string(p, buf + sizeof buf);
}

std::string FormatInt(int64_t v, int base, bool upper) {
  // The magnitude is taken in unsigned arithmetic so that the most negative value has one.
  uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  std::string digits = FormatUint(magnitude, base, upper);
  return v < 0 ? "-" + digits : digits;
}

std::string FormatUnicode(uint64_t v) {
  std::string hex = FormatUint(v, 16, true);
  if (hex.size() < 4) hex.insert(0, 4 - hex.size(), '0');
  return "U+" + hex;
}

}  // namespace text
