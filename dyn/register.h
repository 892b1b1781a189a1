// Registering user types, once, next to their definition:
//
//   struct A { std::string Name; std::string Value; };
//   DYN_STRUCT(A, "assert", Name, Value);       // named struct type assert.A
//   DYN_STRUCT(IntX, "", x);                    // unnamed struct type struct { x int }
//   DYN_POINTER_METHODS(Conforming, TestMethod);  // methods with a pointer receiver (*T only)
//   DYN_VALUE_METHODS(Celsius, Double);         // methods with a value receiver (T and *T)
//   DYN_NAMED(Celsius, "temp", double);         // named scalar (enum or strong typedef) over
//   double DYN_INTERFACE(Shape, "geo", Area);          // interface type from an abstract class
//
// The macros go in the namespace of the type (they define functions found by argument-dependent
// lookup). A class one cannot register there (of a library, nested in another class, or with
// private members) is registered by accessors instead, at file scope next to the checks:
//
//   DYN_CLASS(parser::KeyValue, "parser", DYN_GET(Key, &parser::KeyValue::key),
//             DYN_GET(Line, [](const parser::KeyValue& kv) { return kv.line(); }));
//
// (internal/register_accessors.h says what it does.) DYN_STRUCT lists fields in declaration
// order; to list private fields, put DYN_FRIEND(T) inside the class. A type whose class has `std::string Error() const` or `std::string String()
// const` gets that method (value receiver) without listing it. A DYN_NAMED type must have exactly
// the layout of its underlying C++ type. Method arguments and results must be mapped types.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "dyn/value.h"

