// Many threads failing assertions into one handle at once: the harness's T and a user's own
// TestingT. Every report must arrive whole, each exactly once.
#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "assert/assert.h"
#include "harness/t.h"

namespace {

constexpr int kThreads = 16;
constexpr int kReportsPerThread = 4000;

// A user's handle: keeps every report, guarded by its own lock.
class CollectingT final : public assert::TestingT {
 public:
  void Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) override {
    std::string text = dyn::Sprintf(format.text, args);
    std::lock_guard lock(mu_);
    reports_.push_back(std::move(text));
  }
  std::vector<std::string> Reports() const {
    std::lock_guard lock(mu_);
    return reports_;
  }

 private:
  mutable std::mutex mu_;
  std::vector<std::string> reports_;
};

// The one failing assertion every thread makes, told apart by its message.
void failOnce(assert::TestingT& t, int thread, int report) {
  assert::Equal(t, "expected text", "actual text", "thread %d report %d", thread, report);
}

// `threadCount` threads, each failing `reports` times. The model report (thread 0, number 0) is one
// thread's single report, so that its call-site trace is that of every other report.
void failFromManyThreads(assert::TestingT& t, int threadCount = kThreads,
                         int reports = kReportsPerThread) {
  std::vector<std::thread> threads;
  for (int i = 0; i < threadCount; i++) {
    threads.emplace_back([&t, i, reports] {
      for (int k = 0; k < reports; k++) failOnce(t, i, k);
    });
  }
  for (std::thread& thread : threads) thread.join();
}

std::string marker(int thread, int report) {
  return "thread " + std::to_string(thread) + " report " + std::to_string(report);
}

// Checks that `pieces` are exactly the reports of every thread and number, each as `model` (the
// report of thread 0, number 0) reads with its own marker, in any order.
void expectEveryReportWhole(const std::vector<std::string>& pieces, const std::string& model) {
  const std::string modelMarker = marker(0, 0);
  const size_t at = model.find(modelMarker);
  ASSERT_NE(at, std::string::npos) << model;
  const std::string before = model.substr(0, at), after = model.substr(at + modelMarker.size());
  ASSERT_EQ(pieces.size(), size_t{kThreads} * kReportsPerThread);
  std::set<std::pair<int, int>> seen;
  for (const std::string& piece : pieces) {
    ASSERT_TRUE(piece.starts_with(before) && piece.ends_with(after)) << piece;
    const std::string middle =
        piece.substr(before.size(), piece.size() - before.size() - after.size());
    int thread = -1, report = -1;
    ASSERT_EQ(std::sscanf(middle.c_str(), "thread %d report %d", &thread, &report), 2) << piece;
    ASSERT_EQ(middle, marker(thread, report)) << piece;
    ASSERT_TRUE(seen.emplace(thread, report).second) << "twice: " << middle;
  }
  EXPECT_EQ(seen.size(), pieces.size());
}

TEST(ConcurrentReports, EveryReportIntoAUserHandleArrivesWhole) {
  CollectingT model;
  failFromManyThreads(model, 1, 1);
  CollectingT t;
  failFromManyThreads(t);
  expectEveryReportWhole(t.Reports(), model.Reports().at(0));
}

TEST(ConcurrentReports, EveryReportIntoTheHarnessHandleArrivesWhole) {
  harness::T model;
  failFromManyThreads(model, 1, 1);
  harness::T t;
  failFromManyThreads(t);
  EXPECT_TRUE(t.Failed());
  // Decorated reports follow one another; each starts with the position of Fail's Errorf, a
  // text no line of a report starts with.
  const std::string output = t.Output(), start = model.Output().substr(0, model.Output().find(' '));
  std::vector<std::string> pieces;
  for (size_t from = 0; from < output.size();) {
    size_t next = output.find("\n" + start, from);
    next = next == std::string::npos ? output.size() : next + 1;
    pieces.push_back(output.substr(from, next - from));
    from = next;
  }
  expectEveryReportWhole(pieces, model.Output());
}

}  // namespace
