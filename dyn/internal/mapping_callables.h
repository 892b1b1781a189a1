// The function and interface rows of the mapping table. Included by mapping_composite.h only.
#pragma once


#include "dyn/internal/mapping_composite.h"
#include "dyn/internal/std_function.h"

namespace dyn {
namespace detail {

// Functions ----------------------------------------------------------------------------------
template <class F>
struct FuncTraits;
// Each FuncTraits specialization gives the same four things for one way of holding a callable: its
// signature, a nil test, a code address and a call through dynamic arguments. FuncRep uses nothing
// else, so another storage form needs a specialization here and a Mapping row below.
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
  // Null when empty. A target that is exactly an R (*)(A...) reports its own address. For other
  // targets, such as a lambda, the address of this specialization's call stands in: it is
  // non-null, but the same for all such targets of one signature, so it cannot tell two closures
  // apart.
  static const void* code(const std::function<R(A...)>& f) {
    if (!f) return nullptr;
    if (auto* p = f.template target<R (*)(A...)>()) return reinterpret_cast<const void*>(*p);
    return reinterpret_cast<const void*>(&FuncTraits::call);
  }
  // Wraps f in a Func so that callWith sees one callable form. callWith checks the count before
  // converting anything: for int(int, int) and one argument it calls ArgumentCountPanic(2, 1).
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

// The rep differs per storage type F, but type() passes on the rep of Canonical<F>, which is a
// Func for std::function and plain function pointers too.
template <class F>
struct FuncRep {
  using Tr = FuncTraits<F>;
  static const F& self(const void* p) { return *static_cast<const F*>(p); }
  static const Type* type() {
    return onceType(
        [] { return Signature<typename Tr::Sig>::type(&FuncRep<Canonical<F>>::value); });
  }
  static constexpr Rep make() {
    Rep r = BaseRep<F>(&type);
    r.pointer = &pointerRepOf<F>;
    r.isNil = [](const void* p) { return Tr::isNil(self(p)); };
    r.address = [](const void* p) { return Tr::code(self(p)); };
    r.call = [](const void* p, std::span<const Value> args) { return Tr::call(self(p), args); };
    // The lambda is unique to this FuncRep, so an equal assign pointer shows that the source's
    // storage is also an F, which makes the cast in self() valid. The test is on storage, not only
    // on signature.
    r.assign = [](void* at, const Value& from) {
      if (from.Rep()->assign == FuncRep::value.assign) {
        *static_cast<F*>(at) = self(from.Data());
      } else {
        AssignPanic(from, "a C++ function of another signature");
      }
    };
    return r;
  }
  // The assign lambda names value, but reads it only when it runs, so building the constant does
  // not depend on itself.
  static constexpr Rep value = make();
};
template <class F>
struct FuncMapping : InPlaceMapping<F, &FuncRep<F>::value> {};
// Functions whose parameters and results all have dynamic types.
template <class R, class... A>
concept MappedSignature =
    (Mapped<A> && ...) && (std::is_void_v<R> || Mapped<R> || kMultipleResults<std::decay_t<R>>);
template <class R, class... A>
requires MappedSignature<R, A...> struct Mapping<Func<R(A...)>> : FuncMapping<Func<R(A...)>> {};
template <class R, class... A>
requires MappedSignature<R, A...> struct Mapping<std::function<R(A...)>>
    : FuncMapping<std::function<R(A...)>> {};
template <class R, class... A>
requires MappedSignature<R, A...> struct Mapping<R (*)(A...)> : FuncMapping<R (*)(A...)> {};
// A function type cannot be stored as an object, so the row holds a pointer to it, and convert
// takes the function's address.
template <class R, class... A>
requires MappedSignature<R, A...> struct Mapping<R(A...)> : FuncMapping<R (*)(A...)> {
  static constexpr bool kConvert = true;
  using Stored = R (*)(A...);
  static Stored convert(R (&f)(A...)) { return &f; }
};

// Lambdas and other function objects become dyn::Func of their call signature.
// The class and call signature of a pointer to member function: of a lambda's operator() and of
// a registered method alike.
template <class M>
struct MemberTraits;
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) const> {
  using Class = C;
  using Sig = R(A...);
};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...)> {
  using Class = C;
  using Sig = R(A...);
};
// An overloaded or templated operator() has no single address, so a generic lambda does not
// satisfy this.
template <class T>
concept FunctionObject = std::is_class_v<T> && requires {
  &T::operator();
};
template <class T>
concept MappedFunctionObject = FunctionObject<T> && Mapped<
    Func<typename MemberTraits<decltype(&T::operator())>::Sig>>;
// The lambda is not the storage: [](int x) { return x + 1; } has Sig int(int) and is held as
// Func<int(int)>, whose rep is used.
template <class T>
struct LambdaMapping {
  using Sig = typename MemberTraits<decltype(&T::operator())>::Sig;
  static constexpr bool kMapped = true;
  static constexpr bool kConvert = true;
  using Stored = Func<Sig>;
  static const Rep* rep() { return &FuncRep<Stored>::value; }
  static Stored convert(const T& f) { return Stored(f); }
};

// Interfaces: the storage of an interface-typed slot is a dyn::Value -------------------------
void AssignInterface(void* at, const Value& from);
// The parameter is a function giving the type, because interface {} and error share the same
// storage code and differ in their type. Nil here means that the slot's Value is not valid.
template <const Type* (*TypeFn)()>
struct InterfaceRep {
  static constexpr Rep make() {
    Rep r = BaseRep<Value>(TypeFn);
    r.pointer = &pointerRepOf<Value>;
    r.slice = &basicSliceRep<Value>;
    r.cppName = "dyn::Value";
    r.isNil = [](const void* p) { return !static_cast<const Value*>(p)->IsValid(); };
    r.assign = &AssignInterface;
    return r;
  }
  static constexpr Rep value = make();
};
// The reps of interface {} and error: InterfaceRep's, made once (basic_reps.cpp).
extern const Rep kEmptyInterfaceRep;
extern const Rep kErrorInterfaceRep;

template <>
struct Mapping<Value> {
  static constexpr bool kMapped = true;
  using Stored = Value;
  static const Rep* rep() { return &kEmptyInterfaceRep; }
};
// The rep comes from InterfaceRep, which reads the slot as a Value, so an Error must be readable
// as a Value at the same address.
template <>
struct Mapping<Error> {
  static constexpr bool kMapped = true;
  using Stored = Error;
  static const Rep* rep() { return &kErrorInterfaceRep; }
};

}  // namespace detail
}  // namespace dyn
