// == and hashing of comparable dynamic values: what a map key needs.
#include <cstring>
#include <functional>
#include <string>

#include "dyn/panic.h"
#include "dyn/value.h"

namespace dyn::detail {

namespace {
[[noreturn]] void unhashable(const Value& v) {
  Panic(RuntimeError("hash of unhashable type " + v.Type()->String()));
}

uint64_t mix(uint64_t h, uint64_t x) { return (h ^ x) * 0x100000001b3ull + (h >> 29); }

uint64_t floatBits(double f) {
  if (f == 0) return 0;  // +0 and -0 are equal keys
  uint64_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}
}  // namespace

bool KeysEqual(const Value& x, const Value& y) {
  Value a = x.Content(), b = y.Content();
  if (!a.IsValid() || !b.IsValid()) return !a.IsValid() && !b.IsValid();
  if (a.Type() != b.Type()) return false;
  switch (a.Kind()) {
    case Kind::Bool:
      return a.Bool() == b.Bool();
    case Kind::Int:
    case Kind::Int8:
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int64:
      return a.Int() == b.Int();
    case Kind::Uint:
    case Kind::Uint8:
    case Kind::Uint16:
    case Kind::Uint32:
    case Kind::Uint64:
    case Kind::Uintptr:
      return a.Uint() == b.Uint();
    case Kind::Float32:
    case Kind::Float64:
      return a.Float() == b.Float();
    case Kind::Complex64:
    case Kind::Complex128:
      return a.Complex() == b.Complex();
    case Kind::String:
      return a.String() == b.String();
    case Kind::Pointer:
    case Kind::Chan:
    case Kind::UnsafePointer:
      return a.Pointer() == b.Pointer();
    case Kind::Array:
      for (int64_t i = 0; i < a.Len(); i++)
        if (!KeysEqual(a.Index(i), b.Index(i))) return false;
      return true;
    case Kind::Struct:
      for (int i = 0; i < a.NumField(); i++)
        if (!KeysEqual(a.Field(i), b.Field(i))) return false;
      return true;
    default:
      unhashable(a);
  }
}

uint64_t HashKey(const Value& x) {
  Value v = x.Content();
  if (!v.IsValid()) return 0;
  uint64_t h = std::hash<const void*>()(v.Type());
  switch (v.Kind()) {
    case Kind::Bool:
      return mix(h, v.Bool());
    case Kind::Int:
    case Kind::Int8:
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int64:
      return mix(h, static_cast<uint64_t>(v.Int()));
    case Kind::Uint:
    case Kind::Uint8:
    case Kind::Uint16:
    case Kind::Uint32:
    case Kind::Uint64:
    case Kind::Uintptr:
      return mix(h, v.Uint());
    case Kind::Float32:
    case Kind::Float64:
      return mix(h, floatBits(v.Float()));
    case Kind::Complex64:
    case Kind::Complex128:
      return mix(mix(h, floatBits(v.Complex().real())), floatBits(v.Complex().imag()));
    case Kind::String:
      return mix(h, std::hash<std::string_view>()(v.String()));
    case Kind::Pointer:
    case Kind::Chan:
    case Kind::UnsafePointer:
      return mix(h, v.Pointer());
    case Kind::Array:
      for (int64_t i = 0; i < v.Len(); i++) h = mix(h, HashKey(v.Index(i)));
      return h;
    case Kind::Struct:
      for (int i = 0; i < v.NumField(); i++) h = mix(h, HashKey(v.Field(i)));
      return h;
    default:
      unhashable(v);
  }
}

}  // namespace dyn::detail
