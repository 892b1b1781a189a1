// Kinds: the categories of dynamic types. A type's kind decides which Value operations apply.
#pragma once

#include <cstdint>
#include <string_view>

namespace dyn {

enum class Kind : uint8_t {
  Invalid,
  Bool,
  Int,
  Int8,
  Int16,
  Int32,
  Int64,
  Uint,
  Uint8,
  Uint16,
  Uint32,
  Uint64,
  Uintptr,
  Float32,
  Float64,
  Complex64,
  Complex128,
  Array,
  Chan,
  Func,
  Interface,
  Map,
  Pointer,
  Slice,
  String,
  Struct,
  UnsafePointer,
};

// The kind's name in the type notation ("int", "float64", "slice", "ptr", ...).
std::string_view KindName(Kind k);

constexpr bool IsSignedInteger(Kind k) { return k >= Kind::Int && k <= Kind::Int64; }
constexpr bool IsUnsignedInteger(Kind k) { return k >= Kind::Uint && k <= Kind::Uintptr; }
constexpr bool IsInteger(Kind k) { return IsSignedInteger(k) || IsUnsignedInteger(k); }
constexpr bool IsFloat(Kind k) { return k == Kind::Float32 || k == Kind::Float64; }
constexpr bool IsComplex(Kind k) { return k == Kind::Complex64 || k == Kind::Complex128; }
constexpr bool IsNumeric(Kind k) { return IsInteger(k) || IsFloat(k) || IsComplex(k); }
constexpr bool IsBasic(Kind k) {
  return (k >= Kind::Bool && k <= Kind::Complex128) || k == Kind::String ||
         k == Kind::UnsafePointer;
}
// Kinds whose values may hold the nil reference.
constexpr bool IsNillable(Kind k) {
  return k == Kind::Chan || k == Kind::Func || k == Kind::Interface || k == Kind::Map ||
         k == Kind::Pointer || k == Kind::Slice;
}

// The families of scalar kinds that algorithms treat alike; every other kind is Composite (arrays,
// chans, funcs, interfaces, maps, pointers, slices, structs, unsafe pointers) or Invalid.
enum class KindFamily : uint8_t {
  Invalid,
  Bool,
  Signed,
  Unsigned,
  Float,
  Complex,
  String,
  Composite
};

constexpr KindFamily FamilyOf(Kind k) {
  if (k == Kind::Invalid) return KindFamily::Invalid;
  if (k == Kind::Bool) return KindFamily::Bool;
  if (IsSignedInteger(k)) return KindFamily::Signed;
  if (IsUnsignedInteger(k)) return KindFamily::Unsigned;
  if (IsFloat(k)) return KindFamily::Float;
  if (IsComplex(k)) return KindFamily::Complex;
  if (k == Kind::String) return KindFamily::String;
  return KindFamily::Composite;
}

}  // namespace dyn
