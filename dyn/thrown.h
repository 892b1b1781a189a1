// What a C++ exception of any type holds, for reports that show what a function threw: its type
// as C++ code names it, its what() text and, for a thrown scalar or text, its value.
//
// A panic (panic.h) knows its value; so does a std::exception, by its what(). Anything else a
// program throws (an int, a text, a class of the user's) is known to the runtime by its type alone,
// which these functions name and, where the formatter can print the value, print.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <typeinfo>

#include "dyn/value.h"

namespace dyn {

// The C++ name of `type` as code writes it: the demangled name without the standard library's
// inline namespaces and ABI tags ("std::runtime_error", never "St13runtime_error";
// "std::string", "int", "char const*", "widgets::Jam").
std::string TypeName(const std::type_info& type);

// A description of the exception `e` holds.
struct Thrown {
  std::string type;                 // TypeName of the thrown object's type; "" for a null e
  bool panic = false;               // a dyn::Panic (a PanicError)
  std::optional<std::string> what;  // the what() of a std::exception (a panic's: "panic: ...")
  // The value's %v form: a panic's value as printed at the panic point; a thrown bool, number,
  // character, C string, std::string, std::string_view or dyn::Value. None for other types.
  std::optional<std::string> value;
};
Thrown DescribeThrown(const std::exception_ptr& e);

}  // namespace dyn
