// The signals that would end the process during a run, for the run and its process-wide state
// (internal/run_state.h): SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM, SIGINT and SIGPIPE.
// Once a run has set its reports (SetSignalReports), the handler takes each of them whose
// disposition is still the default then (an ignored signal and a handler of the program's or a
// sanitizer's stay as they are). When one comes, the check that runs, if any, ends with it, its
// reports out before the process dies: the run's reports get it (Report::Signaled), then standard
// error the report "signal: SIGSEGV (segmentation fault)", a blank line, "running check:" and
// "\t<name>" (with no check running, nothing more), and the process dies of the same signal, by
// its default disposition. A signal that comes on another thread meanwhile waits for
// that end.
#pragma once

#include "harness/internal/report.h"
#include "harness/t.h"

namespace harness::detail {

// Who hears of a signal that ends the process during a run, inside the signal handler.
class SignalReports {
 public:
  // Async-signal-safe (report.h).
  virtual void Signaled(const SignalEnd& end) noexcept = 0;

 protected:
  ~SignalReports() = default;
};

// Sets the reports that hear of a signal, nullptr for none; the first that is not installs the
// signal handler. `reports` must stay valid until replaced.
void SetSignalReports(SignalReports* reports);

// `t`'s check starts now: a signal from now on ends it.
void SignalCheckStarted(T& t);
// Takes the report of `t`'s end from the signal handler, before the harness reports it. When the
// handler took it first, the process is ending with the handler's report, and this thread waits
// for that.
void ClaimCheckEnd(T& t);

}  // namespace harness::detail
