// The formatter's verbs over floats and complex numbers: %v (shortest 'g'), %e %E %f %F %g %G,
// %b (binary exponent) and %x %X (hexadecimal mantissa), with the sign, # and zero-padding rules.
#include <cmath>
#include <cstring>

#include "dyn/internal/format_printer.h"
#include "text/strconv.h"

namespace dyn::detail {

namespace {

// The parts of an IEEE value: mantissa with the implicit bit, binary exponent of its lowest bit
// plus mantBits.
struct FloatParts {
  bool negative;
  uint64_t mant;
  int exp;
  int mantBits;
};

FloatParts decompose(double v, int bitSize) {
  uint64_t bits;
  int mantBits, expBits, bias;
  if (bitSize == 32) {
    float f = static_cast<float>(v);
    uint32_t b32;
    std::memcpy(&b32, &f, sizeof b32);
    bits = b32;
    mantBits = 23;
    expBits = 8;
    bias = -127;
  } else {
    std::memcpy(&bits, &v, sizeof bits);
    mantBits = 52;
    expBits = 11;
    bias = -1023;
  }
  bool negative = (bits >> (mantBits + expBits)) != 0;
  int exp = static_cast<int>(bits >> mantBits) & ((1 << expBits) - 1);
  uint64_t mant = bits & ((uint64_t{1} << mantBits) - 1);
  if (exp == 0) {
    ++exp;  // a subnormal: no implicit bit
  } else {
    mant |= uint64_t{1} << mantBits;
  }
  return {negative, mant, exp + bias, mantBits};
}

// -ddddp±ddd: the integer mantissa and the power of two it is multiplied by.
std::string binaryExponentForm(double v, int bitSize) {
  FloatParts p = decompose(v, bitSize);
  std::string out = p.negative ? "-" : "";
  out += text::FormatUint(p.mant, 10);
  out.push_back('p');
  int exp = p.exp - p.mantBits;
  if (exp >= 0) out.push_back('+');
  out += text::FormatInt(exp, 10);
  return out;
}

// -0x1.hhhhp±dd, the mantissa rounded (half to even) to `prec` hex digits when prec >= 0.
std::string hexMantissaForm(double v, int prec, bool upper, int bitSize) {
  FloatParts p = decompose(v, bitSize);
  uint64_t mant = p.mant;
  int exp = p.exp;
  if (mant == 0) exp = 0;
  // Put the leading 1 (if any) at bit 60.
  mant <<= 60 - p.mantBits;
  while (mant != 0 && (mant & (uint64_t{1} << 60)) == 0) {
    mant <<= 1;
    --exp;
  }
  if (prec >= 0 && prec < 15) {
    unsigned shift = static_cast<unsigned>(prec) * 4;
    uint64_t extra = (mant << shift) & ((uint64_t{1} << 60) - 1);
    mant >>= 60 - shift;
    if ((extra | (mant & 1)) > (uint64_t{1} << 59)) ++mant;
    mant <<= 60 - shift;
    if (mant & (uint64_t{1} << 61)) {  // rounded up to 2: carry into the exponent
      mant >>= 1;
      ++exp;
    }
  }
  const char* hex = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out = p.negative ? "-" : "";
  out.push_back('0');
  out.push_back(upper ? 'X' : 'x');
  out.push_back(static_cast<char>('0' + ((mant >> 60) & 1)));
  mant <<= 4;  // drop the leading digit
  if (prec < 0 && mant != 0) {
    out.push_back('.');
    for (; mant != 0; mant <<= 4) out.push_back(hex[(mant >> 60) & 15]);
  } else if (prec > 0) {
    out.push_back('.');
    for (int i = 0; i < prec; ++i, mant <<= 4) out.push_back(hex[(mant >> 60) & 15]);
  }
  out.push_back(upper ? 'P' : 'p');
  out.push_back(exp < 0 ? '-' : '+');
  if (exp < 0) exp = -exp;
  std::string digits = std::to_string(exp);
  if (digits.size() < 2) out.push_back('0');
  out += digits;
  return out;
}

std::string floatText(double v, char verb, int prec, int bitSize) {
  if (std::isnan(v) || std::isinf(v) || (verb != 'b' && verb != 'x' && verb != 'X'))
    return text::FormatFloat(v, verb, prec, bitSize);
  if (verb == 'b') return binaryExponentForm(v, bitSize);
  return hexMantissaForm(v, prec, verb == 'X', bitSize);
}

}  // namespace

void Printer::fmtFloatVerb(double d, int bitSize, char32_t verb, const Value& v) {
  switch (verb) {
    case 'v':
      fmtFloat(d, bitSize, 'g', -1);
      return;
    case 'b':
    case 'g':
    case 'G':
    case 'x':
    case 'X':
      fmtFloat(d, bitSize, static_cast<char>(verb), -1);
      return;
    case 'f':
    case 'e':
    case 'E':
      fmtFloat(d, bitSize, static_cast<char>(verb), 6);
      return;
    case 'F':
      fmtFloat(d, bitSize, 'f', 6);
      return;
    default:
      badVerb(verb, v);
  }
}

void Printer::fmtComplex(std::complex<double> c, int bitSize, char32_t verb, const Value& v) {
  switch (verb) {
    case 'v':
    case 'b':
    case 'g':
    case 'G':
    case 'x':
    case 'X':
    case 'f':
    case 'F':
    case 'e':
    case 'E': {
      bool oldPlus = f_.plus;
      buf_.push_back('(');
      fmtFloatVerb(c.real(), bitSize / 2, verb, v);
      f_.plus = true;  // the imaginary part always has a sign
      fmtFloatVerb(c.imag(), bitSize / 2, verb, v);
      buf_ += "i)";
      f_.plus = oldPlus;
      return;
    }
    default:
      badVerb(verb, v);
  }
}

void Printer::fmtFloat(double d, int bitSize, char verb, int prec) {
  if (f_.precPresent) prec = prec_;
  std::string text = floatText(d, verb, prec, bitSize);
  // The sign apart from the digits, '+' when there is none.
  char sign = '+';
  std::string_view digits = text;
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
    sign = digits[0];
    digits.remove_prefix(1);
  }
  if (f_.space && sign == '+' && !f_.plus) sign = ' ';

