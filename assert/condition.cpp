// Condition and the panic assertions.
#include <exception>
#include <string>

#include "assert/assertions.h"
#include "assert/internal.h"
#include "dyn/panic.h"
#include "dyn/register.h"

namespace assert {

DYN_NAMED(PanicTestFunc, "assert", dyn::Func<void()>);

namespace {

struct Recovered {
  bool panicked = false;
  dyn::Value value;
  std::string text;  // the value's %v form as printed at the panic point
};

Recovered runRecovering(const PanicTestFunc& f) {
  try {
    dyn::RecoveryBarrier barrier;
    f();
  } catch (const dyn::Stop&) {
    throw;  // the caller's check is ending on purpose: that is no panic of f's
  } catch (...) {
    std::exception_ptr e = std::current_exception();
    return {true, dyn::AsPanicValue(e), dyn::PanicValueText(e)};
  }
  return {};
}

}  // namespace

PanicResult didPanic(const PanicTestFunc& f) {
  Recovered r = runRecovering(f);
  return {r.panicked, r.value};
}

namespace impl {

bool Condition(Handle t, const Comparison& comp, MsgAndArgs msgAndArgs) {
  bool result = comp();
  if (!result) Fail(t, "Condition failed!", msgAndArgs);
  return result;
}

bool Panics(Handle t, const PanicTestFunc& f, MsgAndArgs msgAndArgs) {
  auto [panicked, value] = didPanic(f);
  if (!panicked)
    return Fail(t, dyn::Sprintf("func %#v should panic\n\r\tPanic value:\t%v", f, value),
                msgAndArgs);
  return true;
}

// The panic value may point into the frames the panic left, so the report shows the text printed
// at the panic point.
bool NotPanics(Handle t, const PanicTestFunc& f, MsgAndArgs msgAndArgs) {
  Recovered r = runRecovering(f);
  if (r.panicked)
    return Fail(t, dyn::Sprintf("func %#v should not panic\n\r\tPanic value:\t%s", f, r.text),
                msgAndArgs);
  return true;
}

}  // namespace impl
}  // namespace assert

const dyn::Rep* dyn::detail::Mapping<assert::PanicTestFunc>::rep() {
  return NamedRep<assert::PanicTestFunc>::rep();
}
