// Running one table entry apart from the harness's thread, for the run (run.cpp): the harness's
// thread waits for the entry to end, so entries never overlap, and an entry that ends abnormally
// ends the whole process with a panic report instead of taking it down uncontrolled (or, for an
// exception escaping it when the run goes on after panics, hands that report back).
//
// The entries run one after another on one thread, made for the first and kept (starting a
// thread for each would cost more than most checks). So what a check leaves in the thread's own
// state stays there for the checks after it, as it does where tests run on the main thread: its
// thread_local variables (not destroyed when the check ends: the thread outlives it), a
// signal mask or thread name it set, the exception a panic escaping it threw (kept until another
// escapes). The harness's own per-check state is the handle's. A run inside an entry (a check that
// runs checks of its own) gives its entries a thread each, as the entries' thread is waiting.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "callstack/callstack.h"
#include "dyn/time.h"
#include "harness/t.h"

namespace harness::detail {

struct Deadline {
  std::chrono::steady_clock::time_point at;
  dyn::Duration timeout;  // for the message when it passes
};

// How an entry ended the run: a panic escaped it (or a thread it started), the deadline passed
// while it ran, or the process exited while it ran.
struct AbnormalEnd {
  enum class Kind { kPanic, kTimeout, kExit };
  Kind kind = Kind::kPanic;
  // The report's first line without "panic: ": "boom", "test timed out after 1s"; for an exit,
  // "the process exited with status 3 before the check finished".
  std::string reason;
  std::string report;  // the whole report for standard error; none for an exit
  int exitStatus = 0;  // for an exit
};
// Reports an abnormal end wherever the run reports (standard output, report files) before the
// process ends; t is already marked failed.
using AbnormalEndHandler = std::function<void(T& t, double seconds, const AbnormalEnd& end)>;

// How an entry ended when RunOnThread returns: its elapsed seconds, and the panic that escaped it
// when the run goes on after one.
struct EntryEnd {
  double seconds = 0;
  std::optional<AbnormalEnd> panic;  // t is marked failed; panic->report is for standard error
};

// Runs fn(t) on the entries' thread, then t's cleanups there, and waits for it. A stop (FailNow)
// ends fn like a return. When an exception escapes fn (the cleanups run first) and
// `continueOnPanic`, t is marked failed and the panic returned. Otherwise, when fn panics or its
// thread exits, or when the deadline passes first, hands the end to onAbnormalEnd, writes the
// report on standard error and exits with status 2. While fn runs, an exit or a std::terminate on
// any thread is handed to onAbnormalEnd as well (internal/run_state.h).
EntryEnd RunOnThread(T& t, const std::function<void(T&)>& fn,
                     const std::optional<Deadline>& deadline,
                     const AbnormalEndHandler& onAbnormalEnd, bool continueOnPanic);

// The report of a panic: "panic: <value>", a blank line, "check <name>:" when a check is to
// blame, and the frames of `stack` from the panic point to the check's function. When the check
// had ended already (the panic escaped a thread it left running), the line says so:
// "check <name> (on a thread it started, after it had ended):".
AbnormalEnd PanicEnd(const T* t, const std::string& value,
                     const std::vector<callstack::Frame>& stack, bool checkHadEnded = false);

// The end of the run for a panic that escaped a thread other than a check's own (the terminate
// hook's, internal/run_state.h), blamed on the check that started that thread
// (internal/thread_starters.h). `running` is the check that runs, if any. When the thread's check
// had ended, the panic also goes to that check as a late report ("panic on a thread the check
// started: <value>"), and `running`, which the panic cuts short, gets a line in its output naming
// the thread's check: "the run ended before the check finished: a thread started by <name>
// panicked".
AbnormalEnd ThreadPanicEnd(T* running, const std::string& value,
                           const std::vector<callstack::Frame>& stack);

// "--- <word>: <name> (<seconds>s)\n" and the output, as one text.
std::string ResultLine(const char* word, const std::string& name, double seconds,
                       const std::string& output);

}  // namespace harness::detail
