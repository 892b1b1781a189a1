// A GoogleTest binary without tests: what starting and running a GoogleTest suite costs at the
// least, the yardstick of the self-check's whole run.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
