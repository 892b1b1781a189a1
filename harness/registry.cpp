#include "harness/registry.h"

namespace harness {

namespace {

// Built on first use, so registrations from any file's static initialisation find it ready.
std::vector<Check>& registry() {
  static std::vector<Check> checks;
  return checks;
}

}  // namespace

bool RegisterCheck(std::string name, std::function<void(T&)> fn) {
  registry().push_back({std::move(name), std::move(fn)});
  return true;
}

bool RegisterCheck(const char* name, void (*fn)(T&)) {
  return RegisterCheck(std::string(name), std::function<void(T&)>(fn));
}

const std::vector<Check>& RegisteredChecks() { return registry(); }

}  // namespace harness
