// The basic kinds and their C++ types: one table, and the one way scalar storage is read.
//
// A value of a fixed-size scalar kind (bool, the integers, the floats and complex numbers) may be
// held by any C++ type of the kind's size and layout: int or a C++ enum over int, long or long
// long, char32_t or dyn::Int32, and so on. Its storage is read only by copying its bytes into the
// kind's load type (a bool, a fixed-width integer of the kind's width and signedness, float,
// double, std::complex), never through a pointer to another C++ type. Every algorithm that looks
// at scalars (the accessors of Value, equality, map keys, key order, canonical storage) visits
// the kind here instead of keeping a switch of its own.
#pragma once

#include <complex>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "dyn/kind.h"

namespace dyn {

struct Int32;
struct Uint32;
struct Uintptr;

namespace detail {

// One row of the table: Held is the C++ type of the kind's canonical storage (what Zero makes);
// Load is the type its storage is read as, void where the storage is no fixed-size scalar
// (strings and unsafe pointers are read through their rep).
template <Kind K, class H, class L = void>
struct BasicKind {
  static constexpr Kind kKind = K;
  using Held = H;
  using Load = L;
};
// What a visitor receives for a kind that is not basic.
using NotBasic = BasicKind<Kind::Invalid, void>;

template <class T>
inline constexpr bool kIsComplex = false;
template <class T>
inline constexpr bool kIsComplex<std::complex<T>> = true;

// Calls f with the row of basic kind k (NotBasic for any other kind).
template <class F>
decltype(auto) VisitBasicKind(Kind k, F&& f) {
  switch (k) {
    case Kind::Bool:
      return f(BasicKind<Kind::Bool, bool, bool>{});
    case Kind::Int:
      return f(BasicKind<Kind::Int, int, int32_t>{});
    case Kind::Int8:
      return f(BasicKind<Kind::Int8, signed char, int8_t>{});
    case Kind::Int16:
      return f(BasicKind<Kind::Int16, short, int16_t>{});
    case Kind::Int32:
      return f(BasicKind<Kind::Int32, Int32, int32_t>{});
    case Kind::Int64:
      return f(BasicKind<Kind::Int64, long, int64_t>{});
    case Kind::Uint:
      return f(BasicKind<Kind::Uint, unsigned, uint32_t>{});
    case Kind::Uint8:
      return f(BasicKind<Kind::Uint8, unsigned char, uint8_t>{});
    case Kind::Uint16:
      return f(BasicKind<Kind::Uint16, unsigned short, uint16_t>{});
    case Kind::Uint32:
      return f(BasicKind<Kind::Uint32, Uint32, uint32_t>{});
    case Kind::Uint64:
      return f(BasicKind<Kind::Uint64, unsigned long, uint64_t>{});
    case Kind::Uintptr:
      return f(BasicKind<Kind::Uintptr, Uintptr, uintptr_t>{});
    case Kind::Float32:
      return f(BasicKind<Kind::Float32, float, float>{});
    case Kind::Float64:
      return f(BasicKind<Kind::Float64, double, double>{});
    case Kind::Complex64:
      return f(BasicKind<Kind::Complex64, std::complex<float>, std::complex<float>>{});
    case Kind::Complex128:
      return f(BasicKind<Kind::Complex128, std::complex<double>, std::complex<double>>{});
    case Kind::String:
      return f(BasicKind<Kind::String, std::string>{});
    case Kind::UnsafePointer:
      return f(BasicKind<Kind::UnsafePointer, void*>{});
    default:
      return f(NotBasic{});
  }
}

// The scalar at `p` as a T, whatever C++ type of T's size and layout is stored there.
template <class T>
T LoadScalar(const void* p) {
  static_assert(std::is_trivially_copyable_v<T>);
  T x;
  std::memcpy(&x, p, sizeof x);
  return x;
}

// Calls f with the scalar at `p`, of kind k, loaded as the kind's load type; calls otherwise()
// for a kind without one. Both must return the same type.
template <class F, class G>
decltype(auto) VisitScalar(Kind k, const void* p, F&& f, G&& otherwise) {
  return VisitBasicKind(k, [&](auto row) -> decltype(auto) {
    using L = typename decltype(row)::Load;
    if constexpr (std::is_void_v<L>) {
      return otherwise();
    } else {
      return f(LoadScalar<L>(p));
    }
  });
}

}  // namespace detail
}  // namespace dyn
