// == and hashing of comparable dynamic values: what a map key needs.
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>

#include "dyn/internal/scalar.h"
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

template <class L>
uint64_t hashScalar(uint64_t h, L x) {
  if constexpr (std::is_floating_point_v<L>) {
    return mix(h, floatBits(x));
  } else if constexpr (kIsComplex<L>) {
    return mix(mix(h, floatBits(x.real())), floatBits(x.imag()));
  } else {
    return mix(h, static_cast<uint64_t>(x));
  }
}
}  // namespace

bool KeysEqual(const Value& x, const Value& y) {
  Value a = x.Content(), b = y.Content();
  if (!a.IsValid() || !b.IsValid()) return !a.IsValid() && !b.IsValid();
  if (a.Type() != b.Type()) return false;
  return VisitScalar(
      a.Kind(), a.Data(), [&](auto s) { return s == LoadScalar<decltype(s)>(b.Data()); },
      [&] {
        switch (a.Kind()) {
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
      });
}

uint64_t HashKey(const Value& x) {
  Value v = x.Content();
  if (!v.IsValid()) return 0;
  uint64_t h = std::hash<const void*>()(v.Type());
  return VisitScalar(
      v.Kind(), v.Data(), [h](auto s) { return hashScalar(h, s); },
      [&] {
        switch (v.Kind()) {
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
      });
}

}  // namespace dyn::detail
