// The map rows of the mapping table: std::map, std::unordered_map and dyn::Map, and the key hashing
// of dyn::Map. Included by mapping_composite.h only.
#pragma once

#include <map>

#include "dyn/internal/mapping_composite.h"
#include "dyn/internal/std_function.h"

namespace dyn {
namespace detail {

// Maps ---------------------------------------------------------------------------------------
template <class M>
struct MapTraits;
// The standard maps: std::map, and std::unordered_map (StandardHashMap, mapping_canonical.h).
template <class M, bool kSorted>
struct StandardMapTraits {
  using Key = typename M::key_type;
  using Val = typename M::mapped_type;
  static constexpr bool kOrdered = kSorted;
  // A standard map has no nil state: assigning nil leaves it empty, and it still reports non-nil.
  static bool isNil(const M&) { return false; }
  // The identity is the address of the map object itself, so a copy of the map has a different
  // one.
  static const void* identity(const M& m) { return &m; }
  static void make(M& m) { m.clear(); }
  // Looks up without inserting, as operator[] would do for a missing key. The result points into
  // the map and stays valid until that entry is erased.
  static const Val* find(const M& m, const Key& k) {
    auto it = m.find(k);
    return it == m.end() ? nullptr : &it->second;
  }
  // Overwrites the value of a key already present; a new key first gets a default-constructed
  // value, which is then assigned.
  static void set(M& m, const Key& k, const Val& v) { m[Kept<Key>::Of(k)] = Kept<Val>::Of(v); }
  // Stops at the first entry for which f returns false. f must not insert into the map, since a
  // rehash of an unordered map would invalidate the loop's iterator.
  template <class F>
  static void each(const M& m, F&& f) {
    for (const auto& [k, v] : m)
      if (!f(k, v)) return;
  }
  static int64_t len(const M& m) { return static_cast<int64_t>(m.size()); }
};
// Only the comparator std::less<K> counts as ordered. A map using std::greater<K> or std::less<>
// is still sorted its own way, but is reported as unordered.
template <class K, class V, class C, class A>
struct MapTraits<std::map<K, V, C, A>>
    : StandardMapTraits<std::map<K, V, C, A>, std::is_same_v<C, std::less<K>>> {};
template <StandardHashMap M>
struct MapTraits<M> : StandardMapTraits<M, false> {};
template <class K, class V>
struct MapTraits<Map<K, V>> {
  using Key = K;
  using Val = V;
  static constexpr bool kOrdered = false;
  static bool isNil(const Map<K, V>& m) { return m.IsNil(); }
  static const void* identity(const Map<K, V>& m) { return m.Identity(); }
  // Assigns a newly made Map, where the standard maps clear the object they have.
  static void make(Map<K, V>& m) { m = Map<K, V>::Make(); }
  static const V* find(const Map<K, V>& m, const K& k) { return m.Find(k); }
  static void set(Map<K, V>& m, const K& k, const V& v) { m.Set(k, v); }
  template <class F>
  static void each(const Map<K, V>& m, F&& f) {
    for (const auto& [k, v] : m.Entries())
      if (!f(k, v)) return;
  }
  static int64_t len(const Map<K, V>& m) { return m.Len(); }
};

template <class M>
struct MapRep {
  using Tr = MapTraits<M>;
  using K = typename Tr::Key;
  using V = typename Tr::Val;
  static constexpr bool kInterfaceKey = std::is_same_v<K, Value> || std::is_same_v<K, Error>;
  static const M& self(const void* p) { return *static_cast<const M*>(p); }
  static const Type* type() {
    return onceType(
        [] { return types::MapOf(typeOf<K>(), typeOf<V>(), &MapRep<Canonical<M>>::value); });
  }
  // Returns the address of the value inside the map, or null both for an absent key and for a key
  // of an unsuitable type.
  static const void* find(const void* p, const Value& key) {
    if constexpr (kInterfaceKey) {
      // An interface key may hold any type assignable to K. An invalid key, the nil interface, has
      // no type to check and is looked up as it is.
      if (key.IsValid() && !key.Type()->AssignableTo(typeOf<K>())) return nullptr;
      return Tr::find(self(p), FromValue<K>(key));
    }
    if (key.Type() != typeOf<K>()) return nullptr;
    // Equal types can still have different storage, so the key is read in place only when its rep
    // is K's own; otherwise FromValue makes a K, which lives until the lookup ends.
    if (key.Rep() == RepOf<K>()) return Tr::find(self(p), key.template As<K>());
    return Tr::find(self(p), FromValue<K>(key));
  }
  static void assign(void* at, const Value& from);
  static constexpr Rep make() {
    Rep r = BaseRep<M>(&type);
    r.pointer = &pointerRepOf<M>;
    r.elem = &RepOf<V>;
    r.key = &RepOf<K>;
    r.len = [](const void* p) { return Tr::len(self(p)); };
    r.isNil = [](const void* p) { return Tr::isNil(self(p)); };
    r.address = [](const void* p) { return Tr::identity(self(p)); };
    r.makeMap = [](void* at) { Tr::make(*static_cast<M*>(at)); };
    // The visitor gets bare addresses of key and value, to be read with the reps that r.key and
    // r.elem give. Its result is passed back to each, so false ends the walk.
    r.forEach = [](const void* p, void* ctx, EntryVisitor visit) {
      Tr::each(self(p), [&](const K& k, const V& v) { return visit(ctx, &k, &v); });
    };
    r.find = &find;
    r.insert = [](void* at, const Value& k, const Value& v) {
      Tr::set(*static_cast<M*>(at), FromValue<K>(k), FromValue<V>(v));
    };
    r.orderedKeys = Tr::kOrdered;
    r.assign = &assign;
    // Uses the containers' own == only if both keys and values support it. For dyn::Map, and when
    // either does not, nativeEqual is left as BaseRep set it.
    if constexpr (kNativeComparable<K> && kNativeComparable<V> && !std::is_same_v<M, Map<K, V>>) {
      r.nativeEqual = [](const void* a, const void* b) { return self(a) == self(b); };
    }
    return r;
  }
  static constexpr Rep value = make();
};
// Copies entry by entry with FromValue, so the source may use another map storage than M. Calling
// make first drops the old entries: {1: a} assigned from {2: b} becomes {2: b}, not a mixture of
// the two.
template <class M>
void MapRep<M>::assign(void* at, const Value& from) {
  M& m = *static_cast<M*>(at);
  if (from.IsNil()) {
    m = M();
    return;
  }
  Tr::make(m);
  from.MapRange([&](const Value& k, const Value& v) {
    Tr::set(m, FromValue<K>(k), FromValue<V>(v));
    return true;
  });
}

template <class M>
struct MapMapping : InPlaceMapping<M, &MapRep<M>::value> {};
// Keys and values must be held as themselves, because find and forEach hand out addresses of the
// map's own K and V objects.
template <InPlace K, InPlace V, class C, class A>
struct Mapping<std::map<K, V, C, A>> : MapMapping<std::map<K, V, C, A>> {};
template <StandardHashMap M>
requires(InPlace<typename M::key_type>&& InPlace<typename M::mapped_type>) struct Mapping<M>
    : MapMapping<M> {
};
template <InPlace K, InPlace V>
struct Mapping<Map<K, V>> : MapMapping<Map<K, V>> {};

// Hash and == of dyn::Map keys, through dynamic values (value.cpp).
uint64_t HashKey(const Value& k);
bool KeysEqual(const Value& a, const Value& b);
// Integers and std::string are hashed and compared directly; other keys, floating-point ones
// included, go through HashKey and KeysEqual. Both operations are chosen in the same branch
// because equal keys must have equal hashes. The static is built once per K, so the returned
// reference stays valid for later use.
template <class K>
const KeyOps& KeyOpsOf() {
  static const KeyOps ops = [] {
    KeyOps o;
    if constexpr (std::is_integral_v<K> || std::is_same_v<K, std::string>) {
      o.hash = [](const void* k) {
        return static_cast<uint64_t>(std::hash<K>()(*static_cast<const K*>(k)));
      };
      o.equal = [](const void* a, const void* b) {
        return *static_cast<const K*>(a) == *static_cast<const K*>(b);
      };
    } else {
      o.hash = [](const void* k) { return HashKey(Value::Borrow(*static_cast<const K*>(k))); };
      o.equal = [](const void* a, const void* b) {
        return KeysEqual(Value::Borrow(*static_cast<const K*>(a)),
                         Value::Borrow(*static_cast<const K*>(b)));
      };
    }
    return o;
  }();
  return ops;
}

}  // namespace detail
}  // namespace dyn
