// Assertions failing on many threads into one handle: each report arrives whole, exactly as the
// same failure reports on its own.
#include "harness/t.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assert/assert.h"
#include "tests/run_together.h"

namespace {

constexpr int kThreads = 16;
constexpr int kFailuresPerThread = 8;

// One failing Equal with a report (trace, values, diff, message) that no other call gives.
void failOnce(harness::T& t, int thread, int i) {
  const std::vector<int> expected{thread, i, 1, 2, 3};
  const std::vector<int> actual{thread, i, 1, 5, 3};
  assert::Equal(t, expected, actual, "thread %d failure %d", thread, i);
}

// The failures of one thread: into `shared` when given, otherwise each into a handle of its own,
// whose output is appended to `alone`. One call line either way, so the traces agree.
void failAll(harness::T* shared, int thread, std::vector<std::string>& alone) {
  for (int i = 0; i < kFailuresPerThread; i++) {
    harness::T own;
    failOnce(shared != nullptr ? *shared : own, thread, i);
    if (shared == nullptr) alone.push_back(own.Output());
  }
}

TEST(ConcurrentAssertions, EveryReportArrivesWhole) {
  harness::T shared("TestConcurrent");
  std::vector<std::vector<std::string>> alone(kThreads);
  // First each failure on its own, then all into one handle, from the same threads' code.
  for (harness::T* target : {static_cast<harness::T*>(nullptr), &shared}) {
    testsupport::RunTogether(kThreads, [&](int thread) { failAll(target, thread, alone[thread]); });
  }

  const std::string output = shared.Output();
  size_t total = 0;
  for (int thread = 0; thread < kThreads; thread++) {
    ASSERT_EQ(alone[thread].size(), static_cast<size_t>(kFailuresPerThread));
    for (int i = 0; i < kFailuresPerThread; i++) {
      const std::string& report = alone[thread][i];
      const std::string message =
          "thread " + std::to_string(thread) + " failure " + std::to_string(i);
      ASSERT_NE(report.find(message), std::string::npos) << report;
      EXPECT_NE(output.find(report), std::string::npos) << "not whole: " << report;
      total += report.size();
    }
  }
  // Every report found whole and nothing else: the output is exactly the reports, in some order.
  EXPECT_EQ(output.size(), total);
  EXPECT_TRUE(shared.Failed());
}

}  // namespace
