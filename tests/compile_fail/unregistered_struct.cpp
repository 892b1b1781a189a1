// Must not compile: a struct with neither a registration nor an operator==, inside a container.
#include <map>
#include <string>
#include <vector>

#include "assert/assert.h"

namespace geo {
struct Point {
  int x, y;
};
}  // namespace geo

bool check(assert::TestingT& t) {
  std::map<std::string, std::vector<geo::Point>> a, b;
  return assert::Equal(t, a, b);
}
