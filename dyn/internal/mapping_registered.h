// What the mapping table (mapping.h) falls back to for a C++ type that no row names: a type
// registered with register.h, a function object, or an enum or a class known by its own ==
// (mapping_user.h). Included by mapping_composite.h only.
//
// The registrations are found by argument-dependent lookup of the functions the registering
// macros define (dynDescribe, dynNamed, dynInterface); their mappings are defined in register.h,
// which every file that registers a type includes. Here they are only named, so that the files
// that form values of the types registered elsewhere (or of none) do without that machinery.
#pragma once

#include <span>
#include <type_traits>

#include "dyn/internal/mapping_callables.h"

namespace dyn {
// The registration of a class by accessors (DYN_CLASS, register.h), written outside the class's
// namespace: an explicit specialization with a static List() of the fields.
template <class T>
struct Accessors;
}  // namespace dyn

namespace dyn::detail {

template <class T>
concept HasStruct = requires(T* p) {
  dynDescribe(p);
};
template <class T>
concept HasNamed = requires(T* p) {
  dynNamed(p);
};
template <class T>
concept HasInterface = requires(T* p) {
  dynInterface(p);
};

// A class registered by accessors (DYN_CLASS, register.h): Accessors<T> is specialized for it.
template <class T>
concept HasAccessors = requires {
  Accessors<T>::List();
};

template <class T>
struct StructMapping;  // register.h
template <class T>
struct AccessorMapping;  // register.h
template <class T>
struct NamedMapping;  // register.h
template <class T>
struct InterfaceMapping;  // register.h

// The receiver object of a method call; panics with a run-time error when there is none.
void* ReceiverObject(const Value& receiver, bool pointerReceiver, const Rep* classRep);
// Assigning a struct value field by field (registered structs, std::pair, std::tuple).
void AssignStruct(void* at, const Value& from, std::span<const FieldRep> fields);

// The rep of a named type T over the storage of `underlying` (a named scalar, an enum): the same
// storage, T's own type.
template <class T>
Rep NamedRepOver(const Rep& underlying, const Type* (*type)(), const char* cppName) {
  Rep r = underlying;
  r.type = type;
  r.cppName = cppName;
  r.pointer = &pointerRepOf<T>;
  r.slice = &sliceRepOf<T>;
  return r;
}
// The mapping of a T held as itself in a rep made on first use, R::rep().
template <class T, class R>
struct LazyRepMapping {
  static constexpr bool kMapped = true;
  using Stored = T;
  static const Rep* rep() { return R::rep(); }
};

struct NoMapping {};
// C++ types that are not registered: enums, and classes compared by their own == (mapping_user.h).
template <class T>
struct UnregisteredMapping;

template <class T>
struct FallbackMapping
    : std::conditional_t<
          HasStruct<T>, StructMapping<T>,
          std::conditional_t<
              HasAccessors<T>, AccessorMapping<T>,
          std::conditional_t<
              HasNamed<T>, NamedMapping<T>,
              std::conditional_t<HasInterface<T>, InterfaceMapping<T>,
                                 std::conditional_t<MappedFunctionObject<T>, LambdaMapping<T>,
                                                    UnregisteredMapping<T>>>>>> {};

}  // namespace dyn::detail
