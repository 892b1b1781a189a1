// The C++-to-dynamic-type table: which C++ types convert to Value, with which dynamic type and in
// which storage (Rep). See the table in the library's README section of DESIGN; in short:
//
//   bool, int, unsigned, int8_t, short, long, ... -> bool, int, uint, int8, int16, int64, ...
//   char, unsigned char, char8_t, std::byte -> uint8; char16_t -> uint16; char32_t -> int32
//   dyn::Int32, dyn::Uint32, dyn::Uintptr -> int32, uint32, uintptr
//   float, double -> float32, float64
//   std::string, std::string_view, const char*, literals -> string (a null char* -> absent)
//   T* -> *T, void* -> unsafe.Pointer
//   std::vector<T>, dyn::Slice<T> -> []T; std::array<T, N>, T[N] -> [N]T
//   std::map, std::unordered_map, dyn::Map -> map[K]V
//   dyn::Func, std::function, function pointers, lambdas -> func(A...) R
//   dyn::Value -> interface {} as an element type; dyn::Error -> error
//   registered types (register.h; DYN_CLASS by accessors) -> their named or unnamed types
//   dyn::Duration, dyn::Time -> time.Duration, time.Time (time.h)
//   std::unique_ptr<T>, std::shared_ptr<T>, std::weak_ptr<T> -> *T, T of any class;
//     std::optional<T> -> its content or absent;
//     std::pair, std::tuple -> struct { first A; second B }, struct { _0 A; ... };
//     std::span<T>, std::initializer_list<T> -> []T (mapping_std.h)
//   std::deque, std::list, std::set, std::multiset, std::unordered_set, ... -> []T;
//     std::variant -> the alternative it holds (mapping_std_shapes.h)
//   enums and classes with operator== that are not registered, standard classes with operator==
//     and operator<< -> named types after their C++ names (mapping_user.h)
//
// These rows need no header beyond the C++ type's own: they know the types whose standard headers
// are costly (<memory>, <optional>, <deque>, <list>, <set>, <variant>) by their shape, so the
// table includes none of those. docs/types.md gives every row with how it compares and prints.
//
// Rows whose C++ types come with costly standard headers are in headers of their own, which the
// files that use those types include (each says why):
//
//   std::complex<float/double> -> complex64, complex128 (dyn/complex.h)
//   std::chrono::duration, std::chrono::system_clock::time_point -> time.Duration, time.Time
//     (dyn/chrono.h)
//   dyn::Chan<T>, dyn::RecvChan<T>, dyn::SendChan<T> -> chan T, <-chan T, chan<- T (dyn/chan.h)
//   nlohmann::json -> the JSON model of json_document.h (dyn/nlohmann_json.h)
//
// The table itself, in every file that forms a dynamic value, stays with the standard headers
// that the assertions' signatures need anyway.
//
// `int` is the type of integer literals and is held in a C++ int (32 bits): converting to int
// truncates to 32 bits. Anything not in the table is a compile error naming the innermost C++ type
// without a row (unmapped.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "dyn/containers.h"
#include "dyn/internal/rep.h"
#include "dyn/type.h"
#include "dyn/value.h"

