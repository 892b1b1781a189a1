// Condition and the panic assertions.
#include "assert/assertions.h"
#include "assert/internal.h"
#include "dyn/panic.h"
#include "dyn/register.h"

namespace assert {

DYN_NAMED(PanicTestFunc, "assert", dyn::Func<void()>);

PanicResult didPanic(const PanicTestFunc& f) {
  try {
    dyn::RecoveryBarrier barrier;
    f();
  } catch (const dyn::Stop&) {
    throw;  // the caller's check is ending on purpose: that is no panic of f's
  } catch (...) {
    return {true, dyn::AsPanicValue(std::current_exception())};
  }
  return {false, dyn::Value()};
}

namespace impl {

bool Condition(TestingT& t, const Comparison& comp, MsgAndArgs msgAndArgs) {
  bool result = comp();
  if (!result) Fail(t, "Condition failed!", msgAndArgs);
  return result;
}

bool Panics(TestingT& t, const PanicTestFunc& f, MsgAndArgs msgAndArgs) {
  auto [panicked, value] = didPanic(f);
  if (!panicked)
    return Fail(t, dyn::Sprintf("func %#v should panic\n\r\tPanic value:\t%v", f, value),
                msgAndArgs);
  return true;
}

bool NotPanics(TestingT& t, const PanicTestFunc& f, MsgAndArgs msgAndArgs) {
  auto [panicked, value] = didPanic(f);
  if (panicked)
    return Fail(t, dyn::Sprintf("func %#v should not panic\n\r\tPanic value:\t%v", f, value),
                msgAndArgs);
  return true;
}

}  // namespace impl
}  // namespace assert

const dyn::Rep* dyn::detail::Mapping<assert::PanicTestFunc>::rep() {
  return NamedRep<assert::PanicTestFunc>::rep();
}
