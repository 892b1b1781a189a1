// The call-site trace leaves out the frames of the runner that called the check's code: those a
// predicate registered with RegisterRunnerFrames accepts, and the harness's, which are the
// package's own files (callstack/package_frames.h) and need no registration. The code here stands
// for a user's, so its frames show in traces.
#include "assert/runner_frames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assert/assert.h"
#include "callstack/callstack.h"
#include "harness/t.h"
#include "recording_t.h"

namespace runnerlike {

// A runner of checks: calls a check's code from a frame of its own.
constexpr int kCallLine = __LINE__ + 2;
[[gnu::noinline]] void Call(void (*code)(assert::TestingT&), assert::TestingT& t) {
  code(t);
  asm volatile("" ::: "memory");  // keeps this frame: the call above is no sibling call
}

bool IsOwnFrame(const callstack::Frame& frame) {
  return callstack::InNamespace(frame.function, "runnerlike");
}

}  // namespace runnerlike

namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::Not;
using ::testing::StartsWith;

// The entries of the call-site trace of the one report `t` holds.
std::vector<std::string> traceOf(const asserttest::RecordingT& t) {
  EXPECT_EQ(t.reports.size(), 1u);
  if (t.reports.empty()) return {};
  return asserttest::traceEntries(t.reports[0]);
}

// The check's code, called through the runner.
[[gnu::noinline]] void failing(assert::TestingT& t) {
  assert::True(t, false);
  asm volatile("" ::: "memory");
}

std::vector<std::string> TestThroughRunner() {
  asserttest::RecordingT t;
  runnerlike::Call(&failing, t);
  return traceOf(t);
}

std::vector<std::string> TestInCleanup() {
  asserttest::RecordingT t;
  {
    harness::T check;
    check.Cleanup([&t] { failing(t); });
  }  // the handle's end runs the cleanup, from the harness's frames
  return traceOf(t);
}

TEST(RunnerFrames, ARegisteredRunnersFramesLeaveTheTrace) {
  const std::string runnerEntry = "runner_frames_test.cpp:" + std::to_string(runnerlike::kCallLine);
  const std::vector<std::string> before = TestThroughRunner();
  EXPECT_THAT(before, Contains(runnerEntry));

  assert::RegisterRunnerFrames(&runnerlike::IsOwnFrame);
  assert::RegisterRunnerFrames(&runnerlike::IsOwnFrame);
  const std::vector<std::string> after = TestThroughRunner();
  EXPECT_THAT(after, Not(Contains(runnerEntry)));
  EXPECT_EQ(after.size() + 1, before.size());
}

TEST(RunnerFrames, TheHarnessFramesAreThePackages) {
  const std::vector<std::string> trace = TestInCleanup();
  EXPECT_EQ(trace.size(), 3u);  // failing, the cleanup's lambda, TestInCleanup
  EXPECT_THAT(trace, Each(StartsWith("runner_frames_test.cpp:")));
}

}  // namespace
