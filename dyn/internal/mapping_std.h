// The rows of the mapping table for the standard library's value types beyond std::vector,
// std::array, std::map and std::unordered_map. The node-based containers and std::variant are in
// mapping_std_shapes.h.
//
//   std::unique_ptr<T>, std::shared_ptr<T>, -> *T, nil when empty (a std::weak_ptr once
//   std::weak_ptr<T>                           expired): Nil and NotNil hold as for a T*, and
//                                              equality, the dump and %v see the target (a T
//                                              without a row compares by address). An owning
//                                              copy of a std::unique_ptr (an error value, an
//                                              interface slot) is the raw T*; a std::shared_ptr
//                                              or std::weak_ptr is copied and keeps its target.
//   std::optional<T>                        -> like a dyn::Value: the value itself, and as an
//                                              element, field or content type interface {}. A
//                                              full optional is its content and an empty one the
//                                              absent value, so Equal(optional{5}, optional{5})
//                                              holds, Nil holds for an empty one, failure texts
//                                              print the content, and an element that holds
//                                              nothing shows as interface {} holding nil.
//   std::pair<A, B>                         -> struct { first A; second B }
//   std::tuple<A, B, ...>                   -> struct { _0 A; _1 B; ... }; both unnamed structs,
//                                              printed and dumped as structs; members that are
//                                              converted (texts other than std::string) make the
//                                              whole pair or tuple converted.
//   std::deque<T>                           -> []T, read in place (mapping_std_shapes.h)
//   std::span<T>, std::initializer_list<T>  -> []T, read in place; a view, so an owning copy of
//                                              one is a dyn::Slice holding copies of the elements.
//                                              An initializer_list can be passed when it is held
//                                              in a variable: a braced list at the call has no
//                                              type the assertion templates can deduce.
//
// Smart pointers and std::optional are known by their shape (members, nested types and a name in
// namespace std: type_name.h), as the containers of mapping_std_shapes.h are, so this header
// includes neither <memory> nor <optional>: every file that forms a dynamic value includes it,
// and a file that passes a std::optional has included <optional> already.
//
// A function that returns a std::pair or std::tuple still has two or more results (func() (A, B)):
// mapping_composite.h.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "dyn/internal/mapping_composite.h"
#include "dyn/internal/type_name.h"

