// One failing check: the program whose size and link time binary_bench.py measures, and whose
// report must still trace the check's line.
#include "assert/assert.h"
#include "harness/registry.h"

ASSERT_CHECK(TestOne) { assert::Equal(t, 1 + 1, 3); }
