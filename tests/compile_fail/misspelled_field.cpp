// Must not compile: DYN_STRUCT names a field the struct does not have.
#include "dyn/register.h"

namespace geo {
struct Point {
  int x, y;
};
DYN_STRUCT(Point, "geo", x, yy);
}  // namespace geo
