// Everything a file of checks uses, in one include: the assertions (assert.h), the harness's
// per-check handle and run (harness/harness.h), checks that register themselves (ASSERT_CHECK,
// harness/registry.h), the ready entry harness::Main (harness/main.h) and panics (dyn/panic.h).
//
//   #include "assert/checks.h"
//
//   ASSERT_CHECK(TestWidgets) {
//     assert::Equal(t, 3, widgetCount());
//   }
//
// Linked with assert::assert and assert::main, that file is a complete check executable; a file
// with a `main` of its own calls harness::Main instead. Registering a type (dyn/register.h) and
// the operands of the feature headers (dyn/chrono.h, dyn/complex.h, dyn/chan.h) stay headers of
// their own, so that a file compiles only what it uses.
#pragma once

#include "assert/assert.h"
#include "dyn/panic.h"
#include "harness/harness.h"
#include "harness/main.h"
#include "harness/registry.h"
