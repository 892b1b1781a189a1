// The error assertions. Error and EqualError report nothing themselves: they hand their verdicts to
// NotNil and Equal with a message composed from the caller's, so their reports carry those
// assertions' failure texts.
#include <array>
#include <exception>
#include <optional>
#include <string>

#include "assert/assertions.h"
#include "assert/internal/package.h"
#include "dyn/error.h"
#include "dyn/panic.h"

namespace assert {

namespace {

constexpr std::string_view kExpectedAnError = "An error is expected but got nil. %s";

// A value that is neither nil nor an error cannot be judged as one; saying so beats printing it
// as if it were an error's text.
bool failNotAnError(Handle t, const dyn::Value& err, MsgAndArgs msgAndArgs) {
  return detail::Fail(t, dyn::Sprintf("Expected an error value, but got %T: %#v", err, err),
                    msgAndArgs);
}

// NotNil with the composed message; the caller's message goes in as a value, never as a format.
bool notNilError(Handle t, const dyn::Value& err, const std::string& message) {
  std::array<dyn::Value, 2> composed = {dyn::Value(kExpectedAnError), dyn::Value(message)};
  return detail::NotNil(t, err, composed);
}

// The error's Error() text, or nothing when that method panics (the panic value's text, printed
// at the panic point, in `panicText`). The panic ends here, so the barrier keeps it from running
// guards armed further out.
std::optional<std::string> errorText(const dyn::Value& err, std::string& panicText) {
  try {
    dyn::RecoveryBarrier barrier;
    return dyn::ErrorText(err);
  } catch (...) {
    panicText = dyn::PanicValueText(std::current_exception());
    return std::nullopt;
  }
}

}  // namespace

namespace detail {

bool NoError(Handle t, const Value& err, MsgAndArgs msgAndArgs) {
  if (isNil(err)) return true;
  if (!dyn::IsError(err)) return failNotAnError(t, err, msgAndArgs);
  return detail::Fail(t, dyn::Sprintf("Received unexpected error %q", err), msgAndArgs);
}

// The caller's message is composed only on the failure paths: a passing assertion formats nothing.
bool Error(Handle t, const Value& err, MsgAndArgs msgAndArgs) {
  if (isNil(err)) return notNilError(t, err, messageFromMsgAndArgs(msgAndArgs));
  if (!dyn::IsError(err)) return failNotAnError(t, err, msgAndArgs);
  return true;
}

bool EqualError(Handle t, const Value& theError, std::string_view errString,
                MsgAndArgs msgAndArgs) {
  if (isNil(theError)) return notNilError(t, theError, messageFromMsgAndArgs(msgAndArgs));
  if (!dyn::IsError(theError)) return failNotAnError(t, theError, msgAndArgs);
  // The text is asked for twice, once for the comparison and once for the message: an Error
  // method with side effects sees both uses.
  std::string panicText;
  std::optional<std::string> actual = errorText(theError, panicText);
  std::optional<std::string> shown = actual ? errorText(theError, panicText) : std::nullopt;
  if (!actual || !shown) {
    return detail::Fail(t, dyn::Sprintf("Error method of %T panicked: %s", theError, panicText),
                      msgAndArgs);
  }
  if (*actual == errString) return true;
  std::string expected(errString);
  std::string message = messageFromMsgAndArgs(msgAndArgs);
  std::array<dyn::Value, 4> composed = {
      dyn::Value("An error with value \"%s\" is expected but got \"%s\". %s"), dyn::Value(expected),
      dyn::Value(*shown), dyn::Value(message)};
  // Qualified: ADL would otherwise pick the package template, which takes the composed list for
  // one message value.
  return detail::Equal(t, dyn::Value(expected), dyn::Value(*actual), composed);
}

}  // namespace detail
}  // namespace assert
