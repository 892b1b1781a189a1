// The signal handler and what it reads: the running check and its start, the reports.
#include "harness/internal/signal_end.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>

#include "harness/internal/check_life.h"
#include "harness/internal/signal_safe.h"

namespace harness::detail {

namespace {

// What the signal handler reads. The running check is taken from signalCheck by whoever reports
// its end first: the harness (ClaimCheckEnd) or the signal handler.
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

// The running check's reports, once no thread is recording one (waiting a second at most), and
// which of them are an assertion's.
std::string_view outputOf(const T& t, std::span<const AssertionSpan>& assertions) {
  for (int waited = 0; waited < 1000; waited++) {
    if (const std::string* output = CheckLife::LockedOutput(t)) {
      assertions = CheckLife::LockedAssertions(t);
      return *output;
    }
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
  std::string_view report[4];
  if (T* t = signalCheck.exchange(nullptr)) {
    end.check = &t->Name();
    end.seconds = static_cast<double>(steadyNow() - checkStart.load()) / 1e9;
    end.output = outputOf(*t, end.assertions);
    report[0] = end.reason;
    report[1] = "\n\nrunning check:\n\t";
    report[2] = t->Name();
    report[3] = "\n";
    end.report = report;
  }
  if (SignalReports* reports = signalReports.load()) reports->Signaled(end);
  if (end.check) {
    FdSink err(STDERR_FILENO);
    for (std::string_view piece : end.report) err.Append(piece);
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

std::mutex installing;
bool installed = false;

}  // namespace

void SignalCheckStarted(T& t) {
  checkStart.store(steadyNow());
  signalCheck.store(&t);
}

void ClaimCheckEnd(T& t) {
  T* expected = &t;
  if (!signalCheck.compare_exchange_strong(expected, nullptr) && signalThread.load() != 0)
    waitForTheEnd();
}

void SetSignalReports(SignalReports* reports) {
  std::lock_guard lock(installing);
  signalReports.store(reports);
  if (reports && !installed) {
    installed = true;
    installSignalHandlers();
  }
}

}  // namespace harness::detail