namespace dyn {
namespace detail {

// Smart pointers -------------------------------------------------------------------------------
template <class P>
struct SmartPointerRep {
  using T = std::remove_const_t<typename P::element_type>;
  static const P& self(const void* p) { return *static_cast<const P*>(p); }
  static const Type* type() { return PointerRep<T>::type(); }
  static constexpr Rep make() {
    Rep r = BaseRep<P>(&type);
    r.cppName = "std smart pointer";
    r.pointer = &pointerRepOf<P>;
    r.elem = &PointerRep<T>::elemRep;
    r.isNil = [](const void* p) { return !self(p); };
    r.address = [](const void* p) -> const void* { return self(p).get(); };
    if constexpr (std::is_copy_assignable_v<P>) {
      r.assign = [](void* at, const Value& from) {
        if (from.Rep() != &value) AssignPanic(from, "a std::shared_ptr");
        *static_cast<P*>(at) = self(from.Data());
      };
    }
    return r;
  }
  static constexpr Rep value = make();
};
// std::unique_ptr<T, D> whose pointer is a T*, std::shared_ptr<T>; not their forms for arrays.
// The members first: most types fail there, before their name is looked at.
template <class P>
concept SmartPointerShape = requires(const P& p) {
  typename P::element_type;
  { p.get() } -> std::same_as<typename P::element_type*>;
  static_cast<bool>(p);
}
&&!requires(const P& p) { p[0]; }
&&(CppName<P>::kFull.starts_with("std::unique_ptr<") ||
   CppName<P>::kFull.starts_with("std::shared_ptr<"));
template <class P>
requires(SmartPointerShape<P>&& PointerTarget<typename P::element_type>) struct Mapping<P>
    : InPlaceMapping<P, &SmartPointerRep<P>::value> {
};
template <class P>
requires SmartPointerShape<P>
struct CanonicalOf<P> : CanonicalIs<Canonical<std::remove_const_t<typename P::element_type>>*> {
};

// std::weak_ptr<T>: *T, nil once its target has expired; it points where lock() points.
template <class P>
concept WeakPointerShape = requires(const P& p) {
  typename P::element_type;
  p.lock().get();
  { p.expired() } -> std::same_as<bool>;
}
&&CppName<P>::kFull.starts_with("std::weak_ptr<");
template <class P>
struct WeakPointerRep {
  using T = std::remove_const_t<typename P::element_type>;
  static const P& self(const void* p) { return *static_cast<const P*>(p); }
  static const Type* type() { return PointerRep<T>::type(); }
  static constexpr Rep make() {
    Rep r = BaseRep<P>(&type);
    r.cppName = "std::weak_ptr";
    r.pointer = &pointerRepOf<P>;
    r.elem = &PointerRep<T>::elemRep;
    r.isNil = [](const void* p) { return self(p).expired(); };
    r.address = [](const void* p) -> const void* { return self(p).lock().get(); };
    r.assign = [](void* at, const Value& from) {
      if (from.Rep() != &value) AssignPanic(from, "a std::weak_ptr");
      *static_cast<P*>(at) = self(from.Data());
    };
    return r;
  }
  static constexpr Rep value = make();
};
template <class P>
requires(WeakPointerShape<P>&& PointerTarget<typename P::element_type>) struct Mapping<P>
    : InPlaceMapping<P, &WeakPointerRep<P>::value> {
};
template <class P>
requires WeakPointerShape<P>
struct CanonicalOf<P> : CanonicalIs<Canonical<std::remove_const_t<typename P::element_type>>*> {
};

// Interface slots that are not a dyn::Value: std::optional here, std::variant in
// mapping_std_shapes.h. At the top level such a value is what it holds (Value::Borrow).
template <class O>
struct SlotMapping {
  static constexpr bool kMapped = true;
  static constexpr bool kSlot = true;
  using Stored = O;
};
template <class O>
concept OptionalShape = requires(const O& o) {
  typename O::value_type;
  { o.has_value() } -> std::same_as<bool>;
  *o;
}
&&CppName<O>::kFull.starts_with("std::optional<");
template <class O>
requires OptionalShape<O>
struct CanonicalOf<O> : CanonicalIs<Value> {
};

template <class O>
struct OptionalRep {
  using T = typename O::value_type;
  static const O& self(const void* p) { return *static_cast<const O*>(p); }
  static constexpr Rep make() {
    Rep r = BaseRep<O>(&types::EmptyInterface);
    r.cppName = "std::optional";
    r.pointer = &pointerRepOf<O>;
    r.isNil = [](const void* p) { return !self(p).has_value(); };
    r.held = [](const void* p, const Rep** rep) -> const void* {
      *rep = RepOf<T>();
      return self(p) ? &*self(p) : nullptr;
    };
    r.assign = [](void* at, const Value& from) {
      Value content = from.Content();
      if (!content.IsValid()) {
        static_cast<O*>(at)->reset();
      } else {
        static_cast<O*>(at)->emplace(FromValue<T>(content));
      }
    };
    return r;
  }
  static constexpr Rep value = make();
};
template <class O>
requires(OptionalShape<O>&& InPlace<typename O::value_type>) struct Mapping<O> : SlotMapping<O> {
  static const Rep* rep() { return &OptionalRep<O>::value; }
};

// Pairs and tuples ------------------------------------------------------------------------------
template <class P>
constexpr bool kPair = false;
template <class A, class B>
constexpr bool kPair<std::pair<A, B>> = true;

// The struct type of a pair (fields first and second) or a tuple (_0, _1, ...) whose members have
// the reps `fields` (value.cpp).
const Type* TupleType(std::span<const FieldRep> fields, bool pair, const Rep* canonical);

template <class P>
struct TupleRep {
  static constexpr size_t kSize = std::tuple_size_v<P>;
  // The members' offsets, taken from storage that holds no object: only addresses are formed.
  static std::span<const FieldRep> fields() {
    static const std::array<FieldRep, kSize> reps = [] {
      alignas(P) static unsigned char storage[sizeof(P)];
      const P& shape = *reinterpret_cast<const P*>(storage);
      auto* base = reinterpret_cast<const char*>(&shape);
      return [&]<size_t... I>(std::index_sequence<I...>) {
        return std::array<FieldRep, kSize>{FieldRep{
            &RepOf<std::tuple_element_t<I, P>>,
            static_cast<size_t>(reinterpret_cast<const char*>(&std::get<I>(shape)) - base)}...};
      }
      (std::make_index_sequence<kSize>{});
    }();
    return reps;
  }
  static const Type* type() {
    return onceType([] { return TupleType(fields(), kPair<P>, &value); });
  }
  static constexpr Rep make() {
    Rep r = BaseRep<P>(&type);
    r.cppName = kPair<P> ? "std::pair" : "std::tuple";
    r.pointer = &pointerRepOf<P>;
    r.fields = &fields;
    r.assign = [](void* at, const Value& from) { AssignStruct(at, from, fields()); };
    return r;
  }
  static constexpr Rep value = make();
};

// A member of a composite value as it is stored: itself, or what it converts to.
template <class X>
auto storedMember(const X& x) {
  using M = Mapping<std::remove_cv_t<X>>;
  if constexpr (std::is_same_v<typename M::Stored, std::remove_cv_t<X>>) {
    return x;
  } else {
    return M::convert(x);
  }
}

// A pair or tuple of members held as themselves is held as itself; one with converted members
// (std::string_view, const char*) is converted to the pair or tuple of what they convert to.
template <class P, class S>
struct TupleMapping {
  static constexpr bool kMapped = true;
  static constexpr bool kConvert = true;
  using Stored = S;
  static const Rep* rep() { return &TupleRep<S>::value; }
  static S convert(const P& p) {
    return std::apply([](const auto&... xs) { return S(storedMember(xs)...); }, p);
  }
};
template <class P>
struct TupleMapping<P, P> : InPlaceMapping<P, &TupleRep<P>::value> {};

template <class T>
concept TupleMember = std::is_object_v<T> && Mapped<T>;
template <class T>
using StoredMember = typename Mapping<std::remove_cv_t<T>>::Stored;
template <TupleMember A, TupleMember B>
struct Mapping<std::pair<A, B>>
    : TupleMapping<
          std::pair<A, B>,
          std::pair<std::conditional_t<InPlace<std::remove_cv_t<A>>, A, StoredMember<A>>,
                    std::conditional_t<InPlace<std::remove_cv_t<B>>, B, StoredMember<B>>>> {};
template <TupleMember... T>
struct Mapping<std::tuple<T...>>
    : TupleMapping<
          std::tuple<T...>,
          std::tuple<std::conditional_t<InPlace<std::remove_cv_t<T>>, T, StoredMember<T>>...>> {};

// Views of elements owned elsewhere: read in place, copied into a dyn::Slice (mapping_sequences.h).
template <class V>
struct ViewTraits : SeqFlags {
  using Elem = std::remove_cv_t<std::remove_reference_t<decltype(*std::declval<V>().begin())>>;
  static constexpr bool kArray = false;
  static int64_t len(const V& s) { return static_cast<int64_t>(s.size()); }
  static int64_t cap(const V& s) { return len(s); }
  static Elem* data(const V& s) { return const_cast<Elem*>(std::data(s)); }
  static bool isNil(const V&) { return false; }
};
template <class E, size_t X>
constexpr bool kView<std::span<E, X>> = true;
template <class E>
constexpr bool kView<std::initializer_list<E>> = true;
template <class E, size_t X>
struct SeqTraits<std::span<E, X>> : ViewTraits<std::span<E, X>> {};
template <class E>
struct SeqTraits<std::initializer_list<E>> : ViewTraits<std::initializer_list<E>> {};
template <class E, size_t X>
struct CanonicalOf<std::span<E, X>> : CanonicalIs<Slice<Canonical<std::remove_cv_t<E>>>> {};
template <class E>
struct CanonicalOf<std::initializer_list<E>> : CanonicalIs<Slice<Canonical<E>>> {};
template <class E, size_t X>
requires InPlace<std::remove_cv_t<E>>
struct Mapping<std::span<E, X>> : SeqMapping<std::span<E, X>> {
};
template <InPlace E>
struct Mapping<std::initializer_list<E>> : SeqMapping<std::initializer_list<E>> {};

}  // namespace detail
}  // namespace dyn
