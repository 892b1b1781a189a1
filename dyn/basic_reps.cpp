// The reps of the table's fixed rows: the scalars (complex numbers included), std::string and
// std::string_view, interface {} and error. mapping.h only declares them, so each is made here
// once instead of in every file that forms such a value.
#include <complex>
#include <cstdint>
#include <string>
#include <string_view>

#include "dyn/complex.h"
#include "dyn/value.h"

namespace dyn::detail {

namespace {

template <class T, Kind K>
constexpr Rep makeScalarRep() {
  Rep r = BaseRep<T>(&basicTypeOf<K>);
  r.pointer = &pointerRepOf<T>;
  if constexpr (kCanonical<T>) r.slice = &basicSliceRep<T>;
  r.assign = [](void* at, const Value& from) { AssignBytes(at, from, sizeof(T)); };
  if constexpr (K == Kind::UnsafePointer) {
    r.address = [](const void* p) -> const void* { return *static_cast<void* const*>(p); };
  }
  return r;
}

constexpr Rep makeStringRep() {
  Rep r = BaseRep<std::string>(&basicTypeOf<Kind::String>);
  r.cppName = "std::string";
  r.pointer = &pointerRepOf<std::string>;
  r.slice = &basicSliceRep<std::string>;
  r.assign = [](void* at, const Value& from) {
    *static_cast<std::string*>(at) = std::string(from.String());
  };
  r.text = [](const void* p) { return std::string_view(*static_cast<const std::string*>(p)); };
  r.len = [](const void* p) {
    return static_cast<int64_t>(static_cast<const std::string*>(p)->size());
  };
  return r;
}

constexpr Rep makeStringViewRep() {
  Rep r = BaseRep<std::string_view>(&basicTypeOf<Kind::String>);
  r.cppName = "std::string_view";
  r.text = [](const void* p) { return *static_cast<const std::string_view*>(p); };
  r.len = [](const void* p) {
    return static_cast<int64_t>(static_cast<const std::string_view*>(p)->size());
  };
  return r;
}

const Type* emptyInterfaceType() { return types::EmptyInterface(); }
const Type* errorInterfaceType() { return types::ErrorInterface(); }

}  // namespace

template <class T, Kind K>
constinit const Rep ScalarRep<T, K>::value = makeScalarRep<T, K>();

// One for each scalar row of mapping.h and complex.h.
template struct ScalarRep<bool, Kind::Bool>;
template struct ScalarRep<int, Kind::Int>;
template struct ScalarRep<signed char, Kind::Int8>;
template struct ScalarRep<short, Kind::Int16>;
template struct ScalarRep<Int32, Kind::Int32>;
template struct ScalarRep<char32_t, Kind::Int32>;
template struct ScalarRep<long, Kind::Int64>;
template struct ScalarRep<long long, Kind::Int64>;
template struct ScalarRep<unsigned, Kind::Uint>;
template struct ScalarRep<char, Kind::Uint8>;
template struct ScalarRep<unsigned char, Kind::Uint8>;
template struct ScalarRep<char8_t, Kind::Uint8>;
template struct ScalarRep<std::byte, Kind::Uint8>;
template struct ScalarRep<unsigned short, Kind::Uint16>;
template struct ScalarRep<char16_t, Kind::Uint16>;
template struct ScalarRep<Uint32, Kind::Uint32>;
template struct ScalarRep<unsigned long, Kind::Uint64>;
template struct ScalarRep<unsigned long long, Kind::Uint64>;
template struct ScalarRep<Uintptr, Kind::Uintptr>;
template struct ScalarRep<float, Kind::Float32>;
template struct ScalarRep<double, Kind::Float64>;
template struct ScalarRep<std::complex<float>, Kind::Complex64>;
template struct ScalarRep<std::complex<double>, Kind::Complex128>;
template struct ScalarRep<void*, Kind::UnsafePointer>;
template struct ScalarRep<const void*, Kind::UnsafePointer>;

constinit const Rep kStringRep = makeStringRep();
constinit const Rep kStringViewRep = makeStringViewRep();
constinit const Rep kEmptyInterfaceRep = InterfaceRep<&emptyInterfaceType>::make();
constinit const Rep kErrorInterfaceRep = InterfaceRep<&errorInterfaceType>::make();

}  // namespace dyn::detail
