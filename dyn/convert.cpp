// Value::Convert: the conversions of the type system, in the same cases as Type::ConvertibleTo.
//
// Numbers: integer to integer truncates to the target width in two's complement (sign-extending
// a signed source); floating point to integer drops the fraction toward zero and saturates at
// the target's limits when the result does not fit (NaN gives 0, a negative value gives 0 for an
// unsigned target); to floating point rounds to nearest at the target precision (a float32 beyond
// its range becomes an infinity). Complex numbers round each part the same way.
//
// Texts: an integer becomes the UTF-8 form of the code point (U+FFFD when it is none); a string
// becomes the slice of its bytes or of its decoded code points (each invalid byte a U+FFFD), and
// such slices become strings again.
//
// Same structure (a named type and its underlying type, unnamed pointers to types of one
// underlying type, a bidirectional channel seen with a direction): scalars, strings, and arrays
// and structs without slices or maps inside are copied into the target type's own storage, so the
// result is a C++ object of the target (methods of a named target work on it). Slices and maps,
// and anything whose C++ storage the target cannot take over, keep their storage and identity:
// the result refers to the same elements, map, address or channel, viewed as the target type.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "dyn/complex.h"
#include "dyn/panic.h"
#include "dyn/value.h"
#include "text/utf8.h"

