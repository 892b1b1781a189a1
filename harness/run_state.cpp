// The run's process-wide state: kept handles, the running check, late reports, and the hooks
// that report a run the process ends under it.
#include "harness/internal/run_state.h"

#include <stdlib.h>  // on_exit

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "harness/internal/check_life.h"
#include "harness/internal/output.h"
#include "harness/internal/signal_end.h"

namespace harness::detail {

namespace {

// Never destroyed: threads left running and the hooks below use it while the process ends.
struct RunState {
  // Recursive, so that a hook raised while this thread holds it (a terminate inside a report, an
  // exit inside a handler) still gets through.
  std::recursive_mutex mu;
  std::vector<std::unique_ptr<T>> handles;
  T* running = nullptr;  // the check started last; it may have ended (T::State::ended)
  const AbnormalEndHandler* onAbnormalEnd = nullptr;  // running's, until it ends
  std::chrono::steady_clock::time_point start;
  std::vector<LateReports> late;  // not handed out yet, in arrival order
  LateReportsAtEnd lateAtEnd;
  bool hooked = false;
};

RunState& state() {
  static RunState* const s = new RunState();
  return *s;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The check that runs and has not ended, if any. Call with the state's lock held.
T* unfinished(RunState& s) {
  if (!s.running || !s.onAbnormalEnd || CheckLife::Ended(*s.running)) return nullptr;
  return s.running;
}

// Marks t failed and hands `end` to the reports, then ends t's check for good. Call with the
// state's lock held.
void reportAbnormalEnd(RunState& s, T& t, double seconds, const AbnormalEnd& end,
                       const AbnormalEndHandler& onAbnormalEnd) {
  ClaimCheckEnd(t);
  t.Fail();
  s.onAbnormalEnd = nullptr;  // a hook raised by the handler itself must not report t again
  onAbnormalEnd(t, seconds, end);
  CheckLife::End(t);
  std::fflush(stdout);
  write(stderr, end.report);
  std::fflush(stderr);
}

// With no check running: the late reports to the run's reports once it has ended; while it goes
// on, the harness's thread may be using them, so straight out. Returns whether there were any.
// Call with the state's lock held.
bool handOutLateReports(RunState& s, bool verdict) {
  std::vector<LateReports> late = TakeLateReports();
  if (late.empty()) return false;
  if (s.lateAtEnd) {
    s.lateAtEnd(late, verdict);
  } else {
    for (const LateReports& l : late) write(stdout, LateText(l));
    if (verdict) write(stdout, "FAIL\n");
  }
  std::fflush(stdout);
  return true;
}

void onExit(int status, void*) {
  RunState& s = state();
  std::lock_guard lock(s.mu);
  if (T* t = unfinished(s)) {
    std::string reason =
        "the process exited with status " + std::to_string(status) + " before the check finished";
    reportAbnormalEnd(s, *t, secondsSince(s.start),
                      {AbnormalEnd::Kind::kExit, std::move(reason), "", status}, *s.onAbnormalEnd);
    // The run did not finish: that must not end as a success.
    if (status == 0) std::_Exit(1);
    return;
  }
  // Late reports handed out before the verdict have failed the run already; one after it means
  // no success either.
  if (handOutLateReports(s, status == 0) && status == 0) {
    std::fflush(stderr);
    std::_Exit(1);
  }
}

[[noreturn]] void onTerminate() {
  PanicReport panic{"std::terminate called without an exception", {}};
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (...) {
      panic = CurrentPanic();
    }
  }
  RunState& s = state();
  std::lock_guard lock(s.mu);
  if (T* t = unfinished(s))
    ExitAbnormally(*t, secondsSince(s.start), ThreadPanicEnd(t, panic.value, panic.stack),
                   *s.onAbnormalEnd);
  AbnormalEnd end = ThreadPanicEnd(nullptr, panic.value, panic.stack);
  handOutLateReports(s, false);
  write(stderr, end.report);
  std::fflush(stderr);
  std::_Exit(2);
}

}  // namespace

T& KeptHandle(std::string name) {
  RunState& s = state();
  std::lock_guard lock(s.mu);
  s.handles.push_back(std::make_unique<T>(std::move(name)));
  return *s.handles.back();
}

void CheckStarted(T& t, const AbnormalEndHandler& onAbnormalEnd) {
  RunState& s = state();
  std::lock_guard lock(s.mu);
  s.running = &t;
  s.onAbnormalEnd = &onAbnormalEnd;
  s.start = std::chrono::steady_clock::now();
  SignalCheckStarted(t);
  if (!s.hooked) {
    s.hooked = true;
    on_exit(onExit, nullptr);
    std::set_terminate(onTerminate);
  }
}

void CheckEnded(T& t) {
  ClaimCheckEnd(t);
  RunState& s = state();
  std::lock_guard lock(s.mu);
  CheckLife::End(t);
  if (s.running == &t) s.onAbnormalEnd = nullptr;
}

void ExitAbnormally(T& t, double seconds, const AbnormalEnd& end,
                    const AbnormalEndHandler& onAbnormalEnd) {
  RunState& s = state();
  s.mu.lock();  // held until the process ends, so that the hooks report nothing more
  reportAbnormalEnd(s, t, seconds, end, onAbnormalEnd);
  // The process ends here on purpose: nothing after a panic may run, not even static destructors
  // that threads the entry left behind might still be using.
  std::_Exit(2);
}

namespace {

// Adds `more` to `to`'s reports of the same handle, or as reports of a handle of their own.
void appendLate(std::vector<LateReports>& to, LateReports&& more) {
  if (to.empty() || to.back().handle != more.handle) {
    to.push_back(std::move(more));
    return;
  }
  LateReports& last = to.back();
  for (AssertionSpan& span : more.assertions) {
    span.begin += last.text.size();
    span.end += last.text.size();
    last.assertions.push_back(std::move(span));
  }
  last.text += more.text;
}

}  // namespace

void AddLateReport(const T& t, std::string text, const std::string_view* assertion) {
  LateReports report{t.Name(), &t, std::move(text), {}};
  if (assertion) report.assertions.push_back({0, report.text.size(), std::string(*assertion)});
  RunState& s = state();
  std::lock_guard lock(s.mu);
  appendLate(s.late, std::move(report));
}

std::vector<LateReports> TakeLateReports(const T* keep) {
  RunState& s = state();
  std::lock_guard lock(s.mu);
  std::vector<LateReports> out, kept;
  for (LateReports& r : s.late) appendLate(r.handle == keep ? kept : out, std::move(r));
  s.late = std::move(kept);
  return out;
}

void SetLateReportsAtEnd(LateReportsAtEnd handOut) {
  RunState& s = state();
  std::lock_guard lock(s.mu);
  s.lateAtEnd = std::move(handOut);
}

}  // namespace harness::detail
