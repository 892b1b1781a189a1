// The shelf's checks as GoogleTest tests through the adapter, for a consumer project that has
// GoogleTest.
#include <gtest/gtest.h>

#include "assert/adapters/gtest.h"
#include "assert/assert.h"
#include "require/require.h"
#include "shelf.h"

namespace shelf {

TEST(Shelf, PutAddsUp) {
  assert::gtest::T t;
  Shelf s;
  require::True(t, s.Put("bolt", 3));
  assert::Equal(t, 3, s.Count("bolt"));
}

}  // namespace shelf
