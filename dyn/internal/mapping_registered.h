// What the mapping table (mapping.h) falls back to for a C++ type that no row names: a type
// registered with register.h, or a function object. Included by mapping_composite.h only.
//
// The registrations are found by argument-dependent lookup of the functions the registering
// macros define (dynDescribe, dynNamed, dynInterface); their mappings are defined in register.h,
// which every file that registers a type includes. Here they are only named, so that the files
// that form values of the types registered elsewhere (or of none) do without that machinery.
#pragma once

#include <type_traits>

#include "dyn/internal/mapping_callables.h"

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

template <class T>
struct StructMapping;  // register.h
template <class T>
struct NamedMapping;  // register.h
template <class T>
struct InterfaceMapping;  // register.h

struct NoMapping {};

template <class T>
struct FallbackMapping
    : std::conditional_t<
          HasStruct<T>, StructMapping<T>,
          std::conditional_t<HasNamed<T>, NamedMapping<T>,
                             std::conditional_t<HasInterface<T>, InterfaceMapping<T>,
                                                std::conditional_t<FunctionObject<T>,
                                                                   LambdaMapping<T>, NoMapping>>>> {
};

}  // namespace dyn::detail
