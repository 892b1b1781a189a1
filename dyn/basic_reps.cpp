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
#define DYN_DETAIL_SCALAR_REP(T, K) template struct ScalarRep<T, Kind::K>;
DYN_DETAIL_SCALAR_ROWS(DYN_DETAIL_SCALAR_REP)
#undef DYN_DETAIL_SCALAR_REP
template struct ScalarRep<std::complex<float>, Kind::Complex64>;
template struct ScalarRep<std::complex<double>, Kind::Complex128>;

constinit const Rep kStringRep = makeStringRep();
constinit const Rep kStringViewRep = makeStringViewRep();
constinit const Rep kEmptyInterfaceRep = InterfaceRep<&emptyInterfaceType>::make();
constinit const Rep kErrorInterfaceRep = InterfaceRep<&errorInterfaceType>::make();

}  // namespace dyn::detail
