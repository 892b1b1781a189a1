// Must not compile: DYN_STRUCT where dyn/register.h is not included.
#include <string>

#include "assert/assert.h"

namespace geo {
struct Point {
  int x, y;
};
DYN_STRUCT(Point, "geo", x, y);
}  // namespace geo
