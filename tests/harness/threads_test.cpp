// Reports into one handle from many threads at once.
#include "harness/t.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/run_together.h"

namespace {

// The reports of a handle's output: each begins with a line opened by one tab; its other lines
// begin with two.
std::vector<std::string> splitReports(const std::string& output) {
  std::vector<std::string> reports;
  for (size_t start = 0; start < output.size();) {
    size_t end = output.find('\n', start);
    end = end == std::string::npos ? output.size() : end + 1;
    const std::string line = output.substr(start, end - start);
    if (line.starts_with("\t\t") && !reports.empty()) {
      reports.back() += line;
    } else {
      reports.push_back(line);
    }
    start = end;
  }
  return reports;
}

TEST(ConcurrentReports, EveryReportArrivesWholeAndNoneIsLost) {
  constexpr int kThreads = 16;
  constexpr int kReportsPerThread = 50;
  // Long lines widen the window in which an unguarded append would interleave.
  const std::string filler(2000, '.');
  harness::T t("TestConcurrent");
  // The lines of the two reporting calls, as each thread saw them.
  std::array<std::pair<unsigned, unsigned>, kThreads> lines{};
  testsupport::RunTogether(kThreads, [&](int thread) {
    for (int i = 0; i < kReportsPerThread; i++) {
      if (i % 2 == 0) {
        t.Errorf("thread %d report %d\n%s\nend of %d/%d", thread, i, filler, thread, i);
        lines[thread].first = __LINE__ - 1;
      } else {
        t.Error("thread", thread, "report", i, "\nend");
        lines[thread].second = __LINE__ - 1;
      }
      if (i % 10 == 0) {
        EXPECT_TRUE(t.Failed());
      }
    }
  });

  const auto [errorfLine, errorLine] = lines[0];
  std::set<std::string> want;
  for (int thread = 0; thread < kThreads; thread++) {
    for (int i = 0; i < kReportsPerThread; i++) {
      const std::string n = std::to_string(thread);
      const std::string k = std::to_string(i);
      if (i % 2 == 0) {
        want.insert("\tthreads_test.cpp:" + std::to_string(errorfLine) + ": thread " + n +
                    " report " + k + "\n\t\t" + filler + "\n\t\tend of " + n + "/" + k + "\n");
      } else {
        want.insert("\tthreads_test.cpp:" + std::to_string(errorLine) + ": thread " + n +
                    " report " + k + " \n\t\tend\n");
      }
    }
  }
  const std::vector<std::string> reports = splitReports(t.Output());
  ASSERT_EQ(reports.size(), want.size());
  EXPECT_EQ(std::set<std::string>(reports.begin(), reports.end()), want);
  EXPECT_TRUE(t.Failed());
}

}  // namespace
