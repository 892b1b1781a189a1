// The parts of a dump line: indentation, type and length annotations, scalar bodies, addresses
// and the hex-dump lines of byte sequences.
#include <charconv>
#include <complex>

#include "dyn/complex.h"
#include "dyn/internal/dump_state.h"
#include "text/strconv.h"

namespace dyn::detail {

namespace {
constexpr char kHex[] = "0123456789abcdef";
}  // namespace

void AppendAddress(std::string& out, uintptr_t a) {
  if (a == 0) {
    out += "<nil>";
    return;
  }
  // std::to_chars writes bare lowercase hex, at most two digits per byte, so the widest address
  // fits and the prefix is appended separately.
  char buf[2 + 2 * sizeof(uintptr_t)];
  auto r = std::to_chars(buf, buf + sizeof buf, a, 16);
  out += "0x";
  out.append(buf, r.ptr);
}

// Pops entries from the back until one is shallower than depth, so it relies on Add being called
// with depths that do not decrease. After adds at depths 0, 1 and 2, ForgetFrom(1) leaves only the
// first.
void ShownAddresses::ForgetFrom(int depth) {
  while (!order_.empty() && order_.back().second >= depth) {
    set_.erase(order_.back().first);
    order_.pop_back();
  }
}

void ShownAddresses::Add(uintptr_t address, int depth) {
  order_.emplace_back(address, depth);
  set_.insert(address);
}

size_t ContainerKeyHash::operator()(const ContainerKey& k) const {
  uint64_t h = k.identity * 0x9E3779B97F4A7C15ull;
  h ^= (static_cast<uint64_t>(k.len) + (h >> 29)) * 0xBF58476D1CE4E5B9ull;
  h ^= reinterpret_cast<uintptr_t>(k.type) * 0x94D049BB133111EBull;
  // Multiplication carries bits only upward, so the high bits are folded back into the low ones,
  // which a table may use to pick its bucket.
  return static_cast<size_t>(h ^ (h >> 31));
}

void Dumper::indent(int depth) {
  // The flag works once: it suppresses a single indentation and is cleared, so the next call
  // indents again.
  if (omitIndent_) {
    omitIndent_ = false;
    return;
  }
  blanks(depth);
}

void Dumper::blanks(int depth) {
  const std::string& unit = settings_.indent;
  // A one-character unit is appended in a single call. The depth must not be negative, since the
  // cast would make it a huge count.
  if (unit.size() == 1) {
    out_.append(static_cast<size_t>(depth), unit[0]);
    return;
  }
  for (int i = 0; i < depth; ++i) out_ += unit;
}

void Dumper::typeAnnotation(const Type* t) {
  out_ += '(';
  out_ += t->String();
  out_ += ") ";
}

void Dumper::lengthAnnotation(const Value& v, Kind k) {
  int64_t len = 0, cap = 0;
  switch (k) {
    case Kind::Array:
    case Kind::Slice:
    case Kind::Chan:
      len = v.Len();
      cap = v.Cap();
      break;
    case Kind::Map:
    case Kind::String:
      len = v.Len();
      break;
    default:
      return;
  }
  // Zero parts are left out: length 3 with capacity 4 gives "(len=3 cap=4) ", an empty slice with
  // capacity 4 gives "(cap=4) ", and two zeros give nothing.
  if (len == 0 && cap == 0) return;
  out_ += '(';
  if (len != 0) {
    out_ += "len=";
    integer(len);
  }
  if (len != 0 && cap != 0) out_ += ' ';
  if (cap != 0) {
    out_ += "cap=";
    integer(cap);
  }
  out_ += ") ";
}

void Dumper::integer(int64_t n) {
  // The longest int64_t takes 20 characters with its sign, so the conversion cannot run out of
  // room and its error code is not checked.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  out_.append(buf, r.ptr);
}

void Dumper::unsignedInteger(uint64_t n) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  out_.append(buf, r.ptr);
}

void Dumper::floating(double f, int bits) { out_ += text::FormatFloat(f, 'g', -1, bits); }

void Dumper::scalar(const Value& v, Kind k) {
  switch (FamilyOf(k)) {
    case KindFamily::Bool:
      out_ += v.Bool() ? "true" : "false";
      return;
    case KindFamily::Signed:
      integer(v.Int());
      return;
    case KindFamily::Unsigned:
      if (k == Kind::Uintptr) {
        address(static_cast<uintptr_t>(v.Uint()));
      } else {
        unsignedInteger(v.Uint());
      }
      return;
    case KindFamily::Float:
      // The width matters for the shortest form: a 32-bit 0.1 prints as 0.1, not with the extra
      // digits of its widened double.
      floating(v.Float(), k == Kind::Float32 ? 32 : 64);
      return;
    case KindFamily::Complex: {
      int bits = k == Kind::Complex64 ? 32 : 64;
      std::complex<double> c = v.Complex();
      out_ += '(';
      floating(c.real(), bits);
      // A part below zero brings its own minus, so 1 and -2 give "(1-2i)".
      if (c.imag() >= 0) out_ += '+';
      floating(c.imag(), bits);
      out_ += "i)";
      return;
    }
    case KindFamily::String:
      out_ += text::Quote(v.String());
      return;
    default:
      break;
  }
  // Channels, functions and unsafe pointers: the address they hold (a function's code).
  address(v.Pointer());
}

// Lines of 16 bytes: offset, the bytes in hex in two groups of eight, the printable ones as
// characters. The last line is padded so that its characters start in the same column.
void Dumper::hexLines(std::string_view bytes, int depth) {
  for (size_t offset = 0; offset < bytes.size(); offset += 16) {
    maybeSend();
    blanks(depth);
    // A full line takes 79 characters: 8 for the offset, 2 blanks, 48 for the bytes, 1 between the
    // groups, then a blank, 16 characters between two bars, and the newline. Widening any column
    // means enlarging this buffer.
    char line[80];
    char* p = line;
    for (int shift = 28; shift >= 0; shift -= 4) *p++ = kHex[(offset >> shift) & 0xf];
    *p++ = ' ';
    *p++ = ' ';
    size_t n = bytes.size() - offset < 16 ? bytes.size() - offset : 16;
    for (size_t i = 0; i < 16; ++i) {
      if (i < n) {
        // The unsigned cast keeps bytes from 0x80 up from becoming negative indexes into kHex.
        auto b = static_cast<unsigned char>(bytes[offset + i]);
        *p++ = kHex[b >> 4];
        *p++ = kHex[b & 0xf];
      } else {
        *p++ = ' ';
        *p++ = ' ';
      }
      *p++ = ' ';
      // This applies to padded positions too, which keeps short lines aligned.
      if (i == 7) *p++ = ' ';
    }
    *p++ = ' ';
    *p++ = '|';
    for (size_t i = 0; i < n; ++i) {
      auto b = static_cast<unsigned char>(bytes[offset + i]);
      *p++ = b >= 0x20 && b <= 0x7e ? static_cast<char>(b) : '.';
    }
    *p++ = '|';
    *p++ = '\n';
    out_.append(line, p);
  }
}

}  // namespace dyn::detail
