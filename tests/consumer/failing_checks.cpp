// A check that fails on purpose: scripts/consumer-check expects CTest to report it as failed.
#include "harness/registry.h"
#include "require/require.h"

ASSERT_CHECK(TestFailsOnPurpose) { require::Equal(t, 2, 1 + 2, "one plus two"); }
