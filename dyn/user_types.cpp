// The compiled parts of the rows for a user's unregistered types (internal/mapping_user.h): the
// text of a class's operator<<, and the text methods its type gets.
#include <sstream>
#include <string>

#include "dyn/internal/mapping_user.h"

namespace dyn::detail {

std::string StreamText(void (*write)(std::ostream& os, const void* object), const void* object) {
  std::ostringstream os;
  write(os, object);
  return std::move(os).str();
}

const Type* TextFuncType() {
  static const Type* t = types::FuncOf({}, {types::Basic(Kind::String)});
  return t;
}

void AddTextMethods(Type& shell, MethodInvoker text) {
  for (const char* name : {"String", "GoString"})
    AddMethod(shell, Method{name, TextFuncType(), false, text});
}

}  // namespace dyn::detail
