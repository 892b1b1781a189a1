// The compiled parts of the rows for a user's unregistered types (internal/mapping_user.h): the
// text of a class's operator<<, and the types of the rows, made by the registration machinery.
#include <sstream>
#include <string>

#include "dyn/register.h"

namespace dyn::detail {

std::string StreamText(void (*write)(std::ostream& os, const void* object), const void* object) {
  std::ostringstream os;
  write(os, object);
  return std::move(os).str();
}

namespace {
const Type* textFuncType() {
  return onceType([] { return types::FuncOf({}, {types::Basic(Kind::String)}); });
}
}  // namespace

const Type* OpaqueType(const void* key, const char* pkg, const char* name, MethodInvoker text,
                       const Rep* rep) {
  std::vector<MethodDesc> methods;
  for (const char* method : {"GoString", "String"})
    methods.push_back(MethodDesc{method, &textFuncType, false, text});
  return RegisterOpaque(key, pkg, name, std::move(methods), rep);
}

const Type* UnseenType(const void* key, const char* pkg, const char* name, const Rep* rep) {
  return RegisterOpaque(key, pkg, name, {}, rep);
}

const Type* EnumType(const void* key, const char* pkg, const char* name, const Rep* (*underlying)(),
                     const Rep* rep) {
  return RegisterNamed(key, NamedDesc{pkg, name, underlying}, {}, rep);
}

}  // namespace dyn::detail
