// The methods through which a value gives its own text (Error and String, of signature
// func() string) and the contained call of them, shared by the formatter and the value dump.
// Not part of the public API.
#pragma once

#include <functional>
#include <string_view>

#include "dyn/type.h"
#include "dyn/value.h"

namespace dyn::detail {

// Whether values of type `t` can have methods at all: named types, structs (registered unnamed
// structs may have methods too) and pointers. Predeclared and other unnamed types have none.
bool MayHaveMethods(const Type* t);

// The method `name` of `t`'s method set when it has the signature func() string; otherwise null.
const Method* TextMethod(const Type* t, std::string_view name);

// Runs `body`. A panic inside it stops here, before any guard armed further out sees it: returns
// false with the panic value in `panicValue`; true when `body` returned normally.
bool RunContained(const std::function<void()>& body, Value& panicValue);

}  // namespace dyn::detail
