/*
 * Finds methods that take nothing and return one string, and runs code so that a panic becomes a
 * result.
 */
#include "dyn/internal/text_method.h"

#include "dyn/panic.h"

namespace dyn::detail {

bool MayHaveMethods(const Type* t) {
  Kind k = t->Kind();
  return t->Underlying() != t || k == Kind::Pointer || k == Kind::Struct;
}

const Method* TextMethod(const Type* t, std::string_view name) {
  const Method* m = t->MethodByName(name);
  if (!m || !m->invoke) return nullptr;
  // A method that has the right name but any other signature counts as absent.
  const Type* f = m->func;
  bool textSignature = f && f->Kind() == Kind::Func && f->NumIn() == 0 && f->NumOut() == 1 &&
                       f->Out(0) == types::Basic(Kind::String);
  return textSignature ? m : nullptr;
}

bool RunContained(const std::function<void()>& body, Value& panicValue) {
  bool panicked = false;
  RunWithGuard(
      [&](Recovery& r) {
        // Without a panic, panicValue is left untouched; Recover ends the panic here.
        if (!r.Panicking()) return;
        panicked = true;
        panicValue = r.Recover();
      },
      body);
  return !panicked;
}

}  // namespace dyn::detail
