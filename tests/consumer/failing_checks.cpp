// A check that fails on purpose: scripts/consumer-check expects CTest to report it as failed, and
// its reports to name the lines of this file that made them, whichever compiler built this file
// and whichever the package.
#include "harness/registry.h"
#include "require/require.h"

ASSERT_CHECK(TestFailsOnPurpose) {
  t.Errorf("reported on purpose");
  require::Equal(t, 2, 1 + 2, "one plus two");
}
