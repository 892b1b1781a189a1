// What the harness does on a check's own thread around the check's function: FailNow's stop,
// the cleanups, and the texts of panics. For check_thread.cpp and T's own definitions.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "callstack/callstack.h"
#include "dyn/panic.h"
#include "dyn/source_location.h"
#include "harness/internal/file_form.h"
#include "harness/t.h"

namespace harness {

namespace detail {
class SubtestHost;
}

struct T::State {
  struct Registered {
    std::function<void()> fn;
    dyn::SourceLocation where;
  };
  // A subtest, and where it ended among its parent's output.
  static constexpr size_t kRunning = static_cast<size_t>(-1);
  struct Subtest {
    std::unique_ptr<T> handle;
    size_t at = kRunning;  // the size of the parent's output when it ended
  };
  std::mutex mu;
  bool failed = false;
  bool skipped = false;
  std::string output;
  std::vector<detail::AssertionSpan> assertions;  // the assertions' reports in output
  std::vector<Registered> cleanups;
  std::thread::id checkThread;  // the running check's thread; none when detached or ended
  bool ended = false;           // the check has ended: reports are late (internal/run_state.h)
  bool cleanupsRan = false;     // the check's thread has run its cleanups: no more can register
  int stopsThrown = 0;          // by FailNow; only the check's thread touches it
  int skipsThrown = 0;          // by SkipNow; likewise

  // Subtests (internal/subtests.h). What the run set applies to the subtests as well.
  T* parent = nullptr;
  std::string element;  // the last element of the name
  detail::SubtestHost* host = nullptr;
  bool showSource = false;  // failure reports show the source line under the trace
  double seconds = 0;       // of a subtest, once it has ended
  std::vector<Subtest> subtests;
  std::set<std::string> subtestNames;
};

namespace detail {

// What T::FailNow and T::SkipNow throw to end the check `owner`.
struct FailNowStop final : dyn::Stop {
  explicit FailNowStop(const T* o) : owner(o) {}
  const T* owner;
};
struct SkipNowStop final : dyn::Stop {
  explicit SkipNowStop(const T* o) : owner(o) {}
  const T* owner;
};

// For the lifetime of this object the calling thread is t's check thread: FailNow ends code on
// it and is a misuse anywhere else.
class CheckLife {
 public:
  explicit CheckLife(T& t);
  ~CheckLife();
  CheckLife(const CheckLife&) = delete;
  CheckLife& operator=(const CheckLife&) = delete;

  // Runs `body`. A stop leaving it ends it like a return, but for t's parent's FailNow or SkipNow,
  // which goes on to end the parent; a panic goes on. A FailNow or SkipNow inside body whose stop
  // was caught on the way and never arrived here is reported to t, as `what` not ended ("check",
  // "cleanup", "subtest").
  static void RunStoppable(T& t, const std::function<void()>& body, const char* what);

  // Runs t's cleanups, last registered first, also those registered while they run. A panic in
  // one is reported at the position where it was registered and does not stop the others. Only
  // the thread's own exit (pthread_exit) goes on through here.
  static void RunCleanups(T& t);

  // Ends t's check for good: what is reported through t from now on is a late report
  // (run_state.h), no longer part of its output.
  static void End(T& t);
  static bool Ended(const T& t);

  // Appends `line`, already in its decorated form, to t's output, also after the check ended: a
  // note of the harness's own about how the check ended.
  static void AppendNote(T& t, const std::string& line);
  // For a signal handler that ends the process: t's output, with t's lock taken and never given
  // back, so that no report changes it any more; nullptr while another holds the lock (a report
  // is being recorded). Safe in a signal handler: a try-lock never waits.
  static const std::string* LockedOutput(const T& t);
  // Which reports of t's output are an assertion's; read them before the output, which only grows
  // (file_form.h). The second form is for the signal handler that has the output: no lock.
  static std::vector<AssertionSpan> Assertions(const T& t);
  static std::span<const AssertionSpan> LockedAssertions(const T& t);

 private:
  T& t_;
};

// Whether the exception being handled is the thread's own exit (pthread_exit's unwinding), which
// must go on, rather than a C++ exception. Call only inside a catch block.
bool ThreadExiting();

// The text of the panic being handled: a dyn::Panic's value in its %v form as printed at the panic
// point, a std::exception's what(), for anything else its value where it can be printed and its
// type ("42 (exception of type int)", "exception of type widgets::Jam"). Call only inside a catch
// block.
std::string PanicText();

// PanicText and the stack at the panic point: a dyn::Panic's own, another exception's throw site
// (ThrowSiteFrames, internal/throw_site.h). Call only inside a catch block.
struct PanicReport {
  std::string value;
  std::vector<callstack::Frame> stack;
};
PanicReport CurrentPanic();

}  // namespace detail
}  // namespace harness
