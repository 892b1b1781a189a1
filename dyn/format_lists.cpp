// The formatting functions' forms that take a const std::vector<Value> as the argument list.
#include "dyn/format.h"

namespace dyn {

std::string Sprintf(std::string_view format, const std::vector<Value>& args) {
  return Sprintf(format, std::span<const Value>(args));
}
std::string Sprint(const std::vector<Value>& args) { return Sprint(std::span<const Value>(args)); }
std::string SprintSpaced(const std::vector<Value>& args) {
  return SprintSpaced(std::span<const Value>(args));
}

}  // namespace dyn
