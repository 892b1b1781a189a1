// The run's process-wide state: kept handles, the running check, late reports, and the hooks
// that report a run the process ends under it.
#include "harness/internal/run_state.h"

#include <signal.h>
#include <stdlib.h>  // on_exit
#include <time.h>
#include <unistd.h>

#include <atomic>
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
#include "harness/internal/signal_safe.h"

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
  bool signalsHooked = false;
};

RunState& state() {
  static RunState* const s = new RunState();
  return *s;
}

// What the signal handler reads, without the state's lock. The running check is taken from
// signalCheck by whoever reports its end first: the harness (CheckEnded, an abnormal end) or the
// signal handler.
std::atomic<T*> signalCheck{nullptr};
std::atomic<int64_t> checkStart{0};  // the running check's, in steady-clock nanoseconds
std::atomic<SignalReports*> signalReports{nullptr};
std::atomic<pid_t> signalThread{0};  // the thread reporting a signal, once one came

int64_t steadyNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

[[noreturn]] void waitForTheEnd() {
  for (;;) pause();
}

// Takes the report of t's end. When the signal handler took it first, the process is ending
// with the handler's report, and this thread waits for that.
void claimEnd(T& t) {
  T* expected = &t;
  if (!signalCheck.compare_exchange_strong(expected, nullptr) && signalThread.load() != 0)
    waitForTheEnd();
}

struct SignalInfo {
  int number;
  const char* name;
  const char* what;
};
constexpr SignalInfo kSignals[] = {
    {SIGSEGV, "SIGSEGV", "segmentation fault"},
    {SIGBUS, "SIGBUS", "bus error"},
    {SIGFPE, "SIGFPE", "floating-point exception"},
    {SIGILL, "SIGILL", "illegal instruction"},
    {SIGABRT, "SIGABRT", "aborted"},
    {SIGTERM, "SIGTERM", "terminated"},
    {SIGINT, "SIGINT", "interrupt"},
    {SIGPIPE, "SIGPIPE", "broken pipe"},
};

[[noreturn]] void dieOf(int signal) {
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigaction(signal, &fallback, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);
}

// The running check's reports, once no thread is recording one (waiting a second at most).
std::string_view outputOf(const T& t) {
  for (int waited = 0; waited < 1000; waited++) {
    if (const std::string* output = CheckLife::LockedOutput(t)) return *output;
    const timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
  }
  return "\t(the check's reports are lost: one was being recorded when the signal came)\n";
}

// Async-signal-safe: the state's lock and anything that allocates are out of reach.
void onSignal(int signal) {
  pid_t self = ThreadId(), none = 0;
  if (!signalThread.compare_exchange_strong(none, self)) {
    if (none != self) waitForTheEnd();  // the thread reporting the first signal ends the process
    dieOf(signal);
  }
  const SignalInfo* info = nullptr;
  for (const SignalInfo& i : kSignals)
    if (i.number == signal) info = &i;
  char reasonText[96];
  BufferSink reason(reasonText);
  reason.Append("signal: ");
  reason.Append(info ? info->name : "?");
  reason.Append(" (");
  reason.Append(info ? info->what : "?");
  reason.Append(")");
  SignalEnd end;
  end.reason = reason.View();
  std::string_view report[] = {end.reason, "\n", "", ""};
  size_t pieces = 2;
  if (T* t = signalCheck.exchange(nullptr)) {
    end.check = &t->Name();
    end.seconds = static_cast<double>(steadyNow() - checkStart.load()) / 1e9;
    end.output = outputOf(*t);
    report[1] = "\n\nrunning check:\n\t";
    report[2] = t->Name();
    report[3] = "\n";
    pieces = 4;
    end.report = std::span<const std::string_view>(report, pieces);
  }
  if (SignalReports* reports = signalReports.load()) reports->Signaled(end);
  {
    FdSink err(STDERR_FILENO);
    for (size_t i = 0; i < pieces; i++) err.Append(report[i]);
  }
  dieOf(signal);
}

// Where a signal's disposition is the default: the handler.
void installSignalHandlers() {
  struct sigaction action = {};
  action.sa_handler = onSignal;
  action.sa_flags = SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (const SignalInfo& i : kSignals) sigaddset(&action.sa_mask, i.number);
  for (const SignalInfo& i : kSignals) {
    struct sigaction old = {};
    if (sigaction(i.number, nullptr, &old) != 0) continue;
    if ((old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler == SIG_DFL)
      sigaction(i.number, &action, nullptr);
  }
}

void write(std::FILE* f, const std::string& text) { std::fwrite(text.data(), 1, text.size(), f); }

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
  claimEnd(t);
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
    ExitAbnormally(*t, secondsSince(s.start), PanicEnd(t, panic.value, panic.stack),
                   *s.onAbnormalEnd);
  handOutLateReports(s, false);
  write(stderr, PanicEnd(nullptr, panic.value, panic.stack).report);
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
  checkStart.store(steadyNow());
  signalCheck.store(&t);
  if (!s.hooked) {
    s.hooked = true;
    on_exit(onExit, nullptr);
    std::set_terminate(onTerminate);
  }
}

void CheckEnded(T& t) {
  claimEnd(t);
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

void AddLateReport(const T& t, std::string text) {
  RunState& s = state();
  std::lock_guard lock(s.mu);
  if (!s.late.empty() && s.late.back().handle == &t)
    s.late.back().text += text;
  else
    s.late.push_back({t.Name(), &t, std::move(text)});
}

std::vector<LateReports> TakeLateReports(const T* keep) {
  RunState& s = state();
  std::lock_guard lock(s.mu);
  std::vector<LateReports> out, kept;
  for (LateReports& r : s.late) {
    std::vector<LateReports>& to = r.handle == keep ? kept : out;
    if (!to.empty() && to.back().handle == r.handle)
      to.back().text += r.text;
    else
      to.push_back(std::move(r));
  }
  s.late = std::move(kept);
  return out;
}

void SetSignalReports(SignalReports* reports) {
  RunState& s = state();
  std::lock_guard lock(s.mu);
  signalReports.store(reports);
  if (reports && !s.signalsHooked) {
    s.signalsHooked = true;
    installSignalHandlers();
  }
}

void SetLateReportsAtEnd(LateReportsAtEnd handOut) {
  RunState& s = state();
  std::lock_guard lock(s.mu);
  s.lateAtEnd = std::move(handOut);
}

}  // namespace harness::detail
