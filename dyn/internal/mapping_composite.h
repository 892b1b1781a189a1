// The composite rows of the mapping table (mapping.h): pointers, sequences, maps, functions,
// interfaces, the standard library's other value types (mapping_std.h,
// mapping_std_shapes.h), and the types registered with register.h or known by their own ==
// (mapping_user.h). Included by mapping.h only.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "dyn/internal/atomic_word.h"
#include "dyn/internal/mapping.h"
#include "dyn/internal/mapping_canonical.h"

namespace dyn {
class Error;
namespace detail {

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

// A C++ function that returns a std::tuple or std::pair (or another tuple-like type that has no
// dynamic type of its own) has several results: func() (int, string).
template <class R>
constexpr bool kTupleOrPair = false;
template <class... T>
constexpr bool kTupleOrPair<std::tuple<T...>> = true;
template <class A, class B>
constexpr bool kTupleOrPair<std::pair<A, B>> = true;
template <class R>
constexpr bool kMultipleResults = kTupleOrPair<R> ||
                                  (
                                      requires { std::tuple_size<R>::value; } &&
                                      !std::is_array_v<R> && !requires { Mapping<R>::kMapped; });

// The vector of `values`, made in compiled code (value.cpp), and the func type of a signature's
// parameter and result types (also value.cpp): the templates below build no std::vector themselves,
// so that the files that form no function value compile none of its members.
std::vector<Value> ValueList(std::initializer_list<Value> values);
const Type* FuncTypeOf(std::initializer_list<const Type*> in,
                       std::initializer_list<const Type*> out, const Rep* canonical);

template <class R>
std::vector<Value> resultsOf(R&& r) {
  using D = std::remove_cvref_t<R>;
  if constexpr (kMultipleResults<D>) {
    return std::apply([](auto&&... xs) { return ValueList({Value(xs)...}); }, r);
  } else {
    return ValueList({Value(r)});
  }
}

template <class R, class... A, class F>
std::vector<Value> callWith(F&& f, std::span<const Value> args) {
  if (args.size() != sizeof...(A)) ArgumentCountPanic(sizeof...(A), args.size());
  return [&]<size_t... I>(std::index_sequence<I...>)->std::vector<Value> {
    if constexpr (std::is_void_v<R>) {
      f(FromValue<std::remove_cvref_t<A>>(args[I])...);
      return {};
    } else {
      return resultsOf(f(FromValue<std::remove_cvref_t<A>>(args[I])...));
    }
  }
  (std::index_sequence_for<A...>{});
}

// The func type of parameter types `in` and the results of R.
template <class R>
const Type* funcTypeOf(std::initializer_list<const Type*> in, const Rep* canonical) {
  if constexpr (std::is_void_v<R>) {
    return FuncTypeOf(in, {}, canonical);
  } else if constexpr (kMultipleResults<R>) {
    return [&]<size_t... I>(std::index_sequence<I...>) {
      return FuncTypeOf(in, {typeOf<std::tuple_element_t<I, R>>()...}, canonical);
    }
    (std::make_index_sequence<std::tuple_size_v<R>>{});
  } else {
    return FuncTypeOf(in, {typeOf<R>()}, canonical);
  }
}

template <class Sig>
struct Signature;
template <class R, class... A>
struct Signature<R(A...)> {
  static const Type* type(const Rep* canonical) {
    return funcTypeOf<std::remove_cvref_t<R>>({typeOf<std::remove_cvref_t<A>>()...}, canonical);
  }
};

// Whether types made now may be cached for lock-free readers: false while this thread fills a
// named type, whose unfinished shell the new types may lead to (type.cpp).
bool MayCacheTypes();

// The type of a rep, made on first use and cached once it is complete. Not a function-local
// static: a registered struct that refers to itself (struct Node { Node* next; }) asks for the type
// of its field while the first request for that field's type is still making it, where a static
// would throw recursive_init_error; and a static's guard, held while the type is made under the
// types' lock, would dead-lock against a thread that holds that lock and waits for the guard. The
// repeated request makes the same interned type. `make` is a captureless lambda, one per rep, so
// each rep has its own cache.
template <class Make>
const Type* onceType(Make make) {
  static constinit const Type* done = nullptr;
  if (const Type* t = LoadAcquire(done)) return t;
  const Type* t = make();
  if (MayCacheTypes()) StoreRelease(done, t);
  return t;
}

// Pointers -----------------------------------------------------------------------------------
// A class the table has no row for (neither registered nor known by its own ==) is still a
// pointer's target: the pointer is *T, T a named type after the C++ name with nothing to see
// inside, and it compares by address (mapping_user.h).
template <class T>
concept UnseenClass = std::is_class_v<T> && !Mapped<T>;
// Any class is a pointer's target: one held elsewhere than in itself (registered by accessors,
// or converted) has no target the platform can see into either.
template <class T>
concept PointerTarget = InPlace<std::remove_const_t<T>> || std::is_class_v<T>;
template <class T>
const Type* unseenClassType();  // mapping_user.h

template <class T>
struct PointerRep {
  // A class held elsewhere than in itself (a JSON document, a class registered by accessors)
  // shows as a pointer to its C++ name, as one without a row does.
  static const Type* targetType() {
    if constexpr (UnseenClass<T> || (!InPlace<T> && !std::is_abstract_v<T>)) {
      return unseenClassType<T>();
    } else {
      return typeOf<T>();
    }
  }
  static const Type* type() {
    return onceType([] { return types::PointerTo(targetType(), pointerRepOf<Canonical<T>>()); });
  }
  static const Rep* elemRep() {
    if constexpr (std::is_abstract_v<T> || !InPlace<T>) {
      return nullptr;  // a C++ object the platform cannot see into has no dynamic storage
    } else {
      return RepOf<T>();
    }
  }
  static constexpr Rep make() {
    Rep r = BaseRep<T*>(&type);
    r.elem = &elemRep;
    r.isNil = [](const void* p) { return *static_cast<T* const*>(p) == nullptr; };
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
template <class T>
const Rep* pointerRepOf() {
  return &PointerRep<T>::value;
}
[[noreturn]] void PointerAssignPanic(const Value& from);
template <class T>
void PointerRep<T>::assign(void* at, const Value& from) {
  if (from.Kind() != Kind::Pointer || !from.Rep()->elem || from.Rep()->elem() != elemRep())
    PointerAssignPanic(from);
  *static_cast<T**>(at) = reinterpret_cast<T*>(from.Pointer());
}

template <class T>
requires PointerTarget<T>
struct Mapping<T*> {
  static constexpr bool kMapped = true;
  using Stored = T*;
  static const Rep* rep() { return &PointerRep<T>::value; }
};
template <class T>
requires PointerTarget<T>
struct Mapping<const T*> {
  static constexpr bool kMapped = true;
  static constexpr bool kConvert = true;
  using Stored = T*;
  static const Rep* rep() { return &PointerRep<T>::value; }
  static T* convert(const T* p) { return const_cast<T*>(p); }
};

}  // namespace detail
}  // namespace dyn

#include "dyn/internal/mapping_callables.h"
#include "dyn/internal/mapping_maps.h"
#include "dyn/internal/mapping_registered.h"
#include "dyn/internal/mapping_sequences.h"
#include "dyn/internal/mapping_std.h"
#include "dyn/internal/mapping_std_shapes.h"
#include "dyn/internal/mapping_user.h"
#include "dyn/internal/value_templates.h"
