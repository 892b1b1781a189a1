// Must not compile: DYN_STRUCT written outside the namespace of the struct.
#include "dyn/register.h"

namespace geo {
struct Point {
  int x, y;
};
}  // namespace geo

DYN_STRUCT(geo::Point, "geo", x, y);