  // Infinities and NaN are no numbers to pad with zeros; NaN shows a sign only when asked to.
  if (!digits.empty() && (digits[0] == 'I' || digits[0] == 'N')) {
    bool oldZero = f_.zero;
    f_.zero = false;
    if (digits[0] == 'N' && !f_.space && !f_.plus) {
      pad(digits);
    } else {
      std::string withSign(1, sign);
      withSign += digits;
      pad(withSign);
    }
    f_.zero = oldZero;
    return;
  }

  std::string withPoint;
  if (f_.sharp && verb != 'b') {
    // # keeps the decimal point, and for %g %x the trailing zeros up to the precision.
    int want = 0;
    if (verb == 'v' || verb == 'g' || verb == 'G' || verb == 'x') want = prec == -1 ? 6 : prec;
    std::string_view tail;
    bool hasPoint = false, sawNonzero = false;
    size_t i = 0;
    for (; i < digits.size(); ++i) {
      char c = digits[i];
      if (c == '.') {
        hasPoint = true;
      } else if (c == 'p' || c == 'P' || ((c == 'e' || c == 'E') && verb != 'x' && verb != 'X')) {
        tail = digits.substr(i);
        break;
      } else {
        if (c != '0') sawNonzero = true;
        if (sawNonzero) --want;
      }
    }
    withPoint.assign(digits.substr(0, i));
    if (!hasPoint) {
      if (withPoint == "0") --want;  // a lone zero digit counts once
      withPoint.push_back('.');
    }
    if (want > 0) withPoint.append(static_cast<size_t>(want), '0');
    withPoint += tail;
    digits = withPoint;
  }

  if (f_.plus || sign != '+') {
    // Zero padding goes between the sign and the digits.
    if (f_.zero && f_.widPresent && wid_ > static_cast<int>(digits.size()) + 1) {
      buf_.push_back(sign);
      writePadding(wid_ - static_cast<int>(digits.size()) - 1);
      buf_.append(digits);
      return;
    }
    std::string withSign(1, sign);
    withSign += digits;
    pad(withSign);
    return;
  }
  pad(digits);
}

}  // namespace dyn::detail
