// Registering a class by accessors, outside its namespace: for a class one does not own, one with
// private members, or a nested type, written next to the checks that use it, at file scope (the
// registration is a specialization of dyn::Accessors, which C++ allows there and in namespace dyn
// only, not inside another namespace):
//
//   DYN_CLASS(parser::KeyValue, "parser",                  // named struct type parser.KeyValue
//             DYN_GET(Key, &parser::KeyValue::key),        // a const member function
//             DYN_GET(Line, [](const parser::KeyValue& kv) { return kv.position().line; }),
//             DYN_GET(Raw, &parser::KeyValue::raw));       // a public field
//
// The registration comes before the first use of the class as a value in the file, as a
// DYN_STRUCT does. Each DYN_GET names a field of the dynamic type and how to read it from a
// const T&: a public field, a member function callable on a const T, or any callable taking a
// const T&. The type is named after the last part of the C++ name, in the package given ("" for
// none). A value of the class is converted when it is viewed: the accessors are called once and
// their results stored as the fields, which the dump, the diff and deep equality see. A field
// whose accessor returns a converted type (a std::string_view, a const char*) holds what it
// converts to. Being converted, the class cannot be the field of a registered struct; a pointer to
// it compares by address.
// Included by register.h, at its end.
#pragma once

#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "dyn/register.h"

namespace dyn::detail {

// One field of a class registered by accessors: its name and how to read it.
template <class Get>
struct Accessor {
  const char* name;
  Get get;
};
template <class Get>
Accessor(const char*, Get) -> Accessor<Get>;

template <class T, class Get>
constexpr bool kReadsConst = std::is_invocable_v<const Get&, const T&>;
template <class T, class Get>
struct AccessedType {
  using type = std::remove_cvref_t<std::invoke_result_t<const Get&, const T&>>;
};

template <class T, class List>
struct AccessedOf;
template <class T, class... G>
struct StoredValues {
  using type =
      std::tuple<decltype(storedMember(std::declval<typename AccessedType<T, G>::type>()))...>;
};
struct NoValues {
  using type = std::tuple<>;
};
template <class T, class... G>
struct AccessedOf<T, std::tuple<Accessor<G>...>> {
  // Otherwise the class has no dynamic type, and the error says why (unmapped.h).
  static constexpr bool kReadable = (kReadsConst<T, G> && ...);
  using Values =
      typename std::conditional_t<kReadable, StoredValues<T, G...>, NoValues>::type;
};

// The storage of a class registered by accessors: what its accessors read.
template <class T>
struct AccessedClass {
  using List = decltype(Accessors<T>::List());
  using Values = typename AccessedOf<T, List>::Values;
  Values values;
};

template <class T>
struct AccessorRep {
  using S = AccessedClass<T>;
  using V = typename S::Values;
  static constexpr size_t kSize = std::tuple_size_v<V>;
  static const StructDesc& desc() {
    static const StructDesc d = [] {
      auto list = Accessors<T>::List();
      // Offsets taken from storage that holds no object: only addresses are formed.
      alignas(S) static unsigned char storage[sizeof(S)];
      const S& shape = *reinterpret_cast<const S*>(storage);
      auto* base = reinterpret_cast<const char*>(&shape);
      std::vector<FieldDesc> fields;
      [&]<size_t... I>(std::index_sequence<I...>) {
        (fields.push_back(FieldDesc{
             std::get<I>(list).name,
             static_cast<size_t>(reinterpret_cast<const char*>(&std::get<I>(shape.values)) - base),
             &RepOf<std::tuple_element_t<I, V>>, false}),
         ...);
      }
      (std::make_index_sequence<kSize>{});
      return MakeStructDesc(Accessors<T>::kPackage, CppName<T>::Name(), std::move(fields));
    }();
    return d;
  }
  static const Type* type() {
    return onceType([] { return RegisterStruct(&value, desc(), {}, &value); });
  }
  static constexpr Rep make() {
    Rep r = BaseRep<S>(&type);
    r.cppName = CppName<T>::Name();
    r.pointer = &pointerRepOf<S>;
    r.slice = &sliceRepOf<S>;
    r.fields = [] { return std::span<const FieldRep>(desc().fieldReps); };
    r.assign = [](void* at, const Value& from) { AssignStruct(at, from, desc().fieldReps); };
    return r;
  }
  static constexpr Rep value = make();
};

template <class T>
struct Mapping<AccessedClass<T>> : InPlaceMapping<AccessedClass<T>, &AccessorRep<T>::value> {};

// Mapped once every accessor reads a const T.
template <class T>
struct AccessorMapping {};
template <class T>
requires AccessedOf<T, decltype(Accessors<T>::List())>::kReadable
struct AccessorMapping<T> {
  static constexpr bool kMapped = true;
  static constexpr bool kConvert = true;
  using Stored = AccessedClass<T>;
  static const Rep* rep() { return &AccessorRep<T>::value; }
  static Stored convert(const T& x) {
    return std::apply(
        [&x](const auto&... accessors) {
          return Stored{typename Stored::Values(storedMember(std::invoke(accessors.get, x))...)};
        },
        Accessors<T>::List());
  }
};

}  // namespace dyn::detail

#define DYN_GET(name, ...) ::dyn::detail::Accessor{#name, __VA_ARGS__}

#define DYN_CLASS(T, pkg, ...)                                                     \
  template <>                                                                      \
  struct dyn::Accessors<T> {                                                       \
    static constexpr const char* kPackage = pkg;                                   \
    static auto List() { return std::make_tuple(__VA_ARGS__); }                    \
  }
