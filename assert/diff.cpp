// The failure diff of Equal.
#include "assert/internal.h"

namespace assert {

// For now no diff is shown: the values' multi-line dumps and the unified diff between them come
// later, and Equal's report is complete without them.
std::string diff(const dyn::Value&, const dyn::Value&) { return ""; }

}  // namespace assert