namespace dyn::detail {

// The rep of a field or of a named type's underlying type: its storage must be the C++ object
// itself (a const T* is held as the T* of the same layout). Texts that are not std::string and
// containers the mapping converts cannot be viewed in place.
template <class F, class T = std::remove_cv_t<F>>
const Rep* StorageRepOf() {
  static_assert(InPlace<T> || (std::is_pointer_v<T> &&
                               InPlace<std::remove_const_t<std::remove_pointer_t<T>>*>),
                "this C++ type is converted, not held as itself: it cannot be a registered field "
                "or the underlying type of a named type (use std::string for texts)");
  return RepOf<F>();
}

struct FieldDesc {
  const char* name;
  size_t offset;
  const Rep* (*rep)();
  bool embedded;
};

struct MethodDesc {
  const char* name;
  const Type* (*funcType)();
  bool pointerReceiver;
  MethodInvoker invoke;
};

struct StructDesc {
  const char* pkg;
  const char* name;
  std::vector<FieldDesc> fields;
  std::vector<FieldRep> fieldReps;
};

struct NamedDesc {
  const char* pkg;
  const char* name;
  const Rep* (*underlying)();
};

struct InterfaceMethodDesc {
  const char* name;
  const Type* (*funcType)();
};
struct InterfaceDesc {
  const char* pkg;
  const char* name;
  std::vector<InterfaceMethodDesc> methods;
};

inline StructDesc MakeStructDesc(const char* pkg, const char* name, std::vector<FieldDesc> fields) {
  StructDesc d{pkg, name, std::move(fields), {}};
  for (const auto& f : d.fields) d.fieldReps.push_back(FieldRep{f.rep, f.offset});
  return d;
}

template <class T>
concept HasValueMethods = requires(T* p) {
  dynValueMethods(p);
};
template <class T>
concept HasPointerMethods = requires(T* p) {
  dynPointerMethods(p);
};

// Method thunks ------------------------------------------------------------------------------
// The receiver object of a method call: ReceiverObject (mapping_registered.h).

template <auto M, bool Pointer>
struct MethodThunk {
  using Tr = MemberTraits<decltype(M)>;
  using C = typename Tr::Class;
  static const Type* funcType() {
    using Canon = Canonical<Func<typename Tr::Sig>>;
    return onceType([] { return Signature<typename Tr::Sig>::type(&FuncRep<Canon>::value); });
  }
  static std::vector<Value> invoke(const Value& receiver, std::span<const Value> args) {
    C* self = static_cast<C*>(ReceiverObject(receiver, Pointer, RepOf<C>()));
    return invokeOn(self, args, static_cast<typename Tr::Sig*>(nullptr));
  }
  template <class R, class... A>
  static std::vector<Value> invokeOn(C* self, std::span<const Value> args, R (*)(A...)) {
    return callWith<R, A...>(
        [self](auto&&... xs) -> R { return (self->*M)(std::forward<decltype(xs)>(xs)...); }, args);
  }
  static MethodDesc desc(const char* name) { return MethodDesc{name, &funcType, Pointer, &invoke}; }
};

template <class T>
concept HasErrorMethod = requires(const T& x) {
  { x.Error() } -> std::same_as<std::string>;
};
template <class T>
concept HasStringMethod = requires(const T& x) {
  { x.String() } -> std::same_as<std::string>;
};

template <class T>
std::vector<MethodDesc> MethodsOf() {
  std::vector<MethodDesc> out;
  if constexpr (HasValueMethods<T>) {
    auto v = dynValueMethods(static_cast<T*>(nullptr));
    out.insert(out.end(), v.begin(), v.end());
  }
  if constexpr (HasPointerMethods<T>) {
    auto v = dynPointerMethods(static_cast<T*>(nullptr));
    out.insert(out.end(), v.begin(), v.end());
  }
  auto listed = [&](const char* n) {
    for (const auto& m : out)
      if (std::string_view(m.name) == n) return true;
    return false;
  };
  if constexpr (HasErrorMethod<T>) {
    if (!listed("Error")) out.push_back(MethodThunk<&T::Error, false>::desc("Error"));
  }
  if constexpr (HasStringMethod<T>) {
    if (!listed("String")) out.push_back(MethodThunk<&T::String, false>::desc("String"));
  }
  return out;
}

// Registration of the dynamic types (type.cpp) --------------------------------------------------
const Type* RegisterStruct(const void* key, const StructDesc& desc, std::vector<MethodDesc> methods,
                           const Rep* rep);
const Type* RegisterNamed(const void* key, const NamedDesc& desc, std::vector<MethodDesc> methods,
                          const Rep* rep);
const Type* RegisterInterface(const void* key, const InterfaceDesc& desc, const Rep* rep);
// A named struct type without fields, for a class known by its own == (mapping_user.h).
const Type* RegisterOpaque(const void* key, const char* pkg, const char* name,
                           std::vector<MethodDesc> methods, const Rep* rep);

// Structs ------------------------------------------------------------------------------------

template <class T>
struct StructRep {
  static const StructDesc& desc() { return dynDescribe(static_cast<T*>(nullptr)); }
  static const Type* type() {
    return onceType([] { return RegisterStruct(&value, desc(), MethodsOf<T>(), &value); });
  }
  static constexpr Rep make() {
    Rep r = BaseRep<T>(&type);
    r.pointer = &pointerRepOf<T>;
    r.slice = &sliceRepOf<T>;
    r.fields = [] { return std::span<const FieldRep>(desc().fieldReps); };
    r.assign = [](void* at, const Value& from) { AssignStruct(at, from, desc().fieldReps); };
    return r;
  }
  static constexpr Rep value = make();
};
template <class T>
struct StructMapping : InPlaceMapping<T, &StructRep<T>::value> {};

// Named scalars and other named types over an existing mapped C++ type ------------------------
template <class T>
struct NamedRep {
  static const NamedDesc& desc() {
    static const NamedDesc d = dynNamed(static_cast<T*>(nullptr));
    return d;
  }
  static const Type* type() {
    return onceType([] {
      return RegisterNamed(reinterpret_cast<const void*>(&type), desc(), MethodsOf<T>(), rep());
    });
  }
  static const Rep* rep() {
    static const Rep r = NamedRepOver<T>(*desc().underlying(), &type, cppNameOf<T>());
    return &r;
  }
};
template <class T>
struct NamedMapping : LazyRepMapping<T, NamedRep<T>> {};

// Interface types from abstract classes -------------------------------------------------------
template <class T>
struct InterfaceTypeRep {
  static const Type* type() {
    return onceType([] {
      return RegisterInterface(reinterpret_cast<const void*>(&type),
                               dynInterface(static_cast<T*>(nullptr)), &value);
    });
  }
  static constexpr Rep value = InterfaceRep<&type>::make();
};
template <class T>
struct InterfaceMapping {
  static constexpr bool kMapped = true;
  using Stored = Value;
  static const Rep* rep() { return &InterfaceTypeRep<T>::value; }
};

// Compile-time checks of the registration macros. The static_asserts stand in templates, so the
// compiler's note names the struct and the field they are about:
//   note: 'dyn::detail::kFieldOfStruct<geo::Point, dyn::detail::MacroArgument<3>{"yy"}, false>'
//   evaluates to false
template <size_t N>
struct MacroArgument {
  char text[N];
  constexpr MacroArgument(const char (&s)[N]) {  // NOLINT: made from the macro's string literal
    for (size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};
template <class T, MacroArgument Field, bool Exists>
constexpr bool kFieldOfStruct = Exists;
template <class T, bool Found>
constexpr bool kRegisteredInItsNamespace = Found;

template <class T, MacroArgument Field, bool Exists>
constexpr bool FieldExists() {
  static_assert(kFieldOfStruct<T, Field, Exists>,
                "dyn: DYN_STRUCT lists a field that the struct does not have (the note below "
                "names both)");
  return Exists;
}
// True, once the check itself has passed: the macro's static_assert adds no second error.
template <class T, bool Found>
constexpr bool RegisteredInItsNamespace() {
  static_assert(kRegisteredInItsNamespace<T, Found>,
                "dyn: a DYN_ registration macro is written outside the namespace that declares "
                "the type (the note below names it): write it in that namespace, next to the "
                "type, where argument-dependent lookup finds it");
  return true;
}

}  // namespace dyn::detail

// The stand-ins that name this header where it is missing (internal/register_fallback.h).
#undef DYN_STRUCT
#undef DYN_NAMED
#undef DYN_INTERFACE
#undef DYN_VALUE_METHODS
#undef DYN_POINTER_METHODS
#undef DYN_FRIEND
#undef DYN_CLASS

// Macro plumbing: apply a macro to every argument.
#define DYN_DETAIL_PARENS ()
#define DYN_DETAIL_EXPAND(...) \
  DYN_DETAIL_EXPAND3(DYN_DETAIL_EXPAND3(DYN_DETAIL_EXPAND3(__VA_ARGS__)))
#define DYN_DETAIL_EXPAND3(...) \
  DYN_DETAIL_EXPAND2(DYN_DETAIL_EXPAND2(DYN_DETAIL_EXPAND2(__VA_ARGS__)))
#define DYN_DETAIL_EXPAND2(...) \
  DYN_DETAIL_EXPAND1(DYN_DETAIL_EXPAND1(DYN_DETAIL_EXPAND1(__VA_ARGS__)))
#define DYN_DETAIL_EXPAND1(...) __VA_ARGS__
#define DYN_DETAIL_FOR_EACH(macro, ctx, ...) \
  __VA_OPT__(DYN_DETAIL_EXPAND(DYN_DETAIL_FOR_EACH_STEP(macro, ctx, __VA_ARGS__)))
#define DYN_DETAIL_FOR_EACH_STEP(macro, ctx, first, ...) \
  macro(ctx, first) __VA_OPT__(DYN_DETAIL_FOR_EACH_AGAIN DYN_DETAIL_PARENS(macro, ctx, __VA_ARGS__))
#define DYN_DETAIL_FOR_EACH_AGAIN() DYN_DETAIL_FOR_EACH_STEP

// A field that T lacks fails FieldExists alone: the descriptor is made only for fields that exist.
#define DYN_DETAIL_FIELD(T, f)                                                              \
  []<class X = T>() {                                                                       \
    if constexpr (::dyn::detail::FieldExists<X, #f, requires { &X::f; }>()) {               \
      return ::dyn::detail::FieldDesc{#f, __builtin_offsetof(X, f),                         \
                                      &::dyn::detail::StorageRepOf<decltype(X::f)>, false}; \
    } else {                                                                                \
      return ::dyn::detail::FieldDesc{};                                                    \
    }                                                                                       \
  }                                                                                         \
  (),
#define DYN_DETAIL_VALUE_METHOD(T, m) ::dyn::detail::MethodThunk<&T::m, false>::desc(#m),
#define DYN_DETAIL_POINTER_METHOD(T, m) ::dyn::detail::MethodThunk<&T::m, true>::desc(#m),
#define DYN_DETAIL_IFACE_METHOD(T, m) \
  ::dyn::detail::InterfaceMethodDesc{#m, &::dyn::detail::MethodThunk<&T::m, false>::funcType},

#define DYN_STRUCT(T, pkg, ...)                                                           \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") \
      [[maybe_unused]] inline const ::dyn::detail::StructDesc&                            \
      dynDescribe(T*) {                                                                   \
    static const ::dyn::detail::StructDesc desc = ::dyn::detail::MakeStructDesc(          \
        pkg, #T, {DYN_DETAIL_FOR_EACH(DYN_DETAIL_FIELD, T, __VA_ARGS__)});                \
    return desc;                                                                          \
  }                                                                                       \
  _Pragma("GCC diagnostic pop") static_assert(                                            \
      ::dyn::detail::RegisteredInItsNamespace<T, ::dyn::detail::HasStruct<T>>())

#define DYN_FRIEND(T) friend const ::dyn::detail::StructDesc& dynDescribe(T*)

#define DYN_VALUE_METHODS(T, ...)                                                      \
  [[maybe_unused]] inline std::vector<::dyn::detail::MethodDesc> dynValueMethods(T*) { \
    return {DYN_DETAIL_FOR_EACH(DYN_DETAIL_VALUE_METHOD, T, __VA_ARGS__)};             \
  }                                                                                    \
  static_assert(::dyn::detail::RegisteredInItsNamespace<T, ::dyn::detail::HasValueMethods<T>>())

#define DYN_POINTER_METHODS(T, ...)                                                      \
  [[maybe_unused]] inline std::vector<::dyn::detail::MethodDesc> dynPointerMethods(T*) { \
    return {DYN_DETAIL_FOR_EACH(DYN_DETAIL_POINTER_METHOD, T, __VA_ARGS__)};             \
  }                                                                                      \
  static_assert(::dyn::detail::RegisteredInItsNamespace<T, ::dyn::detail::HasPointerMethods<T>>())

#define DYN_NAMED(T, pkg, Underlying)                                                 \
  static_assert(sizeof(T) == sizeof(Underlying) && alignof(T) == alignof(Underlying), \
                #T " must have the layout of " #Underlying);                          \
  [[maybe_unused]] inline ::dyn::detail::NamedDesc dynNamed(T*) {                     \
    return {pkg, #T, &::dyn::detail::StorageRepOf<Underlying>};                       \
  }                                                                                   \
  static_assert(::dyn::detail::RegisteredInItsNamespace<T, ::dyn::detail::HasNamed<T>>())

#define DYN_INTERFACE(T, pkg, ...)                                                    \
  [[maybe_unused]] inline ::dyn::detail::InterfaceDesc dynInterface(T*) {             \
    return {pkg, #T, {DYN_DETAIL_FOR_EACH(DYN_DETAIL_IFACE_METHOD, T, __VA_ARGS__)}}; \
  }                                                                                   \
  static_assert(::dyn::detail::RegisteredInItsNamespace<T, ::dyn::detail::HasInterface<T>>())

// DYN_CLASS and DYN_GET: registration by accessors, outside the class's namespace.
#include "dyn/internal/register_accessors.h"
