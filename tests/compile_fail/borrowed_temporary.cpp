// Must not compile: a view of a temporary, which dies at the end of the statement, while the
// value that views it lives on.
#include <string>

#include "dyn/value.h"

std::string name() { return "a temporary"; }

dyn::Value borrowed() {
  dyn::Value v = dyn::Value::Borrow(name());
  return v;
}
