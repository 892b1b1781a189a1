// Must not compile: an interface class with its own ==, which has no dynamic type; the error
// does not advise an operator== to it.
#include "assert/assert.h"

namespace geo {
struct Shape {
  virtual ~Shape() = default;
  virtual int Area() const = 0;
  bool operator==(const Shape& o) const { return Area() == o.Area(); }
};
}  // namespace geo

bool check(assert::TestingT& t, const geo::Shape& a, const geo::Shape& b) {
  return assert::Equal(t, a, b);
}
