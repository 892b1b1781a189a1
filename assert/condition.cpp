// Condition and the panic assertions.
#include <optional>
#include <string>

#include "assert/assertions.h"
#include "assert/internal/package.h"
#include "dyn/panic.h"
#include "dyn/register.h"
#include "dyn/thrown.h"

namespace assert {

DYN_NAMED(PanicTestFunc, "assert", dyn::Func<void()>);

PanicResult didPanic(const PanicTestFunc& f) {
  Caught caught = runCatching(f, false);
  return {caught.threw, caught.threw ? dyn::AsPanicValue(caught.exception) : dyn::Value()};
}

namespace detail {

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
  Caught caught = runCatching(f, true);
  if (!caught.threw) return true;
  dyn::Thrown thrown = dyn::DescribeThrown(caught.exception);
  std::string failure = dyn::Sprintf("func %#v should not panic", f);
  if (std::optional<std::string> value = unexpectedValueText(thrown))
    failure += "\n\r\tPanic value:\t" + *value;
  return Fail(t, failure + unexpectedTypeAndSiteText(caught, thrown), msgAndArgs);
}

}  // namespace detail
}  // namespace assert

const dyn::Rep* dyn::detail::Mapping<assert::PanicTestFunc>::rep() {
  return NamedRep<assert::PanicTestFunc>::rep();
}
