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
#include <string>
#include <type_traits>

#include "dyn/internal/mapping.h"
#include "dyn/internal/std_function.h"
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

// Patterns, whose type is in dyn/regexp.h (and a std::regex, which is none); the types whose rows
// are in headers of their own are in mapping_user.h.
template <class T>
constexpr bool kPatternType = CppName<T>::kWritten.view().starts_with("std::basic_regex<") ||
                              CppName<T>::kFull.starts_with("dyn::Regexp");
// Types that are to blame as a whole, whatever their template arguments: the error names the
// header that maps them.
template <class T>
constexpr bool kBlamedWhole = kRowInHeader<T> || kPatternType<T>;

template <class T>
struct Culprit;
template <class T>
struct Itself {
  using type = T;
};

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
struct Culprit<C<A...>>
    : std::conditional_t<kBlamedWhole<C<A...>>, Itself<C<A...>>, FirstCulprit<C<A...>, A...>> {};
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

namespace dyn::detail {

// The compile-time check that values of T can be viewed, written where a value is first viewed
// (Value::Borrow, the assertion templates) so that the compiler reports it close to the call.
// The error names the innermost part of T to blame in its note and says what to write for it:
// the header that maps it, the registration it lacks, or why it is not held as itself. It never
// advises an operator== to a class that has one, or to a standard type.
template <class T>
constexpr bool RequireDynamicType() {
  using C = CulpritOf<T>;
  if constexpr (HasDynamicType<C>) {
    static_assert(dyn::HeldAsItself<C>,
                  "dyn: this C++ type is converted, not held as itself, so it cannot be part of "
                  "another value (the note below names it); use std::string for texts");
  } else if constexpr (kChronoType<C>) {
    static_assert(dyn::HasDynamicType<C>,
                  "dyn: a std::chrono duration or time point is a value where dyn/chrono.h is "
                  "included (the note below names the type): #include \"dyn/chrono.h\"");
  } else if constexpr (kComplexType<C>) {
    static_assert(dyn::HasDynamicType<C>,
                  "dyn: a std::complex is a value where dyn/complex.h is included (the note "
                  "below names the type): #include \"dyn/complex.h\"");
  } else if constexpr (kJSONDocumentType<C>) {
    static_assert(dyn::HasDynamicType<C>,
                  "dyn: a nlohmann::json document is a value where dyn/nlohmann_json.h is "
                  "included (the note below names the type): #include \"dyn/nlohmann_json.h\"");
  } else if constexpr (kPatternType<C>) {
    static_assert(dyn::HasDynamicType<C>,
                  "dyn: patterns are dyn::Regexp values (the note below names the type): "
                  "#include \"dyn/regexp.h\" and pass a dyn::Regexp or the pattern's text");
  } else if constexpr (HasAccessors<C>) {
    static_assert(dyn::HasDynamicType<C>,
                  "dyn: a DYN_GET of this class's DYN_CLASS cannot read a const object of it (the "
                  "note below names the class): name a public field (&T::f), a const member "
                  "function (&T::f) or a lambda taking const T&");
  } else if constexpr (CppName<C>::kStandard) {
    static_assert(dyn::HasDynamicType<C>,
                  "dyn: this standard library type has no dynamic type (the note below names "
                  "it): compare what it holds, or a type of docs/types.md made from it");
  } else if constexpr (EqualityComparable<C>) {
    static_assert(dyn::HasDynamicType<C>,
                  "dyn: this C++ type has no dynamic type (the note below names it): register "
                  "it with DYN_CLASS(Type, \"package\", DYN_GET(Field, accessor)...) at file "
                  "scope, after #include \"dyn/register.h\"");
  } else {
    static_assert(dyn::HasDynamicType<C>,
                  "dyn: this C++ type has no dynamic type (the note below names it): give it an "
                  "operator== (and an operator<< to print it), or register it with "
                  "DYN_STRUCT(Type, \"package\", fields...) in the namespace that declares it "
                  "or DYN_CLASS(Type, \"package\", DYN_GET(Field, accessor)...) at file scope");
  }
  return HasDynamicType<C> && HeldAsItself<C>;
}

}  // namespace dyn::detail
