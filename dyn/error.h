// Error values: any value whose type has the method Error() string. The platform's plain error
// value is NewError's *errors.errorString; the interface type `error` is ErrorType().
#pragma once

#include <string>
#include <string_view>

#include "dyn/value.h"

namespace dyn {

// An error value, or no error (the absent value). As a C++ type it maps to the interface type
// `error`, so a struct field or a function result of this type is an error-typed slot.
class Error {
 public:
  Error() = default;
  Error(std::nullptr_t) {}  // NOLINT
  // `v` must be absent or of a type with Error() string; anything else panics.
  explicit Error(Value v);
  bool IsNil() const;
  explicit operator bool() const { return !IsNil(); }
  // The message text; "<nil>" for no error.
  std::string Message() const;
  const Value& value() const { return value_; }

 private:
  Value value_;  // must stay the only member: the storage of an `error` slot is a Value
};

// A new *errors.errorString with message `text`; each call makes a distinct error.
Error NewError(std::string_view text);
const Type* ErrorType();
// Whether the value's type has Error() string (a nil-content error value counts).
bool IsError(const Value& v);
// The Error() text of an error value; panics for anything else (and passes on a panic inside).
std::string ErrorText(const Value& v);

}  // namespace dyn
