// The side-by-side cases with GoogleTest's EXPECT_EQ. GoogleTest builds a failure's message
// (both operands printed, containers up to their first 32 elements) in the assertion itself and
// hands it to the current thread's result reporter, which here drops it instead of recording and
// printing it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "bench/side/side.h"

namespace {

struct GTest {
  static constexpr bool kReportsFailures = true;
  template <class A, class B>
  [[gnu::always_inline]] static void Equal(const A& a, const B& b) {
    EXPECT_EQ(a, b);
  }
};

class DiscardingReporter final : public testing::ScopedFakeTestPartResultReporter {
 public:
  DiscardingReporter() : ScopedFakeTestPartResultReporter(&unused_) {}
  void ReportTestPartResult(const testing::TestPartResult& result) override {
    benchmark::DoNotOptimize(result.message());
  }

 private:
  testing::TestPartResultArray unused_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  DiscardingReporter reporter;
  return side::Main(argc, argv, side::Register<GTest>(), side::RunDirectly);
}
