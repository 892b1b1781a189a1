// Checks of the shelf, each registered where it is defined.
#include <string>
#include <vector>

#include "assert/assert.h"
#include "harness/registry.h"
#include "shelf.h"

namespace shelf {

ASSERT_CHECK(TestPutAddsUp) {
  Shelf s;
  assert::True(t, s.Put("bolt", 3));
  // A second Put must add to the first: 3 + 2 is 5.
  assert::True(t, s.Put("bolt", 2));
  assert::Equal(t, 5, s.Count("bolt"));
}

ASSERT_CHECK(TestPutRefusesNothing) {
  Shelf s;
  assert::False(t, s.Put("nut", 0), "a count of zero");
  // The refused Put must not leave an entry with a zero count behind.
  assert::Empty(t, s.Names());
}

ASSERT_CHECK(TestTakeStopsAtZero) {
  Shelf s;
  s.Put("washer", 2);
  // Only 2 of the 5 asked for exist.
  assert::Equal(t, 2, s.Take("washer", 5));
  assert::NotContains(t, s.Names(), "washer");
}

ASSERT_CHECK(TestNamesInOrder) {
  Shelf s;
  // Added in reverse, so insertion order cannot pass for sorted order.
  s.Put("nut", 1);
  s.Put("bolt", 1);
  assert::Equal(t, std::vector<std::string>{"bolt", "nut"}, s.Names());
}

}  // namespace shelf
