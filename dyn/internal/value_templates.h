// Definitions of Value's templates, which need the whole mapping table. Included by
// mapping_composite.h, after the rows.
#pragma once

#include <type_traits>
#include <typeinfo>

#include "dyn/internal/mapping.h"
#include "dyn/internal/unmapped.h"

namespace dyn {

namespace detail {
[[noreturn]] void AsPanic(const Value& v, const char* cppName);
[[noreturn]] void ArgumentTypePanic(const Value& v, const Type* want);
template <class T>
constexpr bool kInterfaceObject = std::is_same_v<T, Value> || std::is_same_v<T, Error>;
// The content of a C++ interface object (dyn::Value, dyn::Error) as a top-level value.
const Value& InterfaceContent(const Value& v);
const Value& InterfaceContent(const Error& e);
}  // namespace detail

template <class T>
requires(!std::is_same_v<std::remove_cvref_t<T>, Value> &&
         requires { detail::Mapping<std::remove_cvref_t<T>>::kMapped; }) Value::Value(const T& x) {
  using D = std::remove_cvref_t<T>;
  using M = detail::Mapping<D>;
  using S = typename M::Stored;
  if constexpr (requires { M::absent(x); }) {
    if (M::absent(x)) return;  // stays the absent value
  }
  if constexpr (detail::kInterfaceObject<D>) {
    *this = detail::InterfaceContent(x);
  } else if constexpr (requires { M::kModel; }) {
    *this = M::convert(x);  // the value of the model, not an interface {} holding it
  } else if constexpr (requires { M::kSlot; }) {
    *this = Borrow(x).Owned();
  } else if constexpr (std::is_same_v<S, D>) {
    *this = CopyOf(M::rep(), &x);
  } else {
    S converted = M::convert(x);
    *this = CopyOf(M::rep(), &converted);
  }
}

template <class T>
Value Value::Borrow(const T& x) {
  using D = std::remove_cvref_t<T>;
  using M = detail::Mapping<D>;
  if constexpr (std::is_same_v<D, std::nullptr_t>) {
    return Value();
  } else if constexpr (!detail::Mapped<D>) {
    detail::RequireDynamicType<D>();
    return Value();
  } else {
    if constexpr (requires { M::absent(x); }) {
      if (M::absent(x)) return Value();
    }
    if constexpr (detail::kInterfaceObject<D>) {
      return detail::InterfaceContent(x);
    } else if constexpr (requires { M::kModel; }) {
      return M::convert(x);
    } else if constexpr (requires { M::kSlot; }) {
      // A std::optional or std::variant is what it holds, viewed in place.
      Value slot = FromStorage(M::rep()->type(), M::rep(), &x, nullptr, false);
      slot.readOnly_ = true;
      Value held = slot.Content();
      while (held.Kind() == dyn::Kind::Interface) held = held.Content();
      return held;
    } else if constexpr (requires { M::kTextView; }) {
      std::string_view view = M::view(x);
      Value v = CopyOf(&detail::kStringViewRep, &view);
      v.borrowed_ = true;
      return v;
    } else if constexpr (std::is_same_v<typename M::Stored, D>) {
      Value v = FromStorage(M::rep()->type(), M::rep(), &x, nullptr, false);
      v.readOnly_ = true;
      return v;
    } else {
      return Value(x);
    }
  }
}

template <class T>
const T& Value::As() const {
  using D = std::remove_cvref_t<T>;
  static_assert(detail::InPlace<D>, "this C++ type is converted, not held as itself");
  if (rep_ != detail::RepOf<D>()) detail::AsPanic(*this, typeid(D).name());
  return *static_cast<const D*>(Data());
}

template <class T>
bool Value::Is() const {
  return rep_ != nullptr && rep_ == detail::RepOf<std::remove_cvref_t<T>>();
}

template <class F>
void Value::MapRange(F&& visit) const {
  requireKind(Kind() == dyn::Kind::Map, "MapRange");
  struct Context {
    std::remove_reference_t<F>* visit;
    const Value* self;
  } context{&visit, this};
  rep_->forEach(Data(), &context, [](void* c, const void* k, const void* v) -> bool {
    auto* ctx = static_cast<Context*>(c);
    const Value& m = *ctx->self;
    Value key = m.part(m.type_->Key(), m.rep_->key(), k, false);
    Value val = m.part(m.type_->Elem(), m.rep_->elem(), v, false);
    return (*ctx->visit)(key, val);
  });
}

namespace detail {
template <class T>
T FromValue(const Value& v) {
  if constexpr (std::is_same_v<T, Value>) {
    return v;
  } else if constexpr (std::is_same_v<T, Error>) {
    return T(v);  // dependent, so Error needs to be complete only where this is instantiated
  } else if constexpr (std::is_same_v<T, std::string_view>) {
    return v.String();
  } else {
    static_assert(InPlace<T>,
                  "a parameter or element of this C++ type cannot be filled from a Value");
    const Rep* r = RepOf<T>();
    if (v.Rep() == r) return *static_cast<const T*>(v.Data());
    // A std::optional or std::variant slot takes what it holds: its assign checks the type.
    if (v.Type() != r->type() && !r->held) ArgumentTypePanic(v, r->type());
    if constexpr (std::is_default_constructible_v<T>) {
      T out{};
      r->assign(&out, v);
      return out;
    } else {
      // Without a default constructor there is no object to fill: only a T itself will do.
      AsPanic(v, r->cppName);
    }
  }
}
}  // namespace detail

template <class T>
const Type* TypeOf() {
  return detail::RepOf<T>()->type();
}

// A new T in storage owned by the returned pointer value (type *T).
template <class T>
Value New(T object) {
  struct Holder {
    T* pointer;
    T object;
  };
  static constexpr Rep holderRep = detail::BaseRep<Holder>(nullptr);
  const Type* type = TypeOf<T*>();
  detail::Block* block = detail::Block::Make(&holderRep, [&](void* at) {
    auto* h = new (at) Holder{nullptr, std::move(object)};
    h->pointer = &h->object;
  });
  auto* h = static_cast<Holder*>(block->storage());
  return Value::FromStorage(type, detail::RepOf<T*>(), &h->pointer, block, false);
}

}  // namespace dyn
