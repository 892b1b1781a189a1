// The canonical forms of the composite rows of the mapping table (mapping.h, which gives those of
// the scalars). Included by mapping_composite.h only.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "dyn/containers.h"
#include "dyn/internal/mapping.h"
#include "dyn/internal/std_function.h"
#include "dyn/internal/type_name.h"

namespace dyn {
namespace detail {

// The storage types of the composite rows. A pointer's target keeps its form when it has no
// other (an abstract class behind an interface pointer).
template <class T>
struct CanonicalOf<T*> : CanonicalIs<Canonical<T>*> {};
template <class E>
struct CanonicalOf<std::vector<E>> : CanonicalIs<Slice<Canonical<E>>> {};
template <class E>
struct CanonicalOf<Slice<E>> : CanonicalIs<Slice<Canonical<E>>> {};
template <class E, size_t N>
struct CanonicalOf<std::array<E, N>> : CanonicalIs<std::array<Canonical<E>, N>> {};
template <class E, size_t N>
struct CanonicalOf<E[N]> : CanonicalIs<std::array<Canonical<E>, N>> {};
template <class K, class V, class C, class A>
struct CanonicalOf<std::map<K, V, C, A>> : CanonicalIs<Map<Canonical<K>, Canonical<V>>> {};
// std::unordered_map, known by its members and its name (type_name.h), so that <unordered_map>
// stays out of the table: a file that uses one has included it already.
template <class M>
concept StandardHashMap = requires(M& m, const typename M::key_type& k) {
  typename M::mapped_type;
  typename M::hasher;
  m[k];
}
&&CppName<M>::kStandard;

template <StandardHashMap M>
struct CanonicalOf<M>
    : CanonicalIs<Map<Canonical<typename M::key_type>, Canonical<typename M::mapped_type>>> {};
template <class K, class V>
struct CanonicalOf<Map<K, V>> : CanonicalIs<Map<Canonical<K>, Canonical<V>>> {};
template <class T>
struct CanonicalOf<Chan<T>> : CanonicalIs<Chan<Canonical<T>>> {};
template <class T>
struct CanonicalOf<RecvChan<T>> : CanonicalIs<RecvChan<Canonical<T>>> {};
template <class T>
struct CanonicalOf<SendChan<T>> : CanonicalIs<SendChan<Canonical<T>>> {};

// Parameters and results of functions may be any mapped type (const char*, a lambda, ...): their
// canonical form is that of what they are held as.
template <class T>
struct HeldAs {
  using type = T;
};
template <Mapped T>
struct HeldAs<T> {
  using type = typename Mapping<T>::Stored;
};
template <class T>
using CanonicalHeld = Canonical<typename HeldAs<std::remove_cvref_t<T>>::type>;
template <class... T>
struct CanonicalOf<std::tuple<T...>> : CanonicalIs<std::tuple<CanonicalHeld<T>...>> {};
template <class A, class B>
struct CanonicalOf<std::pair<A, B>> : CanonicalIs<std::pair<CanonicalHeld<A>, CanonicalHeld<B>>> {};
template <class R, class... A>
struct CanonicalFunc : CanonicalIs<Func<CanonicalHeld<R>(CanonicalHeld<A>...)>> {};
template <class R, class... A>
struct CanonicalOf<Func<R(A...)>> : CanonicalFunc<R, A...> {};
template <class R, class... A>
struct CanonicalOf<std::function<R(A...)>> : CanonicalFunc<R, A...> {};
template <class R, class... A>
struct CanonicalOf<R (*)(A...)> : CanonicalFunc<R, A...> {};

}  // namespace detail
}  // namespace dyn
