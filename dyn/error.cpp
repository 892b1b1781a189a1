/*
 * Wraps dynamic values as errors and gets their text by looking up the Error method by name and
 * calling it. The constructor rejects a valid value whose type lacks that method, so Message only
 * has to handle the absent value itself before handing over to ErrorText.
 */
#include "dyn/error.h"

#include "dyn/panic.h"
#include "dyn/register.h"

namespace dyn {

namespace {
// The plain error value: NewError gives a *errorString.
struct errorString {
  std::string s;
  std::string Error() const { return s; }
};
DYN_STRUCT(errorString, "errors", s);
DYN_POINTER_METHODS(errorString, Error);
}  // namespace

Error::Error(Value v) : value_(v.Owned()) {
  if (value_.IsValid() && !IsError(value_))
    Panic(RuntimeError("dyn: a value of type " + value_.Type()->String() + " is not an error"));
}

bool Error::IsNil() const {
  // A nil pointer of an error type also counts as nil here, yet Message still calls its Error
  // method.
  return !value_.IsValid() || (IsNillable(value_.Kind()) && value_.IsNil());
}

std::string Error::Message() const { return value_.IsValid() ? ErrorText(value_) : "<nil>"; }

Error NewError(std::string_view text) { return Error(New(errorString{std::string(text)})); }

const Type* ErrorType() { return types::ErrorInterface(); }

bool IsError(const Value& v) { return v.IsValid() && v.Type()->Implements(ErrorType()); }

std::string ErrorText(const Value& v) {
  Value m = v.MethodByName("Error");
  if (!m.IsValid())
    Panic(RuntimeError("dyn: value of type " +
                       (v.IsValid() ? v.Type()->String() : std::string("<nil>")) +
                       " has no Error method"));
  auto out = m.Call({});
  return std::string(out.at(0).String());
}

}  // namespace dyn