namespace dyn {

namespace {

[[noreturn]] void cannotConvert(const Type* from, const Type* to) {
  Panic(RuntimeError("dyn: cannot convert a value of type " + from->String() + " to type " +
                     (to ? to->String() : std::string("<nil>"))));
}

void* storageOf(const Value& v) { return const_cast<void*>(v.Data()); }

int widthOf(Kind k) {
  switch (k) {
    case Kind::Int8:
    case Kind::Uint8:
      return 8;
    case Kind::Int16:
    case Kind::Uint16:
      return 16;
    case Kind::Int:
    case Kind::Int32:
    case Kind::Uint:
    case Kind::Uint32:
      return 32;
    default:
      return 64;
  }
}

// Writes the low bits of `bits` as the integer storage of kind `k`.
void storeInt(void* at, Kind k, uint64_t bits) {
  switch (widthOf(k)) {
    case 8: {
      auto x = static_cast<uint8_t>(bits);
      std::memcpy(at, &x, sizeof x);
      return;
    }
    case 16: {
      auto x = static_cast<uint16_t>(bits);
      std::memcpy(at, &x, sizeof x);
      return;
    }
    case 32: {
      auto x = static_cast<uint32_t>(bits);
      std::memcpy(at, &x, sizeof x);
      return;
    }
    default:
      std::memcpy(at, &bits, sizeof bits);
  }
}

// Drops the fraction; out of the target's range saturates (see the file comment).
uint64_t floatToInt(double f, Kind to) {
  int w = widthOf(to);
  if (std::isnan(f)) return 0;
  double t = std::trunc(f);
  if (IsSignedInteger(to)) {
    int64_t max = w == 64 ? std::numeric_limits<int64_t>::max() : (int64_t{1} << (w - 1)) - 1;
    int64_t min = -max - 1;
    double limit = std::ldexp(1.0, w - 1);
    int64_t v = t >= limit ? max : t < -limit ? min : static_cast<int64_t>(t);
    return static_cast<uint64_t>(v);
  }
  uint64_t max = w == 64 ? std::numeric_limits<uint64_t>::max() : (uint64_t{1} << w) - 1;
  if (t <= 0) return 0;
  if (t >= std::ldexp(1.0, w)) return max;
  return static_cast<uint64_t>(t);
}

// Rounds to float32 the way the hardware does, without converting out of range (which C++ leaves
// undefined): halfway between the largest float and 2^128 and beyond is an infinity.
float toFloat32(double d) {
  constexpr double kOverflow = 0x1.ffffffp127;
  constexpr float kMax = std::numeric_limits<float>::max();
  if (std::isnan(d)) return std::numeric_limits<float>::quiet_NaN();
  if (std::fabs(d) >= kOverflow) return std::copysign(std::numeric_limits<float>::infinity(), d);
  if (std::fabs(d) > kMax) return std::copysign(kMax, d);
  return static_cast<float>(d);
}

template <class T>
void store(void* at, T x) {
  std::memcpy(at, &x, sizeof x);
}

// integer and floating-point kinds, in any combination.
Value convertReal(const Value& v, const Type* to) {
  Kind from = v.Kind(), k = to->Kind();
  Value out = Zero(to);
  void* at = storageOf(out);
  if (IsInteger(k)) {
    uint64_t bits = IsSignedInteger(from)     ? static_cast<uint64_t>(v.Int())
                    : IsUnsignedInteger(from) ? v.Uint()
                                              : floatToInt(v.Float(), k);
    storeInt(at, k, bits);
  } else if (k == Kind::Float32) {
    // Straight from the integer: one rounding, not two through float64.
    store(at, IsSignedInteger(from)     ? static_cast<float>(v.Int())
              : IsUnsignedInteger(from) ? static_cast<float>(v.Uint())
                                        : toFloat32(v.Float()));
  } else {
    store(at, IsSignedInteger(from)     ? static_cast<double>(v.Int())
              : IsUnsignedInteger(from) ? static_cast<double>(v.Uint())
                                        : v.Float());
  }
  return out;
}

Value convertComplex(const Value& v, const Type* to) {
  std::complex<double> c = v.Complex();
  Value out = Zero(to);
  if (to->Kind() == Kind::Complex64)
    store(storageOf(out), std::complex<float>(toFloat32(c.real()), toFloat32(c.imag())));
  else
    store(storageOf(out), c);
  return out;
}

Value stringOf(const Type* to, std::string text) {
  Value out = Zero(to);
  out.Rep()->assign(storageOf(out), Value(std::move(text)));
  return out;
}

std::string runeText(const Value& v) {
  char32_t r = text::RuneError;
  if (IsSignedInteger(v.Kind())) {
    int64_t x = v.Int();
    if (x >= 0 && x <= static_cast<int64_t>(text::MaxRune)) r = static_cast<char32_t>(x);
  } else if (v.Uint() <= text::MaxRune) {
    r = static_cast<char32_t>(v.Uint());
  }
  std::string out;
  text::EncodeRune(out, r);  // a surrogate becomes U+FFFD as well
  return out;
}

bool isByteOrRuneSlice(const Type* t) {
  return t->Kind() == Kind::Slice &&
         (t->Elem()->Kind() == Kind::Uint8 || t->Elem()->Kind() == Kind::Int32);
}

// A string as []byte or []int32 (any slice type of such elements).
Value sliceOfString(std::string_view s, const Type* to) {
  bool runes = to->Elem()->Kind() == Kind::Int32;
  Value out = Zero(to);
  const Rep* r = out.Rep();
  if (!r->makeSlice || !r->index) cannotConvert(types::Basic(Kind::String), to);
  void* at = storageOf(out);
  if (!runes) {
    r->makeSlice(at, static_cast<int64_t>(s.size()), static_cast<int64_t>(s.size()));
    for (size_t i = 0; i < s.size(); i++)
      std::memcpy(r->index(at, static_cast<int64_t>(i)), &s[i], 1);
    return out;
  }
  r->makeSlice(at, text::RuneCount(s), text::RuneCount(s));
  int64_t i = 0;
  for (size_t pos = 0; pos < s.size(); i++) {
    text::DecodedRune d = text::DecodeRune(s.substr(pos));
    store(r->index(at, i), static_cast<int32_t>(d.rune));
    pos += static_cast<size_t>(d.size);
  }
  return out;
}

// A []byte or []int32 as the text of its bytes or code points.
std::string textOfSlice(const Value& v) {
  std::string out;
  int64_t n = v.Len();
  bool runes = v.Type()->Elem()->Kind() == Kind::Int32;
  for (int64_t i = 0; i < n; i++) {
    const void* p = v.Rep()->index(v.Data(), i);
    if (runes) {
      uint32_t r;
      std::memcpy(&r, p, sizeof r);
      text::EncodeRune(out, static_cast<char32_t>(r));  // negative code points are invalid: U+FFFD
    } else {
      out.push_back(*static_cast<const char*>(p));
    }
  }
  return out;
}

// Whether `to`'s assign can fill its storage from a value held in `from` without failing and
// without breaking sharing the conversion must keep: slices and maps would be copied into new
// storage, pointers and functions need the same C++ target, channels the same C++ type.
bool copiesInto(const Rep* to, const Rep* from, const Type* t, int depth) {
  if (to == from) return true;
  if (!to->assign || depth > 16) return false;
  Kind k = t->Kind();
  if (IsBasic(k) || k == Kind::Interface) return true;
  switch (k) {
    case Kind::Pointer:
      return to->elem && from->elem && to->elem() == from->elem();
    case Kind::Func:
      return to->assign == from->assign;
    case Kind::Array:
      return to->elem && from->elem && copiesInto(to->elem(), from->elem(), t->Elem(), depth + 1);
    case Kind::Struct: {
      if (!to->fields || !from->fields) return false;
      auto ft = to->fields(), ff = from->fields();
      if (ft.size() != ff.size() || ft.size() != static_cast<size_t>(t->NumField())) return false;
      for (size_t i = 0; i < ft.size(); i++)
        if (!copiesInto(ft[i].rep(), ff[i].rep(), t->Field(static_cast<int>(i)).type, depth + 1))
          return false;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

Value Value::Convert(const dyn::Type* to) const {
  if (!IsValid()) KindPanic("Convert", *this);
  if (!to) cannotConvert(type_, to);
  if (to == type_) return *this;
  dyn::Kind a = type_->Kind(), b = to->Kind();
  if (b == dyn::Kind::Interface) {
    if (!type_->Implements(to)) cannotConvert(type_, to);
    Value out = Zero(to);
    out.rep_->assign(storageOf(out), *this);
    return out;
  }
  bool real = IsInteger(a) || IsFloat(a);
  if (real && (IsInteger(b) || IsFloat(b))) return convertReal(*this, to);
  if (IsComplex(a) && IsComplex(b)) return convertComplex(*this, to);
  if (IsInteger(a) && b == dyn::Kind::String) return stringOf(to, runeText(*this));
  if (a == dyn::Kind::String && isByteOrRuneSlice(to)) return sliceOfString(String(), to);
  if (isByteOrRuneSlice(type_) && b == dyn::Kind::String) return stringOf(to, textOfSlice(*this));

  bool sameStructure = type_->Underlying() == to->Underlying();
  bool unnamedPointers = a == dyn::Kind::Pointer && b == dyn::Kind::Pointer && !type_->IsNamed() &&
                         !to->IsNamed() && type_->Elem()->Underlying() == to->Elem()->Underlying();
  bool channelView = a == dyn::Kind::Chan && b == dyn::Kind::Chan &&
                     type_->ChanDir() == dyn::ChanDir::Both && type_->Elem() == to->Elem() &&
                     (!type_->IsNamed() || !to->IsNamed());
  if (!sameStructure && !unnamedPointers && !channelView) cannotConvert(type_, to);

  Value view = *this;
  view.type_ = to;
  view.addressable_ = false;
  const dyn::Rep* canonical = to->CanonicalRep();
  if (!canonical || canonical == rep_ || !copiesInto(canonical, rep_, to, 0)) return view;
  Value out = NewOf(canonical, to);
  canonical->assign(storageOf(out), view);
  return out;
}

}  // namespace dyn
