// The compile-time check that a C++ type converts to dyn::Value, and the part to blame when it does
// not. A std::map<std::string, std::vector<geo::Point>> has no dynamic type because geo::Point has
// none: the check names geo::Point, the innermost part without one, not the map. The checks are
// written so that a compiler's note about a failed one reads as its reason:
//
//   error: static assertion failed: dyn: this C++ type has no dynamic type ...
//   note: 'dyn::HasDynamicType<geo::Point>' evaluates to false
//
// Included by value_templates.h.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>

#include "dyn/internal/mapping.h"
#include "dyn/internal/type_name.h"

namespace dyn {

// Whether values of the C++ type T convert to dyn::Value (the table of mapping.h).
template <class T>
inline constexpr bool HasDynamicType = detail::Mapped<T>;
// Whether a T is held as itself, so that it can be an element, key, field or content of another
// value. Texts other than std::string and the sequences the table copies are converted instead.
template <class T>
inline constexpr bool HeldAsItself = detail::InPlace<std::remove_cvref_t<T>>;

namespace detail {

// Template arguments that serve a container (allocators, orders, hashes, traits, deleters): never
// the part to blame. std::default_delete is known by its name, which leaves <memory> out.
template <class T>
constexpr bool kHelper = CppName<T>::kFull.starts_with("std::default_delete<");
template <class T>
constexpr bool kHelper<std::allocator<T>> = true;
template <class T>
constexpr bool kHelper<std::less<T>> = true;
template <class T>
constexpr bool kHelper<std::greater<T>> = true;
template <class T>
constexpr bool kHelper<std::equal_to<T>> = true;
template <class T>
constexpr bool kHelper<std::hash<T>> = true;
template <class T>
constexpr bool kHelper<std::char_traits<T>> = true;

template <class T>
struct Culprit;

// The first of Parts that is neither a helper nor held as itself, or Whole when every part is.
template <class Whole, class... Parts>
struct FirstCulprit {
  using type = Whole;
};
template <class Whole, class First, class... Rest>
struct FirstCulprit<Whole, First, Rest...> {
  using P = std::remove_cvref_t<First>;
  using type = typename std::conditional_t<std::is_void_v<P> || kHelper<P> || InPlace<P>,
                                           FirstCulprit<Whole, Rest...>, Culprit<P>>::type;
};

// The innermost part of T to blame for T having no dynamic type (T itself when no part is).
template <class T>
struct Culprit {
  using type = T;
};
template <class T>
struct Culprit<const T> : FirstCulprit<const T, T> {};
template <class T>
struct Culprit<T*> : FirstCulprit<T*, T> {};
template <class T, size_t N>
struct Culprit<T[N]> : FirstCulprit<T[N], T> {};
template <template <class...> class C, class... A>
struct Culprit<C<A...>> : FirstCulprit<C<A...>, A...> {};
template <class T, size_t N>
struct Culprit<std::array<T, N>> : FirstCulprit<std::array<T, N>, T> {};
template <class R, class... A>
struct Culprit<R(A...)> : FirstCulprit<R(A...), R, A...> {};
template <class R, class... A>
struct Culprit<R (*)(A...)> : FirstCulprit<R (*)(A...), R, A...> {};
template <class T>
requires(FunctionObject<T> && !Mapped<T>) struct Culprit<T>
    : Culprit<typename MemberTraits<decltype(&T::operator())>::Sig> {
};

template <class T>
using CulpritOf = typename Culprit<std::remove_cvref_t<T>>::type;

}  // namespace detail
}  // namespace dyn

// The texts of the two checks, for the static_asserts written where a value is first viewed
// (Value::Borrow, the assertion templates), so that the compiler reports them close to the call:
//
//   using C = dyn::detail::CulpritOf<T>;
//   if constexpr (!dyn::HasDynamicType<C>) {
//     static_assert(dyn::HasDynamicType<C>, DYN_DETAIL_NO_DYNAMIC_TYPE);
//   } else {
//     static_assert(dyn::HeldAsItself<C>, DYN_DETAIL_NOT_HELD_AS_ITSELF);
//   }
#define DYN_DETAIL_NO_DYNAMIC_TYPE                                                                \
  "dyn: this C++ type has no dynamic type (the note below names it): give it an operator== (and " \
  "an operator<< to print it), or register it with DYN_STRUCT(Type, \"package\", fields...) "     \
  "written in the namespace that declares it"
#define DYN_DETAIL_NOT_HELD_AS_ITSELF                                                           \
  "dyn: this C++ type is converted, not held as itself, so it cannot be part of another value " \
  "(the note below names it); use std::string for texts"
