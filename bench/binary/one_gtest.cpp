// GoogleTest's program of the same failing check.
#include <gtest/gtest.h>

TEST(One, Check) { EXPECT_EQ(1 + 1, 3); }
