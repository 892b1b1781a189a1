// What a runner of checks tells the assertion package about the call stack: which frames are its
// own. A runner (the harness) calls a check's function from functions of its own, and a check may
// run code through the runner (subchecks, cleanups, threads it starts): those frames name no call
// site of the user's, so the call-site trace of a failure leaves them out.
//
// The runner registers one predicate when it starts a check; the trace asks every registered
// predicate of each frame it passes. The package names no runner: a program that runs its checks
// with another test framework registers nothing here (its adapter tells the walk where that
// framework's test cases are instead, assert/adapters/hooks.h).
//
// This header stands beside assert/testing_t.h as the package's side of the edge with a runner:
// it needs nothing of the package's compiled code, so a runner links it without the package.
#pragma once

#include <atomic>

#include "callstack/callstack.h"

namespace assert {

// Whether `frame` runs one of the runner's own functions. Called for every frame the call-site
// walk passes, on the thread that reports, so it must be cheap, safe from any thread, and must
// neither throw nor report.
using RunnerFrame = bool (*)(const callstack::Frame& frame);

namespace detail {
struct RegisteredRunnerFrame {
  RunnerFrame isRunners;
  const RegisteredRunnerFrame* next;
};
// The predicates, newest first: nodes are only ever added and live as long as the process, so the
// walk reads the list without a lock.
inline std::atomic<const RegisteredRunnerFrame*>& runnerFrames() {
  static std::atomic<const RegisteredRunnerFrame*> head{nullptr};
  return head;
}
inline bool runnerFramesHold(RunnerFrame isRunners, const RegisteredRunnerFrame* head) {
  for (const RegisteredRunnerFrame* r = head; r != nullptr; r = r->next) {
    if (r->isRunners == isRunners) return true;
  }
  return false;
}
}  // namespace detail

// Adds `isRunners` to the predicates the call-site walk asks. Registering the same predicate again
// does nothing and allocates nothing, so a runner may register each time it starts a check. A
// predicate stays registered for the life of the process. Safe from any thread.
inline void RegisterRunnerFrames(RunnerFrame isRunners) {
  auto& head = detail::runnerFrames();
  const detail::RegisteredRunnerFrame* seen = head.load(std::memory_order_acquire);
  if (isRunners == nullptr || detail::runnerFramesHold(isRunners, seen)) return;
  auto* node = new detail::RegisteredRunnerFrame{isRunners, seen};
  // Another thread may push first: look again at what it pushed before pushing after it.
  while (!head.compare_exchange_weak(node->next, node, std::memory_order_release,
                                     std::memory_order_acquire)) {
    if (detail::runnerFramesHold(isRunners, node->next)) {
      delete node;
      return;
    }
  }
}

// Whether one of the registered predicates accepts `frame`.
inline bool IsRunnerFrame(const callstack::Frame& frame) {
  for (const detail::RegisteredRunnerFrame* r =
           detail::runnerFrames().load(std::memory_order_acquire);
       r != nullptr; r = r->next) {
    if (r->isRunners(frame)) return true;
  }
  return false;
}

}  // namespace assert
