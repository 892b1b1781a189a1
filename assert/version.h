// The package's version, for code that must tell releases apart at compile time. The numbers are
// those of the CMake project (the top-level CMakeLists.txt checks that they agree, and CHANGELOG.md
// says what each release changed).
#pragma once

#define ASSERT_VERSION_MAJOR 0
#define ASSERT_VERSION_MINOR 1
#define ASSERT_VERSION_PATCH 0
#define ASSERT_VERSION_STRING "0.1.0"
// One number that grows with every release: major * 10000 + minor * 100 + patch.
#define ASSERT_VERSION \
  (ASSERT_VERSION_MAJOR * 10000 + ASSERT_VERSION_MINOR * 100 + ASSERT_VERSION_PATCH)
