// The composite rows of the mapping table (mapping.h): pointers, sequences, maps, functions,
// channels, interfaces, and the types registered with register.h. Included by mapping.h only.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "dyn/mapping.h"

namespace dyn {
// The name is enough here: the code below compares and stores Error as a type without looking
// inside it.
class Error;
namespace detail {

// Elements are viewed in place, so an element type must be held as itself.
template <class T>
concept InPlace = Mapped<T> && std::is_same_v<typename Mapping<T>::Stored, T>;

template <class T>
const Type* typeOf() {
  return RepOf<T>()->type();
}

// Converting a Value to a C++ object of a mapped type: the object itself when the storage is a T,
// else a copy made through the rep (the value's type must be T's type).
template <class T>
T FromValue(const Value& v);

// Calling C++ callables with dynamic arguments and results -------------------------------------
[[noreturn]] void ArgumentCountPanic(size_t want, size_t got);

// A tuple becomes one result per element, unless its type has a mapping of its own. A std::array
// of held elements is tuple-like too, but it is mapped, so it stays a single array value.
// resultTypes must make the same choice, or a function's type would list other results than its
// calls return.
template <class R>
std::vector<Value> resultsOf(R&& r) {
  using D = std::remove_cvref_t<R>;
  if constexpr (
      requires { std::tuple_size<D>::value; } && !std::is_array_v<D> &&
      !requires { Mapping<D>::kMapped; }) {
    std::vector<Value> out;
    // The comma fold runs from left to right, so the results keep the order of the tuple's
    // elements.
    std::apply([&](auto&&... xs) { (out.emplace_back(Value(xs)), ...); }, r);
    return out;
  } else {
    return {Value(r)};
  }
}

// R and A are given by the caller and F is deduced. Each dynamic argument is converted to its
// parameter type without const and reference, the callable is run, and its result goes through
// resultsOf. A void function gives an empty list.
template <class R, class... A, class F>
std::vector<Value> callWith(F&& f, std::span<const Value> args) {
  // The count has to be checked before the expansion below, which indexes the span without a
  // bounds check.
  if (args.size() != sizeof...(A)) ArgumentCountPanic(sizeof...(A), args.size());
  return [&]<size_t... I>(std::index_sequence<I...>)->std::vector<Value> {
    if constexpr (std::is_void_v<R>) {
      f(FromValue<std::remove_cvref_t<A>>(args[I])...);
      return {};
    } else {
      // The converted arguments are temporaries that live until this whole expression ends. A
      // function that returns a reference to one of its arguments therefore still has a live
      // object when resultsOf copies it into a Value.
      return resultsOf(f(FromValue<std::remove_cvref_t<A>>(args[I])...));
    }
  }
  (std::index_sequence_for<A...>{});
}

template <class R>
std::vector<const Type*> resultTypes() {
  if constexpr (std::is_void_v<R>) {
    return {};
  } else if constexpr (
      requires { std::tuple_size<R>::value; } && !requires { Mapping<R>::kMapped; }) {
    // One type per tuple element, in order: std::tuple<int, bool> gives the types of int and bool.
    return []<size_t... I>(std::index_sequence<I...>) {
      return std::vector<const Type*>{typeOf<std::tuple_element_t<I, R>>()...};
    }
    (std::make_index_sequence<std::tuple_size_v<R>>{});
  } else {
    return {typeOf<R>()};
  }
}

template <class Sig>
struct Signature;
template <class R, class... A>
struct Signature<R(A...)> {
  // Parameters lose const and reference here as they do in callWith, so R(const std::string&) and
  // R(std::string) have the same dynamic type. `canonical` is the rep handed to the type,
  // whichever C++ form of function asked for it.
  static const Type* type(const Rep* canonical) {
    return types::FuncOf({typeOf<std::remove_cvref_t<A>>()...},
                         resultTypes<std::remove_cvref_t<R>>(), canonical);
  }
};

// The type of a composite rep, made on first use. Not a function-local static: a registered
// struct that refers to itself (struct Node { Node* next; }) asks for the type of its field while
// the first request for that field's type is still making it; the repeated request makes the same
// interned type, where a static would throw recursive_init_error. `make` is a captureless lambda,
// one per rep, so each rep has its own cache.
template <class Make>
const Type* onceType(Make make) {
  // Initialized at compile time, so entering this function again while `make` runs meets no
  // initialization guard.
  static std::atomic<const Type*> done{nullptr};
  // Acquire pairs with the release below: a thread that sees the pointer also sees the finished
  // type behind it. Threads that arrive together may each run `make`, which is harmless because
  // they store the same interned pointer.
  if (const Type* t = done.load(std::memory_order_acquire)) return t;
  const Type* t = make();
  done.store(t, std::memory_order_release);
  return t;
}

// Pointers -----------------------------------------------------------------------------------
template <class T>
struct PointerRep {
  static const Type* type() {
    return onceType([] { return types::PointerTo(typeOf<T>(), &value); });
  }
  static const Rep* elemRep() {
    if constexpr (std::is_abstract_v<T>) {
      return nullptr;  // a C++ object behind an interface pointer has no dynamic storage
    } else {
      return RepOf<T>();
    }
  }
  static constexpr Rep make() {
    Rep r = BaseRep<T*>(&type);
    // The function is stored, not its result, so the rep of T is asked for only on use. This lets
    // `value` be a compile-time constant even when T is a struct that points to itself.
    r.elem = &elemRep;
    r.isNil = [](const void* p) { return *static_cast<T* const*>(p) == nullptr; };
    // `p` is where the pointer is stored, so one dereference gives the address of the target.
    // isNil above reads the storage the same way.
    r.address = [](const void* p) -> const void* { return *static_cast<T* const*>(p); };
    r.setAddress = [](void* at, const void* target) {
      *static_cast<T**>(at) = static_cast<T*>(const_cast<void*>(target));
    };
    r.assign = &assign;
    return r;
  }
  static void assign(void* at, const Value& from);
  static constexpr Rep value = make();
};
// The other reps name this function to lead from a type to its pointer type. PointerRep::make does
// not set `pointer` this way: doing so would instantiate the templates for T**, T*** and so on
// without end.
template <class T>
const Rep* pointerRepOf() {
  return &PointerRep<T>::value;
}
[[noreturn]] void PointerAssignPanic(const Value& from);
template <class T>
void PointerRep<T>::assign(void* at, const Value& from) {
  // The reps of the targets are compared, not just their types. A std::vector<int>* and a
  // Slice<int>* have the same dynamic type, but their targets are laid out differently and the
  // address is reinterpreted below.
  if (from.Kind() != Kind::Pointer || !from.Rep()->elem || from.Rep()->elem() != elemRep())
    PointerAssignPanic(from);
  *static_cast<T**>(at) = reinterpret_cast<T*>(from.Pointer());
}

// The target must be held as itself, so that it can be viewed through the pointer, or be an
// abstract class, for which elemRep gives null.
template <class T>
requires(InPlace<T> || std::is_abstract_v<T>) struct Mapping<T*> {
  static constexpr bool kMapped = true;
  using Stored = T*;
  static const Rep* rep() { return &PointerRep<T>::value; }
};
// A const T* is stored as a T* under the same rep, so constness is not part of the dynamic type.
// It is a converted type for that reason, and cannot itself be an element or a key.
template <class T>
requires(InPlace<T> || std::is_abstract_v<T>) struct Mapping<const T*> {
  static constexpr bool kMapped = true;
  static constexpr bool kConvert = true;
  using Stored = T*;
  static const Rep* rep() { return &PointerRep<T>::value; }
  static T* convert(const T* p) { return const_cast<T*>(p); }
};

// Sequences ----------------------------------------------------------------------------------
template <class S>
struct SeqTraits;  // per container: element type, length, data, nil, make

template <class E>
struct SeqTraits<std::vector<E>> {
  using Elem = E;
  static constexpr bool kArray = false;
  static int64_t len(const std::vector<E>& s) { return static_cast<int64_t>(s.size()); }
  static int64_t cap(const std::vector<E>& s) { return static_cast<int64_t>(s.capacity()); }
  // The rep's index hands out a void* for reading and writing alike, so const is dropped here.
  static E* data(const std::vector<E>& s) { return const_cast<E*>(s.data()); }
  // A std::vector has no nil state; an empty one is an empty slice, not a nil one.
  static bool isNil(const std::vector<E>&) { return false; }
  static void make(std::vector<E>& s, int64_t len, int64_t cap) {
    // Clearing first makes every element fresh: resize alone would keep old elements that fit the
    // new length.
    s.clear();
    s.reserve(cap);
    s.resize(len);
  }
};
template <class E>
struct SeqTraits<Slice<E>> {
  using Elem = E;
  static constexpr bool kArray = false;
  static int64_t len(const Slice<E>& s) { return s.Len(); }
  static int64_t cap(const Slice<E>& s) { return s.Cap(); }
  static E* data(const Slice<E>& s) { return s.Data(); }
  static bool isNil(const Slice<E>& s) { return s.IsNil(); }
  static void make(Slice<E>& s, int64_t len, int64_t cap) { s = Slice<E>::Make(len, cap); }
};
template <class E, size_t N>
struct SeqTraits<std::array<E, N>> {
  using Elem = E;
  // An array's length belongs to its type. SeqRep asks for len, cap, isNil and make only when
  // kArray is false, so they are left out here.
  static constexpr bool kArray = true;
  static constexpr int64_t kLen = N;
  static E* data(const std::array<E, N>& s) { return const_cast<E*>(s.data()); }
};
template <class E, size_t N>
struct SeqTraits<E[N]> {
  using Elem = E;
  static constexpr bool kArray = true;
  static constexpr int64_t kLen = N;
  static E* data(const E (&s)[N]) { return const_cast<E*>(s); }
};

[[noreturn]] void IndexPanic(int64_t i, int64_t len);

template <class S>
struct SeqRep {
  using Tr = SeqTraits<S>;
  using E = typename Tr::Elem;
  static const S& self(const void* p) { return *static_cast<const S*>(p); }
  static const Type* type() {
    if constexpr (Tr::kArray) {
      return onceType([] { return types::ArrayOf(Tr::kLen, typeOf<E>(), canonical()); });
    } else {
      return onceType([] { return types::SliceOf(typeOf<E>(), canonical()); });
    }
  }
  // Containers that share a dynamic type name one rep for it: std::vector<int> and Slice<int> name
  // that of Slice<int>, int[3] and std::array<int, 3> that of the std::array. The type therefore
  // does not depend on which container asked for it first.
  static const Rep* canonical() {
    if constexpr (Tr::kArray) {
      return &SeqRep<std::array<E, Tr::kLen>>::value;
    } else {
      return &SeqRep<Slice<E>>::value;
    }
  }
  static int64_t len(const void* p) {
    if constexpr (Tr::kArray) {
      return Tr::kLen;
    } else {
      return Tr::len(self(p));
    }
  }
  // Copies element by element through the element's rep, so the source may be another container of
  // the same dynamic type, such as a Slice copied into a std::vector.
  static void assign(void* at, const Value& from) {
    int64_t n = from.Len();
    // The storage must be made before its data pointer is taken, as making it can move the
    // elements.
    if constexpr (!Tr::kArray) Tr::make(*static_cast<S*>(at), n, n);
    E* d = Tr::data(*static_cast<S*>(at));
    // An array cannot be resized, so the copy stops at the shorter length: two items put into a
    // std::array<int, 3> set elements 0 and 1 and leave element 2 as it was.
    for (int64_t i = 0; i < n && i < len(at); i++) RepOf<E>()->assign(d + i, from.Index(i));
  }
  static constexpr Rep make() {
    Rep r = BaseRep<S>(&type);
    r.pointer = &pointerRepOf<S>;
    r.elem = &RepOf<E>;
    r.len = &len;
    r.cap = [](const void* p) {
      if constexpr (Tr::kArray) {
        return Tr::kLen;
      } else {
        return Tr::cap(self(p));
      }
    };
    r.index = [](const void* p, int64_t i) -> void* {
      int64_t n = len(p);
      // The index is checked before the address is formed, so a negative one panics as well.
      if (i < 0 || i >= n) IndexPanic(i, n);
      return Tr::data(self(p)) + i;
    };
    // The address is that of the first element, not of the container object.
    r.address = [](const void* p) -> const void* { return Tr::data(self(p)); };
    if constexpr (!Tr::kArray) {
      r.isNil = [](const void* p) { return Tr::isNil(self(p)); };
      r.makeSlice = [](void* at, int64_t n, int64_t c) { Tr::make(*static_cast<S*>(at), n, c); };
    }
    r.assign = &assign;
    return r;
  }
  static constexpr Rep value = make();
};

template <class S>
struct SeqMapping : InPlaceMapping<S, &SeqRep<S>::value> {};

// A std::vector<bool> packs its elements into bits that have no address of their own, so it cannot
// be viewed in place; the converting row below takes it.
template <InPlace E>
requires(!std::is_same_v<E, bool>) struct Mapping<std::vector<E>> : SeqMapping<std::vector<E>> {
};
template <InPlace E>
struct Mapping<Slice<E>> : SeqMapping<Slice<E>> {};
template <InPlace E, size_t N>
struct Mapping<std::array<E, N>> : SeqMapping<std::array<E, N>> {};
// char arrays are kept out of this row, so a string literal does not become an array of its
// characters.
template <InPlace E, size_t N>
requires(!std::is_same_v<E, char>) struct Mapping<E[N]> : SeqMapping<E[N]> {
};

// Sequences whose elements are not held as themselves are copied into a dyn::Slice.
template <class E>
requires(Mapped<E> && (!InPlace<E> || std::is_same_v<E, bool>)) struct Mapping<std::vector<E>> {
  static constexpr bool kMapped = true;
  static constexpr bool kConvert = true;
  using Stored = Slice<typename Mapping<E>::Stored>;
  static const Rep* rep() { return RepOf<Stored>(); }
  // The result is a separate copy, so later changes to the vector do not show in it. Nesting
  // converts level by level: a std::vector<std::vector<bool>> becomes a Slice<Slice<bool>>, with
  // each inner vector going through its own convert.
  static Stored convert(const std::vector<E>& v) {
    auto s = Stored::Make(static_cast<int64_t>(v.size()));
    for (size_t i = 0; i < v.size(); i++) {
      if constexpr (InPlace<E>) {
        s[i] = v[i];  // std::vector<bool>, whose elements are proxies
      } else {
        s[i] = Mapping<E>::convert(v[i]);
      }
    }
    return s;
  }
};

// Maps ---------------------------------------------------------------------------------------
template <class M>
struct MapTraits;
template <class K, class V, class C, class A>
struct MapTraits<std::map<K, V, C, A>> {
  using Key = K;
  using Val = V;
  // Only the default order counts. A map sorted by std::greater<K>, or by the transparent
  // std::less<>, is walked in its own order but not reported as ordered.
  static constexpr bool kOrdered = std::is_same_v<C, std::less<K>>;
  static bool isNil(const std::map<K, V, C, A>&) { return false; }
  // A standard map is not a shared handle, so the object's own address identifies it; dyn::Map
  // supplies an identity instead.
  static const void* identity(const std::map<K, V, C, A>& m) { return &m; }
  static void make(std::map<K, V, C, A>& m) { m.clear(); }
  static const V* find(const std::map<K, V, C, A>& m, const K& k) {
    auto it = m.find(k);
    return it == m.end() ? nullptr : &it->second;
  }
  // An existing entry is overwritten. operator[] first creates a missing one, so V needs a default
  // constructor.
  static void set(std::map<K, V, C, A>& m, const K& k, const V& v) { m[k] = v; }
  // The walk ends early as soon as `f` returns false.
  template <class F>
  static void each(const std::map<K, V, C, A>& m, F&& f) {
    for (const auto& [k, v] : m)
      if (!f(k, v)) return;
  }
  static int64_t len(const std::map<K, V, C, A>& m) { return static_cast<int64_t>(m.size()); }
};
template <class K, class V, class H, class E, class A>
struct MapTraits<std::unordered_map<K, V, H, E, A>> {
  using M = std::unordered_map<K, V, H, E, A>;
  using Key = K;
  using Val = V;
  static constexpr bool kOrdered = false;
  static bool isNil(const M&) { return false; }
  static const void* identity(const M& m) { return &m; }
  static void make(M& m) { m.clear(); }
  static const V* find(const M& m, const K& k) {
    auto it = m.find(k);
    return it == m.end() ? nullptr : &it->second;
  }
  static void set(M& m, const K& k, const V& v) { m[k] = v; }
  template <class F>
  static void each(const M& m, F&& f) {
    for (const auto& [k, v] : m)
      if (!f(k, v)) return;
  }
  static int64_t len(const M& m) { return static_cast<int64_t>(m.size()); }
};
template <class K, class V>
struct MapTraits<Map<K, V>> {
  using Key = K;
  using Val = V;
  static constexpr bool kOrdered = false;
  static bool isNil(const Map<K, V>& m) { return m.IsNil(); }
  static const void* identity(const Map<K, V>& m) { return m.Identity(); }
  // A new map is assigned where the standard maps are cleared, so a nil map also ends up able to
  // take entries.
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
  // Every map container of the same K and V names the rep of dyn::Map<K, V>, as SeqRep does with
  // its canonical rep.
  static const Type* type() {
    return onceType(
        [] { return types::MapOf(typeOf<K>(), typeOf<V>(), &MapRep<Map<K, V>>::value); });
  }
  static const void* find(const void* p, const Value& key) {
    if constexpr (kInterfaceKey) {
      // An interface key may be of many types, so assignability decides instead of equality. A
      // value that could not be a key is simply not found. An absent value passes, since it can be
      // a key itself.
      if (key.IsValid() && !key.Type()->AssignableTo(typeOf<K>())) return nullptr;
      return Tr::find(self(p), FromValue<K>(key));
    }
    // Other keys must match the type exactly: an int is not found in a map keyed by int64_t, even
    // if the numbers are equal.
    if (key.Type() != typeOf<K>()) return nullptr;
    // With the same rep the key is used in place. Otherwise it has the right dynamic type in
    // another C++ form and is converted to a K first.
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
    r.forEach = [](const void* p, void* ctx, EntryVisitor visit) {
      // The visitor gets addresses without types, and Value::MapRange wraps them again using this
      // rep's key and elem. They are meant for the duration of the visit.
      Tr::each(self(p), [&](const K& k, const V& v) { return visit(ctx, &k, &v); });
    };
    r.find = &find;
    r.insert = [](void* at, const Value& k, const Value& v) {
      // Both conversions finish before `set` runs, so a key or value of the wrong type panics with
      // the map unchanged.
      Tr::set(*static_cast<M*>(at), FromValue<K>(k), FromValue<V>(v));
    };
    r.orderedKeys = Tr::kOrdered;
    r.assign = &assign;
    return r;
  }
  static constexpr Rep value = make();
};
// Replaces the whole content; entries from before the call do not survive. Each key and value goes
// through FromValue, which lets the source be a different map container.
template <class M>
void MapRep<M>::assign(void* at, const Value& from) {
  M& m = *static_cast<M*>(at);
  // A default-constructed M stands for nil: a nil dyn::Map, or an empty standard map, which has no
  // nil state.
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
template <InPlace K, InPlace V, class C, class A>
struct Mapping<std::map<K, V, C, A>> : MapMapping<std::map<K, V, C, A>> {};
template <InPlace K, InPlace V, class H, class E, class A>
struct Mapping<std::unordered_map<K, V, H, E, A>> : MapMapping<std::unordered_map<K, V, H, E, A>> {
};
template <InPlace K, InPlace V>
struct Mapping<Map<K, V>> : MapMapping<Map<K, V>> {};

// Hash and == of dyn::Map keys, through dynamic values (value.cpp).
uint64_t HashKey(const Value& k);
bool KeysEqual(const Value& a, const Value& b);
// Gives the hash and equality for keys of type K. The two functions must come from the same
// branch, because equal keys have to hash alike.
template <class K>
const KeyOps& KeyOpsOf() {
  static const KeyOps ops = [] {
    KeyOps o;
    // Integers and strings are compared directly, without building a Value for each lookup.
    if constexpr (std::is_integral_v<K> || std::is_same_v<K, std::string>) {
      o.hash = [](const void* k) {
        return static_cast<uint64_t>(std::hash<K>()(*static_cast<const K*>(k)));
      };
      o.equal = [](const void* a, const void* b) {
        return *static_cast<const K*>(a) == *static_cast<const K*>(b);
      };
    } else {
      // Borrow views the key without copying it where K is held as itself. For a Value or Error
      // key it yields the content, so two interface keys are compared by what they hold.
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

// Functions ----------------------------------------------------------------------------------
template <class F>
struct FuncTraits;
template <class R, class... A>
struct FuncTraits<Func<R(A...)>> {
  using Sig = R(A...);
  static bool isNil(const Func<R(A...)>& f) { return f.IsNil(); }
  static const void* code(const Func<R(A...)>& f) { return f.Code(); }
  static std::vector<Value> call(const Func<R(A...)>& f, std::span<const Value> args) {
    return callWith<R, A...>(f, args);
  }
};
template <class R, class... A>
struct FuncTraits<std::function<R(A...)>> {
  using Sig = R(A...);
  static bool isNil(const std::function<R(A...)>& f) { return !f; }
  static const void* code(const std::function<R(A...)>& f) {
    if (!f) return nullptr;
    // When the std::function wraps a plain function of exactly this signature, that function's
    // address identifies it.
    if (auto* p = f.template target<R (*)(A...)>()) return reinterpret_cast<const void*>(*p);
    // Another callable has no code address to offer, so the address of `call` stands in for it. It
    // is not null, but callables of the same signature share it, so it does not tell them apart.
    return reinterpret_cast<const void*>(&FuncTraits::call);
  }
  static std::vector<Value> call(const std::function<R(A...)>& f, std::span<const Value> args) {
    return callWith<R, A...>(Func<R(A...)>(f), args);
  }
};
template <class R, class... A>
struct FuncTraits<R (*)(A...)> {
  using Sig = R(A...);
  static bool isNil(R (*f)(A...)) { return f == nullptr; }
  static const void* code(R (*f)(A...)) { return reinterpret_cast<const void*>(f); }
  static std::vector<Value> call(R (*f)(A...), std::span<const Value> args) {
    return callWith<R, A...>(Func<R(A...)>(f), args);
  }
};

template <class F>
struct FuncRep {
  using Tr = FuncTraits<F>;
  static const F& self(const void* p) { return *static_cast<const F*>(p); }
  static const Type* type() {
    static const Type* t =
        Signature<typename Tr::Sig>::type(&FuncRep<Func<typename Tr::Sig>>::value);
    return t;
  }
  static constexpr Rep make() {
    Rep r = BaseRep<F>(&type);
    r.pointer = &pointerRepOf<F>;
    r.isNil = [](const void* p) { return Tr::isNil(self(p)); };
    r.address = [](const void* p) { return Tr::code(self(p)); };
    r.call = [](const void* p, std::span<const Value> args) { return Tr::call(self(p), args); };
    r.assign = [](void* at, const Value& from) {
      // The assign lambda belongs to this F alone, so finding it in the source's rep shows that
      // the source's storage is an F, even under another rep. A std::function assigned to a Func
      // of the same signature fails this test and goes to AssignPanic.
      if (from.Rep()->assign == FuncRep::value.assign) {
        *static_cast<F*>(at) = self(from.Data());
      } else {
        AssignPanic(from, "a C++ function of another signature");
      }
    };
    return r;
  }
  static constexpr Rep value = make();
};
template <class F>
struct FuncMapping : InPlaceMapping<F, &FuncRep<F>::value> {};
template <class R, class... A>
struct Mapping<Func<R(A...)>> : FuncMapping<Func<R(A...)>> {};
template <class R, class... A>
struct Mapping<std::function<R(A...)>> : FuncMapping<std::function<R(A...)>> {};
template <class R, class... A>
struct Mapping<R (*)(A...)> : FuncMapping<R (*)(A...)> {};
// A function is not an object that can be copied, so its address is stored, under the rep of the
// matching function pointer.
template <class R, class... A>
struct Mapping<R(A...)> : FuncMapping<R (*)(A...)> {
  static constexpr bool kConvert = true;
  using Stored = R (*)(A...);
  static Stored convert(R (&f)(A...)) { return &f; }
};

// Lambdas and other function objects become dyn::Func of their call signature.
template <class M>
struct CallSignature;
template <class C, class R, class... A>
struct CallSignature<R (C::*)(A...) const> {
  using Sig = R(A...);
};
// The form without const covers mutable lambdas.
template <class C, class R, class... A>
struct CallSignature<R (C::*)(A...)> {
  using Sig = R(A...);
};
// Taking the address works only when there is exactly one operator() and it is no template, so
// generic lambdas and classes with overloaded call operators do not satisfy this.
template <class T>
concept FunctionObject = std::is_class_v<T> && requires {
  &T::operator();
};
template <class T>
struct LambdaMapping {
  using Sig = typename CallSignature<decltype(&T::operator())>::Sig;
  static constexpr bool kMapped = true;
  static constexpr bool kConvert = true;
  using Stored = Func<Sig>;
  static const Rep* rep() { return &FuncRep<Stored>::value; }
  // Whatever the callable captured by reference must outlive the stored function.
  static Stored convert(const T& f) { return Stored(f); }
};

// Channels -----------------------------------------------------------------------------------
template <class C>
struct ChanTraits;
template <class T>
struct ChanTraits<Chan<T>> {
  using Elem = T;
  static constexpr ChanDir kDir = ChanDir::Both;
};
template <class T>
struct ChanTraits<RecvChan<T>> {
  using Elem = T;
  static constexpr ChanDir kDir = ChanDir::Recv;
};
template <class T>
struct ChanTraits<SendChan<T>> {
  using Elem = T;
  static constexpr ChanDir kDir = ChanDir::Send;
};
template <class C>
struct ChanRep {
  using T = typename ChanTraits<C>::Elem;
  static const C& self(const void* p) { return *static_cast<const C*>(p); }
  static const Type* type() {
    // The direction is part of the type, so the three channel classes have three different types
    // and each passes its own rep.
    static const Type* t = types::ChanOf(ChanTraits<C>::kDir, typeOf<T>(), &value);
    return t;
  }
  static constexpr Rep make() {
    Rep r = BaseRep<C>(&type);
    r.pointer = &pointerRepOf<C>;
    r.elem = &RepOf<T>;
    r.len = [](const void* p) { return self(p).Len(); };
    r.cap = [](const void* p) { return self(p).Cap(); };
    r.isNil = [](const void* p) { return self(p).IsNil(); };
    r.address = [](const void* p) { return self(p).Identity(); };
    // The test also keeps Send from being compiled for a RecvChan, just as the next one keeps Recv
    // from being compiled for a SendChan.
    if constexpr (ChanTraits<C>::kDir != ChanDir::Recv) {
      r.send = [](const void* p, const Value& v) { self(p).Send(FromValue<T>(v)); };
    }
    if constexpr (ChanTraits<C>::kDir != ChanDir::Send) {
      r.recv = [](const void* p) { return Value(self(p).Recv()); };
    }
    r.assign = [](void* at, const Value& from) {
      // The reps must be identical, so a Chan<T> is not narrowed to a RecvChan<T> here. The test
      // comes first because the storage is then read as a C.
      if (from.Rep() != &value) AssignPanic(from, "a channel of another C++ type");
      *static_cast<C*>(at) = self(from.Data());
    };
    return r;
  }
  static constexpr Rep value = make();
};
template <InPlace T>
struct Mapping<Chan<T>> : InPlaceMapping<Chan<T>, &ChanRep<Chan<T>>::value> {};
template <InPlace T>
struct Mapping<RecvChan<T>> : InPlaceMapping<RecvChan<T>, &ChanRep<RecvChan<T>>::value> {};
template <InPlace T>
struct Mapping<SendChan<T>> : InPlaceMapping<SendChan<T>, &ChanRep<SendChan<T>>::value> {};

// Interfaces: the storage of an interface-typed slot is a dyn::Value -------------------------
void AssignInterface(void* at, const Value& from);
// Value and Error slots share these functions and differ in the type function passed in. The
// functions read the storage as a Value, so an Error has to be laid out as one.
template <const Type* (*TypeFn)()>
struct InterfaceRep {
  static constexpr Rep make() {
    Rep r = BaseRep<Value>(TypeFn);
    r.pointer = &pointerRepOf<Value>;
    r.cppName = "dyn::Value";
    // An interface slot is nil when it holds the absent value. A slot that holds a nil pointer has
    // content, so it is not nil.
    r.isNil = [](const void* p) { return !static_cast<const Value*>(p)->IsValid(); };
    r.assign = &AssignInterface;
    return r;
  }
  static constexpr Rep value = make();
};
inline const Type* emptyInterfaceType() { return types::EmptyInterface(); }
inline const Type* errorInterfaceType() { return types::ErrorInterface(); }

template <>
struct Mapping<Value> {
  static constexpr bool kMapped = true;
  using Stored = Value;
  static const Rep* rep() { return &InterfaceRep<&emptyInterfaceType>::value; }
};
template <>
struct Mapping<Error> {
  static constexpr bool kMapped = true;
  using Stored = Error;
  static const Rep* rep() { return &InterfaceRep<&errorInterfaceType>::value; }
};

}  // namespace detail
}  // namespace dyn

#include "dyn/register.h"
