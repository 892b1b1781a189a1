// The rows of the mapping table for standard containers whose headers the platform does not
// include (<deque>, <list>, <set>, <unordered_set>, <variant>): they are matched by the members
// they have, so a test that never uses them does not compile their headers, and one that does has
// included them already.
//
//   std::deque<T>, std::list<T>, std::set<T>,     -> []T, read in place; Len, Empty, Contains,
//   std::multiset<T>, std::unordered_set<T>,         Equal and the dump work on them as on a
//   std::unordered_multiset<T>                       std::vector<T>. Their elements live in
//                                                    nodes or blocks: loops over them gather the
//                                                    element addresses once (dyn::Elements). An
//                                                    unordered set compares as a set (the order
//                                                    of its elements is ignored, also against a
//                                                    vector), and is printed and dumped in key
//                                                    order, so that reports and diffs do not
//                                                    depend on hashing.
//   std::variant<A...>                            -> the alternative it holds, as an interface
//                                                    holds its content: like a dyn::Value, the
//                                                    value itself, and as an element, field or
//                                                    content type interface {}. A variant that
//                                                    holds std::monostate, or none (valueless by
//                                                    an exception), is the absent value.
//
// Only classes of namespace std match (type_name.h), so a user's class is never taken for one by
// accident.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "dyn/internal/mapping_std.h"
#include "dyn/internal/std_function.h"
#include "dyn/internal/type_name.h"

namespace dyn {
namespace detail {

// Sequences whose elements do not lie one after another: in nodes, or in blocks (std::deque).
// Contiguous containers have data() and rows of their own; views are in mapping_std.h. The
// members first: most types fail there, before their name is looked at.
template <class S>
concept NodeSequence = requires(const S& s) {
  typename S::value_type;
  typename S::const_iterator;
  s.begin();
  s.end();
  s.size();
}
&&!requires { typename S::mapped_type; }
&&!requires(const S& s) { s.data(); }
&&!kView<S> &&
    std::is_same_v<decltype(*std::declval<typename S::const_iterator>()),
                   const typename S::value_type&> &&
    CppName<S>::kStandard;

template <class S>
requires NodeSequence<S>
struct SeqTraits<S> : SeqFlags {
  using Elem = typename S::value_type;
  static constexpr bool kArray = false;
  static constexpr bool kScattered = true;
  static constexpr bool kUnordered = requires { typename S::hasher; };
  // == of two such containers is elementwise (or, unordered, by their key_equal).
  static constexpr bool kNativeEqual = !kUnordered || requires {
    requires std::is_same_v<typename S::key_equal, std::equal_to<Elem>>;
  };
  static int64_t len(const S& s) { return static_cast<int64_t>(s.size()); }
  static int64_t cap(const S& s) { return len(s); }
  // In constant time where the iterator allows it (std::deque), else walking i nodes.
  static const Elem* at(const S& s, int64_t i) {
    auto it = s.begin();
    if constexpr (requires { it += i; }) {
      it += i;
    } else {
      for (int64_t k = 0; k < i; ++k) ++it;
    }
    return &*it;
  }
  static bool isNil(const S&) { return false; }
  static void fill(S& s, const Value& from) {
    s.clear();
    Elements elements(from);
    for (int64_t i = 0; i < elements.Len(); ++i) {
      if constexpr (requires { s.push_back(std::declval<Elem>()); }) {
        s.push_back(FromValue<Elem>(elements[i]));
      } else {
        s.insert(FromValue<Elem>(elements[i]));
      }
    }
  }
};
template <class S>
requires(NodeSequence<S>&& InPlace<typename S::value_type>) struct Mapping<S> : SeqMapping<S> {
};
template <class S>
requires NodeSequence<S>
struct CanonicalOf<S> : CanonicalIs<Slice<Canonical<typename S::value_type>>> {
};

// Variants -------------------------------------------------------------------------------------
template <class T>
constexpr bool kMonostate = CppName<T>::kFull == "std::monostate";

template <class V>
concept VariantShape = requires(const V& v) {
  v.index();
  v.valueless_by_exception();
}
&&CppName<V>::kStandard;

template <class V, class... A>
struct VariantRep {
  static const V& self(const void* p) { return *static_cast<const V*>(p); }
  static constexpr size_t kNone = sizeof...(A);
  template <class T>
  static const Type* alternativeType() {
    if constexpr (kMonostate<T>) {
      return nullptr;  // holds nothing
    } else {
      return typeOf<T>();
    }
  }
  // The index of the first alternative of the dynamic type `t` (a monostate for the absent
  // value); kNone when there is none.
  static size_t alternativeOf(const Type* t) {
    const Type* (*const types[])() = {&alternativeType<A>...};
    for (size_t i = 0; i < kNone; ++i)
      if (types[i]() == t) return i;
    return kNone;
  }
  template <size_t I>
  static const void* alternative(const V& v, const Rep** rep) {
    using T = std::tuple_element_t<I, std::tuple<A...>>;
    if constexpr (kMonostate<T>) {
      return nullptr;
    } else {
      *rep = RepOf<T>();
      return get_if<I>(&v);  // found by argument-dependent lookup: std::get_if
    }
  }
  static const void* held(const void* p, const Rep** rep) {
    const V& v = self(p);
    const void* out = nullptr;
    [&]<size_t... I>(std::index_sequence<I...>) {
      ((v.index() == I ? (out = alternative<I>(v, rep), 0) : 0), ...);
    }
    (std::index_sequence_for<A...>{});
    return out;
  }
  static void assign(void* at, const Value& from) {
    Value content = from.Content();
    size_t i = alternativeOf(content.Type());
    if (i == kNone) AssignPanic(from, "a std::variant without an alternative of that type");
    V& v = *static_cast<V*>(at);
    [&]<size_t... I>(std::index_sequence<I...>) {
      ((i == I ? (emplace<I>(v, content), 0) : 0), ...);
    }
    (std::index_sequence_for<A...>{});
  }
  template <size_t I>
  static void emplace(V& v, const Value& content) {
    using T = std::tuple_element_t<I, std::tuple<A...>>;
    if constexpr (kMonostate<T>) {
      v.template emplace<I>();
    } else {
      v.template emplace<I>(FromValue<T>(content));
    }
  }
  static constexpr Rep make() {
    Rep r = BaseRep<V>(&types::EmptyInterface);
    r.cppName = "std::variant";
    r.pointer = &pointerRepOf<V>;
    r.isNil = [](const void* p) {
      const Rep* ignored = nullptr;
      return held(p, &ignored) == nullptr;
    };
    r.held = &held;
    r.assign = &assign;
    return r;
  }
  static constexpr Rep value = make();
};
template <template <class...> class V, class... A>
requires(VariantShape<V<A...>> && ((InPlace<A> || kMonostate<A>)&&...)) struct Mapping<V<A...>>
    : SlotMapping<V<A...>> {
  static const Rep* rep() { return &VariantRep<V<A...>, A...>::value; }
};
template <template <class...> class V, class... A>
requires VariantShape<V<A...>>
struct CanonicalOf<V<A...>> : CanonicalIs<Value> {
};

}  // namespace detail
}  // namespace dyn
