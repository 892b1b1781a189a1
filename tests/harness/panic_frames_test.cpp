// The report of a panic that escapes a check lists the check's frames: a user's check in a
// namespace named like the harness's is the user's, not the harness's.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "child_run.h"
#include "harness/harness.h"
#include "harness/main.h"

namespace harness::nightly {
// A user's check, called by the harness through std::function alone.
constexpr int kThrowLine = __LINE__ + 1;
[[gnu::noinline]] void TestThrows(harness::T&) { throw std::runtime_error("boom"); }
}  // namespace harness::nightly

namespace {

TEST(PanicFrames, ACheckInANamespaceNamedHarnessIsListed) {
  harnesstest::ChildRun r = harnesstest::RunBodyInChild({"prog"}, {}, [](int, char**) {
    return harness::MainStart(harness::MatchRegexp, {{"TestThrows", harness::nightly::TestThrows}},
                              {}, {})
        .Run();
  });
  EXPECT_EQ(r.err.rfind("panic: boom\n\ncheck TestThrows:\n", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("harness::nightly::TestThrows(harness::T&)\n\t"), std::string::npos)
      << r.err;
  const std::string site =
      "panic_frames_test.cpp:" + std::to_string(harness::nightly::kThrowLine) + "\n";
  EXPECT_NE(r.err.find(site), std::string::npos) << r.err;
}

}  // namespace
