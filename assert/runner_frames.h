// What a runner of checks tells the assertion package about the call stack: which frames are its
// own. A runner calls a check's function from functions of its own, and a check may run code
// through the runner (subchecks, cleanups, threads it starts): those frames name no call site of
// the user's, so the call-site trace of a failure leaves them out. The package's own harness
// registers nothing: its frames are the package's own files, which the trace knows already
// (callstack/package_frames.h). This is for a runner that is not the package's.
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

// A predicate over the frames of a call stack. Called for every frame the call-site walk passes, on
// the thread that reports, so it must be cheap, safe from any thread, and must neither throw nor
// report.
using FramePredicate = bool (*)(const callstack::Frame& frame);

// Whether `frame` runs one of the runner's own functions.
using RunnerFrame = FramePredicate;

namespace detail {
// Predicates the call-site walk asks: they are only ever added, and each lives as long as the
// process, so the walk reads them on every failure without a lock.
class FramePredicates {
 public:
  constexpr FramePredicates() = default;
  FramePredicates(const FramePredicates&) = delete;
  FramePredicates& operator=(const FramePredicates&) = delete;

  // Adding one that is there already does nothing and allocates nothing. Safe from any thread.
  void Add(FramePredicate predicate) {
    const Node* seen = head_.load(std::memory_order_acquire);
    if (predicate == nullptr || holds(predicate, seen)) return;
    auto* node = new Node{predicate, seen};
    // Another thread may add first: look again at what it added before adding after it.
    while (!head_.compare_exchange_weak(node->next, node, std::memory_order_release,
                                        std::memory_order_acquire)) {
      if (holds(predicate, node->next)) {
        delete node;
        return;
      }
    }
  }

  // Whether one of them accepts `frame`.
  bool AnyAccepts(const callstack::Frame& frame) const {
    for (const Node* n = head_.load(std::memory_order_acquire); n != nullptr; n = n->next) {
      if (n->predicate(frame)) return true;
    }
    return false;
  }

 private:
  struct Node {
    FramePredicate predicate;
    const Node* next;
  };
  static bool holds(FramePredicate predicate, const Node* head) {
    for (const Node* n = head; n != nullptr; n = n->next) {
      if (n->predicate == predicate) return true;
    }
    return false;
  }
  std::atomic<const Node*> head_{nullptr};  // newest first
};

inline FramePredicates& runnerFrames() {
  static FramePredicates predicates;
  return predicates;
}
}  // namespace detail

// Adds `isRunners` to the predicates the call-site walk asks. Registering the same predicate again
// does nothing, so a runner may register each time it starts a check. A predicate stays registered
// for the life of the process. Safe from any thread.
inline void RegisterRunnerFrames(RunnerFrame isRunners) { detail::runnerFrames().Add(isRunners); }

// Whether one of the registered predicates accepts `frame`.
inline bool IsRunnerFrame(const callstack::Frame& frame) {
  return detail::runnerFrames().AnyAccepts(frame);
}

}  // namespace assert