namespace dyn {

// Strong scalar types for the kinds C++ cannot tell apart from int and unsigned.
struct Int32 {
  int32_t v = 0;
  constexpr Int32() = default;
  constexpr Int32(int32_t x) : v(x) {}  // NOLINT
  constexpr operator int32_t() const { return v; }
};
struct Uint32 {
  uint32_t v = 0;
  constexpr Uint32() = default;
  constexpr Uint32(uint32_t x) : v(x) {}  // NOLINT
  constexpr operator uint32_t() const { return v; }
};
struct Uintptr {
  uintptr_t v = 0;
  constexpr Uintptr() = default;
  constexpr Uintptr(uintptr_t x) : v(x) {}  // NOLINT
  constexpr operator uintptr_t() const { return v; }
};

[[noreturn]] void RuntimePanic(const char* message);

namespace detail {

// ---------------------------------------------------------------------------------------------
// Generic storage operations. A C array is handled as the std::array of the same layout.
template <class T>
struct StorageOf {
  using type = T;
};
template <class E, size_t N>
struct StorageOf<E[N]> {
  using type = std::array<typename StorageOf<E>::type, N>;
};
template <class T>
using Storage = typename StorageOf<T>::type;

template <class T>
void constructOf(void* at) {
  new (at) Storage<T>();
}
template <class T>
void copyOf(void* at, const void* from) {
  new (at) Storage<T>(*static_cast<const Storage<T>*>(from));
}
template <class T>
void destroyOf(void* at) {
  using S = Storage<T>;
  static_cast<S*>(at)->~S();
}
template <class T>
const char* cppNameOf() {
  return typeid(T).name();
}
[[noreturn]] void AssignPanic(const Value& from, const char* target);
void AssignBytes(void* at, const Value& from, size_t size);

template <class T>
struct PointerRep;
template <class T>
const Rep* pointerRepOf();
template <class T>
const Rep* sliceRepOf();  // the rep of dyn::Slice<T> (mapping_sequences.h)
// The same for the canonical scalars, std::string and dyn::Value, instantiated once
// (slice_reps.cpp) instead of in every file that maps a scalar.
template <class T>
const Rep* basicSliceRep();

// Key and value types whose C++ == is exactly deep equality (NaN unequal, +0 == -0 for floats).
// Sequences of them are searched in compiled code (native_search.cpp instantiates the search for
// each of them).
template <class T>
constexpr bool kNativeComparable = std::is_arithmetic_v<T> || std::is_same_v<T, std::string>;

template <class T>
constexpr bool kTrivial = std::is_trivially_copyable_v<T>&& std::is_trivially_destructible_v<T>;

// Whether a T can be copied: std::is_copy_constructible, which standard containers declare
// whatever their elements, refined by the elements of a container. A value of a type that cannot
// be copied (a std::unique_ptr, a container of them) is copied into its type's canonical storage.
// A range whose elements are of its own type (a JSON document, a path) is judged by itself alone.
template <class T>
constexpr bool kCopyable = std::is_copy_constructible_v<T>;
template <class T>
concept RangeOfOthers = requires(const T& c) {
  typename T::value_type;
  c.begin();
}
&&!std::is_same_v<std::remove_const_t<typename T::value_type>, T>;
template <RangeOfOthers T>
constexpr bool kCopyable<T> =
    std::is_copy_constructible_v<T>&& kCopyable<std::remove_const_t<typename T::value_type>>;

// Views of elements held elsewhere (std::span, std::initializer_list: mapping_std.h). The platform
// never makes or copies one: a view of its own would view nothing, a copy the same elements, which
// may not outlive it. Their dynamic types are made and copied in other storage (a dyn::Slice).
template <class T>
constexpr bool kView = false;

// The zero value and the copy of a T, null where T has no default constructor or no copy.
template <class T>
constexpr void (*constructorOf())(void*) {
  if constexpr (std::is_default_constructible_v<Storage<T>> && !kView<T>) {
    return &constructOf<T>;
  } else {
    return nullptr;
  }
}
template <class T>
constexpr void (*copierOf())(void*, const void*) {
  if constexpr (kCopyable<Storage<T>> && !kView<T>) {
    return &copyOf<T>;
  } else {
    return nullptr;
  }
}

// The base of every rep: lifecycle of T, everything else null.
template <class T>
constexpr Rep BaseRep(const Type* (*type)()) {
  return Rep{.type = type,
             .cppName = "",
             .size = sizeof(T),
             .align = alignof(T),
             .trivial = kTrivial<T>,
             .construct = constructorOf<T>(),
             .copy = copierOf<T>(),
             .destroy = &destroyOf<T>,
             .assign = nullptr,
             .elem = nullptr,
             .key = nullptr,
             .pointer = nullptr,
             .slice = nullptr,
             .fields = nullptr,
             .len = nullptr,
             .cap = nullptr,
             .index = nullptr,
             .text = nullptr,
             .isNil = nullptr,
             .address = nullptr,
             .setAddress = nullptr,
             .makeSlice = nullptr,
             .makeMap = nullptr,
             .forEach = nullptr,
             .find = nullptr,
             .insert = nullptr,
             .orderedKeys = false,
             .call = nullptr,
             .send = nullptr,
             .recv = nullptr,
             .nativeEqual = nullptr,
             .nativeContains = nullptr,
             .gather = nullptr,
             .unordered = false,
             .held = nullptr};
}

// ---------------------------------------------------------------------------------------------
// The mapping table. Mapping<T> for a mapped T has:
//   kMapped = true
//   Stored: the C++ type that holds the value (T itself, or what T converts to)
//   static const Rep* rep(): the rep of Stored
//   static Stored convert(const T&) when Stored is not T
// A borrowable mapping (Stored == T) lets Value::Borrow view the object in place. A mapping may
// also have static bool absent(const T&): the C++ values for which it holds are the absent value;
// and kModel, with Stored = Value: convert(const T&) gives the value of a dynamic model of T (a
// JSON document's), which is the value itself at the top level and an interface {} elsewhere.
//
// The rows for C++ types that no specialization here names come from two hooks, both found by
// argument-dependent lookup where Mapping<T> is first instantiated, never by specializing Mapping:
//
//   - a feature header's row (dyn/chrono.h, dyn/complex.h, dyn/chan.h, dyn/regexp.h,
//     dyn/nlohmann_json.h): an overload `M dynRow(RowKey<T>)` declared in namespace dyn::detail,
//     where M is the mapping. RowKey, a class of dyn::detail, makes that namespace associated with
//     every call, so the lookup finds rows for std types too, whose own namespace the package must
//     not add to. The overloads are declared, never defined: only their result type is used.
//   - a user's registration (register.h): the functions its macros define in the type's namespace
//     (FallbackMapping, mapping_registered.h).
//
// The rule for a feature header: it declares a dynRow overload for the types it maps, and
// specializes no template of the table. A file includes the header before its first use of those
// types as values. Without it a std::chrono, std::complex, channel, pattern or nlohmann::json
// value fails to compile, with an error that names the header (unmapped.h), so the files of a
// program that compile map each of those types alike (a document, which has an == and a << of its
// own, is not taken for a class known by them).
template <class T>
struct FallbackMapping;  // registered types and function objects (register.h)

template <class T>
concept HasFeatureRow = requires {
  dynRow(RowKey<T>{});
};
template <class T>
struct UnlistedMapping : FallbackMapping<T> {};
template <HasFeatureRow T>
struct UnlistedMapping<T> : decltype(dynRow(RowKey<T>{})) {};

template <class T, class Enable>
struct Mapping : UnlistedMapping<T> {};

template <class T>
concept Mapped = requires {
  Mapping<std::remove_cvref_t<T>>::kMapped;
};

template <class T>
const Rep* RepOf() {
  return Mapping<std::remove_cvref_t<T>>::rep();
}

// Elements are viewed in place, so an element type must be held as itself.
template <class T>
concept InPlace = Mapped<T> && std::is_same_v<typename Mapping<T>::Stored, T>;

// The C++ storage the platform itself uses for the values of a dynamic type: every C++ type of one
// dynamic type has the same canonical form (long long and long are both int64, held as long;
// std::vector<E> and dyn::Slice<E> are both []E, held as dyn::Slice). The reps offer their type the
// rep of this form, so the storage of a type does not depend on which C++ type made it first.
template <class T>
struct CanonicalOf {
  using type = T;
};
template <class T>
using Canonical = typename CanonicalOf<T>::type;
template <class T>
constexpr bool kCanonical = std::is_same_v<T, Canonical<T>>;
template <class U>
struct CanonicalIs {
  using type = U;
};
template <>
struct CanonicalOf<long long> : CanonicalIs<long> {};
template <>
struct CanonicalOf<unsigned long long> : CanonicalIs<unsigned long> {};
template <>
struct CanonicalOf<char> : CanonicalIs<unsigned char> {};
template <>
struct CanonicalOf<char8_t> : CanonicalIs<unsigned char> {};
template <>
struct CanonicalOf<std::byte> : CanonicalIs<unsigned char> {};
template <>
struct CanonicalOf<char16_t> : CanonicalIs<unsigned short> {};
template <>
struct CanonicalOf<char32_t> : CanonicalIs<Int32> {};
template <>
struct CanonicalOf<const void*> : CanonicalIs<void*> {};
template <>
struct CanonicalOf<void*> : CanonicalIs<void*> {};

// Scalars ------------------------------------------------------------------------------------
const Type* BasicType(Kind k);  // type.cpp

template <Kind K>
const Type* basicTypeOf() {
  return BasicType(K);
}

// The rep of a scalar row. The rows are a fixed set, so their reps (with the reps of pointers to
// them that they name) are made once, in compiled code, for every row (basic_reps.cpp), rather
// than in every file that forms a scalar value.
template <class T, Kind K>
struct ScalarRep {
  static const Rep value;
};

// The mapping of a C++ type held as itself, by the constant rep that describes it.
template <class T, const Rep* R>
struct InPlaceMapping {
  static constexpr bool kMapped = true;
  using Stored = T;
  static const Rep* rep() { return R; }
};

template <class T, Kind K>
struct ScalarMapping : InPlaceMapping<T, &ScalarRep<T, K>::value> {};

// The scalar rows, C++ type and kind (complex.h adds the complex ones): the kind of each, and the
// declaration that its rep is made in basic_reps.cpp, which makes one for each of this list. One
// partial specialization maps them all, so a file instantiates the mappings of the rows it uses
// only.
// clang-format off
#define DYN_DETAIL_SCALAR_ROWS(row)                                                   \
  row(bool, Bool) row(int, Int) row(signed char, Int8) row(short, Int16)             \
  row(Int32, Int32) row(char32_t, Int32) row(long, Int64) row(long long, Int64)      \
  row(unsigned, Uint) row(char, Uint8) row(unsigned char, Uint8) row(char8_t, Uint8) \
  row(std::byte, Uint8) row(unsigned short, Uint16) row(char16_t, Uint16)            \
  row(Uint32, Uint32) row(unsigned long, Uint64) row(unsigned long long, Uint64)     \
  row(Uintptr, Uintptr) row(float, Float32) row(double, Float64)                     \
  row(void*, UnsafePointer) row(const void*, UnsafePointer)
// clang-format on
template <class T>
inline constexpr Kind kScalarKind = Kind::Invalid;
#define DYN_DETAIL_SCALAR_KIND(T, K)            \
  extern template struct ScalarRep<T, Kind::K>; \
  template <>                                   \
  inline constexpr Kind kScalarKind<T> = Kind::K;
DYN_DETAIL_SCALAR_ROWS(DYN_DETAIL_SCALAR_KIND)
#undef DYN_DETAIL_SCALAR_KIND
template <class T>
requires(kScalarKind<T> != Kind::Invalid) struct Mapping<T> : ScalarMapping<T, kScalarKind<T>> {
};

// Strings ------------------------------------------------------------------------------------
// std::string, and a view of text owned elsewhere, which only a borrowing Value ever holds. Made
// once (basic_reps.cpp), as the scalars' are.
extern const Rep kStringRep;
extern const Rep kStringViewRep;

template <>
struct Mapping<std::string> {
  static constexpr bool kMapped = true;
  using Stored = std::string;
  static const Rep* rep() { return &kStringRep; }
};
// Texts that are not std::string are copied into one; Borrow views them instead.
struct TextMapping {
  static constexpr bool kMapped = true;
  static constexpr bool kTextView = true;
  using Stored = std::string;
  static const Rep* rep() { return &kStringRep; }
};
template <>
struct Mapping<std::string_view> : TextMapping {
  static std::string convert(std::string_view s) { return std::string(s); }
  static std::string_view view(std::string_view s) { return s; }
};
// A null C string is no text at all: as a value of its own it is the absent value (absent()).
// Only as an element of a []string, which cannot hold nil, does it become "".
template <>
struct Mapping<const char*> : TextMapping {
  static bool absent(const char* s) { return s == nullptr; }
  static std::string convert(const char* s) { return s ? std::string(s) : std::string(); }
  static std::string_view view(const char* s) {
    return s ? std::string_view(s) : std::string_view();
  }
};
template <>
struct Mapping<char*> : Mapping<const char*> {};
template <size_t N>
struct Mapping<char[N]> : TextMapping {
  static std::string convert(const char (&s)[N]) { return std::string(view(s)); }
  static std::string_view view(const char (&s)[N]) { return std::string_view(s, strnlen(s, N)); }
};

}  // namespace detail
}  // namespace dyn

#include "dyn/internal/mapping_composite.h"
