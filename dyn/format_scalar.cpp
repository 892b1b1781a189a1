// The formatter's verbs over booleans, integers, texts, bytes and addresses, and the padded
// primitives under them: width pads with blanks (zeros with the 0 flag) on the left, or on the
// right with the - flag; width counts characters, not bytes.
#include <cstring>

#include "dyn/internal/format_printer.h"
#include "text/strconv.h"
#include "text/utf8.h"

namespace dyn::detail {

namespace {
// Index 16 holds the letter of the hex prefix, so one choice of table sets the case of both digits
// and prefix.
constexpr char kLowerDigits[] = "0123456789abcdefx";
constexpr char kUpperDigits[] = "0123456789ABCDEFX";
}  // namespace

// Zero or negative counts write nothing, so callers pass width minus length without checking
// whether the text already fills the width.
void Printer::writePadding(int n) {
  if (n <= 0) return;
  buf_.append(static_cast<size_t>(n), f_.zero ? '0' : ' ');
}

void Printer::pad(std::string_view s) {
  if (!f_.widPresent || wid_ == 0) {
    buf_.append(s);
    return;
  }
  int width = wid_ - text::RuneCount(s);
  if (f_.minus) {
    buf_.append(s);
    writePadding(width);
  } else {
    writePadding(width);
    buf_.append(s);
  }
}

// Precision counts characters, and the cut never falls inside one: with precision 2, "héllo" is
// cut at byte 3 and gives "hé". A text with fewer characters comes back whole.
std::string_view Printer::truncate(std::string_view s) const {
  if (!f_.precPresent) return s;
  int n = prec_;
  size_t i = 0;
  while (i < s.size()) {
    if (--n < 0) return s.substr(0, i);
    i += static_cast<size_t>(text::DecodeRune(s.substr(i)).size);
  }
  return s;
}

void Printer::fmtBool(bool b, char32_t verb, const Value& v) {
  if (verb == 't' || verb == 'v') {
    pad(b ? "true" : "false");
  } else {
    badVerb(verb, v);
  }
}

// Signed values arrive as their 64 bits in u; isSigned tells fmtInteger whether to read the top
// bit as a sign.
void Printer::fmtIntegerVerb(uint64_t u, bool isSigned, char32_t verb, const Value& v) {
  switch (verb) {
    case 'v':
      if (f_.sharpV && !isSigned) {
        fmt0x64(u, true);
      } else {
        fmtInteger(u, 10, isSigned, verb, false);
      }
      return;
    case 'd':
      fmtInteger(u, 10, isSigned, verb, false);
      return;
    case 'b':
      fmtInteger(u, 2, isSigned, verb, false);
      return;
    case 'o':
    case 'O':
      // Both verbs give octal digits; fmtInteger looks at the verb again and puts 0o in front for
      // 'O'.
      fmtInteger(u, 8, isSigned, verb, false);
      return;
    case 'x':
    case 'X':
      fmtInteger(u, 16, isSigned, verb, verb == 'X');
      return;
    case 'c':
      fmtC(u);
      return;
    case 'q':
      fmtQc(u);
      return;
    case 'U':
      fmtUnicode(u);
      return;
    default:
      badVerb(verb, v);
  }
}

// Borrows the # flag to switch the 0x prefix on or off for one number, then puts the caller's flag
// back for whatever is printed next.
void Printer::fmt0x64(uint64_t u, bool leading0x) {
  bool sharp = f_.sharp;
  f_.sharp = leading0x;
  fmtInteger(u, 16, false, 'v', false);
  f_.sharp = sharp;
}

void Printer::fmtInteger(uint64_t u, int base, bool isSigned, char32_t verb, bool upper) {
  bool negative = isSigned && static_cast<int64_t>(u) < 0;
  // Negating as unsigned also works for the smallest int64, whose magnitude 2^63 does not fit in a
  // signed word.
  if (negative) u = 0 - u;

  // Room for 64 binary digits and the prefixes; more only for a large width or precision.
  char small[72];
  std::string large;
  char* buf = small;
  size_t size = sizeof small;
  if (f_.widPresent || f_.precPresent) {
    // The 8 leaves room for sign and prefixes on top of the padded digits, such as +0o0 for %+#O.
    size_t need = 8 + static_cast<size_t>(wid_) + static_cast<size_t>(prec_);
    if (need > size) {
      large.resize(need);
      buf = large.data();
      size = need;
    }
  }

  // Two ways to ask for leading zeros: %.3d and %03d; with both, the width pads with blanks.
  int prec = 0;
  if (f_.precPresent) {
    prec = prec_;
    if (prec == 0 && u == 0) {  // precision 0 prints no digits for zero, only padding
      bool oldZero = f_.zero;
      f_.zero = false;
      writePadding(wid_);
      f_.zero = oldZero;
      return;
    }
  } else if (f_.zero && f_.widPresent) {
    prec = wid_;
    // %05d of -42 asks for 4 digits, giving -0042. A # prefix is not counted: %#06x of 255 gives
    // 0x0000ff, eight characters.
    if (negative || f_.plus || f_.space) --prec;  // room for the sign
  }

  const char* digits = upper ? kUpperDigits : kLowerDigits;
  // The number is built from the end of the buffer towards its start: digits, leading zeros,
  // prefix, then sign. Text from i on is what has been written so far, so each step must put its
  // last character first.
  size_t i = size;
  unsigned shift = base == 16 ? 4 : base == 8 ? 3 : 1;
  if (base == 10) {
    while (u >= 10) {
      buf[--i] = static_cast<char>('0' + u % 10);
      u /= 10;
    }
  } else {
    while (u >= static_cast<uint64_t>(base)) {
      // The mask and the shift stand in for remainder and division, which holds because these
      // bases are powers of two.
      buf[--i] = digits[u & (base - 1)];
      u >>= shift;
    }
  }
  // The loops stop with one digit left, so zero still prints as 0.
  buf[--i] = digits[u];
  while (i > 0 && prec > static_cast<int>(size - i)) buf[--i] = '0';

  if (f_.sharp) {
    if (base == 2) {
      buf[--i] = 'b';
      buf[--i] = '0';
    } else if (base == 8 && buf[i] != '0') {
      // A leading zero already there from precision is enough: %#.3o of 8 stays 010.
      buf[--i] = '0';
    } else if (base == 16) {
      buf[--i] = digits[16];
      buf[--i] = '0';
    }
  }
  if (verb == 'O') {
    buf[--i] = 'o';
    buf[--i] = '0';
  }
  if (negative) {
    buf[--i] = '-';
  } else if (f_.plus) {
    buf[--i] = '+';
  } else if (f_.space) {
    buf[--i] = ' ';
  }

  // Zero padding was done as precision above, or does not apply because of an explicit one.
  bool oldZero = f_.zero;
  f_.zero = false;
  pad(std::string_view(buf + i, size - i));
  // The flag must come back because a list prints all its elements with the same flags.
  f_.zero = oldZero;
}

void Printer::fmtUnicode(uint64_t u) {
  // At least four digits, more with a larger precision: 65 gives U+0041.
  int prec = f_.precPresent && prec_ > 4 ? prec_ : 4;
  std::string hex = text::FormatUint(u, 16, true);
  std::string out = "U+";
  if (static_cast<int>(hex.size()) < prec) out.append(prec - hex.size(), '0');
  out += hex;
  // %#U adds the character itself when it is printable.
  if (f_.sharp && u <= text::MaxRune && text::IsPrint(static_cast<char32_t>(u))) {
    out += " '";
    text::EncodeRune(out, static_cast<char32_t>(u));
    out.push_back('\'');
  }
  bool oldZero = f_.zero;
  f_.zero = false;
  pad(out);
  f_.zero = oldZero;
}

void Printer::fmtC(uint64_t c) {
  std::string out;
  // The range check is made on all 64 bits before narrowing; otherwise 2^32 + 65 would print as A.
  // Negative integers arrive as huge values and become the replacement character too.
  text::EncodeRune(out, c > text::MaxRune ? text::RuneError : static_cast<char32_t>(c));
  pad(out);
}

void Printer::fmtQc(uint64_t c) {
  char32_t r = c > text::MaxRune ? text::RuneError : static_cast<char32_t>(c);
  pad(f_.plus ? text::QuoteRuneASCII(r) : text::QuoteRune(r));
}

void Printer::fmtString(std::string_view s, char32_t verb, const Value& v) {
  switch (verb) {
    case 'v':
      if (f_.sharpV) {
        fmtQ(s);
      } else {
        fmtS(s);
      }
      return;
    case 's':
      fmtS(s);
      return;
    case 'x':
    case 'X':
      fmtSbx(s, verb == 'X');
      return;
    case 'q':
      fmtQ(s);
      return;
    default:
      badVerb(verb, v);
  }
}

// Cutting comes before padding: %5.2s of "hello" gives three blanks and "he".
void Printer::fmtS(std::string_view s) { pad(truncate(s)); }

void Printer::fmtSbx(std::string_view s, bool upper) {
  const char* digits = upper ? kUpperDigits : kLowerDigits;
  size_t length = s.size();
  // Here precision counts bytes of input, not characters and not hex digits.
  if (f_.precPresent && static_cast<size_t>(prec_) < length) length = static_cast<size_t>(prec_);
  // With no bytes to show, even # writes no 0x; only the width is filled.
  if (length == 0) {
    if (f_.widPresent) writePadding(wid_);
    return;
  }
  // The width of the encoding: with the space flag every byte is separate (and gets its own 0x
  // with #); otherwise # puts one 0x in front of all.
  size_t width = 2 * length;
  if (f_.space) {
    if (f_.sharp) width *= 2;
    // One blank between neighbours: "hi" under % #x takes 8 + 1 = 9 characters, 0x68 0x69.
    width += length - 1;
  } else if (f_.sharp) {
    width += 2;
  }
  int padding = f_.widPresent ? wid_ - static_cast<int>(width) : 0;
  if (!f_.minus) writePadding(padding);
  if (f_.sharp) {
    buf_.push_back('0');
    buf_.push_back(digits[16]);
  }
  for (size_t i = 0; i < length; ++i) {
    if (f_.space && i > 0) {
      buf_.push_back(' ');
      if (f_.sharp) {
        buf_.push_back('0');
        buf_.push_back(digits[16]);
      }
    }
    // Without the unsigned conversion a byte from 0x80 up could be negative and index outside the
    // digit table.
    unsigned char c = static_cast<unsigned char>(s[i]);
    buf_.push_back(digits[c >> 4]);
    buf_.push_back(digits[c & 0xF]);
  }
  if (f_.minus) writePadding(padding);
}

void Printer::fmtQ(std::string_view s) {
  // Precision applies to the text before quoting, so quotes and escapes do not count towards it,
  // and the backquote test sees only what will be printed.
  s = truncate(s);
  if (f_.sharp && text::CanBackquote(s)) {
    std::string raw;
    raw.reserve(s.size() + 2);
    raw.push_back('`');
    raw.append(s);
    raw.push_back('`');
    pad(raw);
    return;
  }
  pad(f_.plus ? text::QuoteASCII(s) : text::Quote(s));
}

void Printer::fmtBytes(std::string_view bytes, bool isNil, char32_t verb, std::string_view typeName,
                       const Value& v) {
  switch (verb) {
    case 'v':
    case 'd':
      if (f_.sharpV) {
        buf_ += typeName;
        // A nil slice shows as the type name and (nil), an empty one as the type name and {}.
        if (isNil) {
          buf_ += "(nil)";
          return;
        }
        buf_.push_back('{');
        for (size_t i = 0; i < bytes.size(); ++i) {
          if (i > 0) buf_ += ", ";
          fmt0x64(static_cast<unsigned char>(bytes[i]), true);
        }
        buf_.push_back('}');
      } else {
        buf_.push_back('[');
        for (size_t i = 0; i < bytes.size(); ++i) {
          if (i > 0) buf_.push_back(' ');
          // Width and flags apply to each byte, not to the whole list: %3d of the bytes 1 and 2
          // gives [  1   2].
          fmtInteger(static_cast<unsigned char>(bytes[i]), 10, false, verb, false);
        }
        buf_.push_back(']');
      }
      return;
    case 's':
      pad(truncate(bytes));
      return;
    case 'x':
    case 'X':
      fmtSbx(bytes, verb == 'X');
      return;
    case 'q':
      fmtQ(bytes);
      return;
    default:
      // This cannot loop: printList comes back here only for s, q, x and X, which are handled
      // above. Depth 0 also keeps printValue from trying the value's methods.
      printValue(v, verb, 0, false);
  }
}

void Printer::fmtPointer(const Value& v, char32_t verb) {
  switch (v.Kind()) {
    case Kind::Chan:
    case Kind::Func:
    case Kind::Map:
    case Kind::Pointer:
    case Kind::Slice:
    case Kind::UnsafePointer:
      break;
    default:
      badVerb(verb, v);
      return;
  }
  uint64_t u = v.Pointer();
  switch (verb) {
    case 'v':
      if (f_.sharpV) {
        buf_.push_back('(');
        buf_ += v.Type()->String();
        buf_ += ")(";
        if (u == 0) {
          buf_ += "nil";
        } else {
          fmt0x64(u, true);
        }
        buf_.push_back(')');
      } else if (u == 0) {
        pad("<nil>");
      } else {
        // For addresses # works the other way round: 0x is there by default and the flag removes
        // it.
        fmt0x64(u, !f_.sharp);
      }
      return;
    case 'p':
      // Unlike %v, a nil address gets no special text here and prints as the number 0x0.
      fmt0x64(u, !f_.sharp);
      return;
    case 'b':
    case 'o':
    case 'd':
    case 'x':
    case 'X':
      // Addresses are passed as unsigned, so one with the top bit set does not print as negative.
      fmtIntegerVerb(u, false, verb, v);
      return;
    default:
      badVerb(verb, v);
  }
}

}  // namespace dyn::detail
