// AnError, the package's shared error value, also as the initialiser of a user's constants.
#include <gtest/gtest.h>

#include <string>

#include "assert/errors.h"

namespace {

// Initialised while this file's namespace-scope variables are, which may be before the package's
// own files are.
const dyn::Error kCases[] = {assert::AnError, nullptr};

TEST(AnError, Message) {
  EXPECT_EQ(assert::AnError.Message(), "assert.AnError general error for testing");
}

TEST(AnError, IsSetInAnotherFilesStaticInitialiser) {
  EXPECT_FALSE(kCases[0].IsNil());
  EXPECT_EQ(kCases[0].Message(), "assert.AnError general error for testing");
  EXPECT_TRUE(kCases[1].IsNil());
}

}  // namespace
