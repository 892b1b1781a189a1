// FailNow, Cleanup and what runs them on the check's thread.
#include "harness/internal/check_life.h"

#include <cxxabi.h>
#include <pthread.h>

#include <exception>
#include <string>
#include <utility>

#include "dyn/thrown.h"
#include "harness/internal/run_state.h"
#include "harness/internal/throw_site.h"

namespace harness {

namespace detail {

// True in a handler entered for something with no C++ exception type, as in the forced unwinding
// of pthread_exit. Call it only inside a catch block, since elsewhere the type is null as well.
bool ThreadExiting() { return abi::__cxa_current_exception_type() == nullptr; }

// Rethrows the exception being handled to sort it by type, so it must be called from a catch
// block: a bare throw with nothing to rethrow ends the process.
std::string PanicText() {
  try {
    throw;
  } catch (const dyn::PanicError& p) {
    return std::string(p.ValueText());
  } catch (const std::exception& x) {
    return x.what();
  } catch (...) {
    dyn::Thrown thrown = dyn::DescribeThrown(std::current_exception());
    if (thrown.type.empty()) return "unknown exception";
    // With value "42" and type "int" this gives "42 (exception of type int)".
    if (thrown.value) return *thrown.value + " (exception of type " + thrown.type + ")";
    return "exception of type " + thrown.type;
  }
}

// Rethrows a second time for the stack: a PanicError carries its own, while for others the stack
// is looked up from the recorded throw site.
PanicReport CurrentPanic() {
  PanicReport report{PanicText(), {}};
  try {
    throw;
  } catch (const dyn::PanicError& p) {
    report.stack = p.stack();
  } catch (...) {
    report.stack = ThrowSiteFrames(std::current_exception());
  }
  return report;
}

// Makes the constructing thread the one that stopFrom may throw on, so this object has to outlive
// both the body and its cleanups.
CheckLife::CheckLife(T& t) : t_(t) {
  std::lock_guard<std::mutex> lock(t.state_->mu);
  t.state_->checkThread = std::this_thread::get_id();
}

// A default id matches no running thread; stopFrom then sets its flag and returns without
// throwing.
CheckLife::~CheckLife() {
  std::lock_guard<std::mutex> lock(t_.state_->mu);
  t_.state_->checkThread = std::thread::id();
}

// Finds swallowed stops by counting: those thrown since the start, less the one that arrived here.
// If the body catches one FailNow and a second gets through, 2 - 1 leaves one to report. The
// starting counts matter because the body and each cleanup run through here with the same T.
void CheckLife::RunStoppable(T& t, const std::function<void()>& body, const char* what) {
  const int failsBefore = t.state_->stopsThrown, skipsBefore = t.state_->skipsThrown;
  int failsArrived = 0, skipsArrived = 0;
  auto audit = [&] {
    const struct {
      const char* call;
      int swallowed;
    } stops[] = {{"FailNow", t.state_->stopsThrown - failsBefore - failsArrived},
                 {"SkipNow", t.state_->skipsThrown - skipsBefore - skipsArrived}};
    for (const auto& stop : stops) {
      if (stop.swallowed <= 0) continue;
      std::string text = std::string(stop.call) + " did not end the " + what +
                         ": the dyn::Stop it throws was caught and not rethrown, so the code after "
                         "it ran on";
      if (stop.swallowed > 1) text += " (" + std::to_string(stop.swallowed) + " times)";
      t.record(dyn::SourceLocation::current(), text + "\n");
    }
  };
  // Any other exception passes through with the audit made on its way, by a destructor rather than
  // a catch (...): a handler here would be where the exception's throw site is recorded
  // (callstack::RunLocatingThrows around the check), in place of the point that threw it.
  struct AuditWhenUnwinding {
    decltype(audit)& auditNow;
    // Compared with the starting count, not with zero, because cleanups may themselves run during
    // unwinding: from 1, a normal end stays at 1 and an escaping exception makes it 2.
    int exceptionsBefore = std::uncaught_exceptions();
    ~AuditWhenUnwinding() {
      if (std::uncaught_exceptions() > exceptionsBefore) auditNow();
    }
  } auditWhenUnwinding{audit};
  try {
    body();
  } catch (const FailNowStop& stop) {
    if (stop.owner != &t) {
      audit();
      throw;  // an enclosing check's: it ends that one
    }
    failsArrived = 1;
  } catch (const SkipNowStop& stop) {
    if (stop.owner != &t) {
      audit();
      throw;
    }
    skipsArrived = 1;
  } catch (const dyn::Stop&) {
    // Another stop: it ends the code as well, and says nothing about failure.
  }
  audit();
}

// Runs the last registered first. The lock is dropped before each function runs, so a cleanup can
// register another, which then runs next.
void CheckLife::RunCleanups(T& t) {
  for (;;) {
    T::State::Registered cleanup;
    {
      std::lock_guard<std::mutex> lock(t.state_->mu);
      if (t.state_->cleanups.empty()) {
        // Set under the same lock that found the list empty, so no function can be registered in
        // between and never run.
        t.state_->cleanupsRan = true;
        return;
      }
      cleanup = std::move(t.state_->cleanups.back());
      t.state_->cleanups.pop_back();
    }
    try {
      RunStoppable(t, cleanup.fn, "cleanup");
    } catch (...) {
      // The thread's exit has to keep unwinding; a handler that ends it makes the C library abort
      // the process.
      if (ThreadExiting()) throw;
      // Reported at the place that registered the cleanup, and the loop goes on to the remaining
      // ones.
      t.record(cleanup.where, "panic in cleanup: " + PanicText() + "\n");
    }
  }
}

void CheckLife::End(T& t) {
  std::lock_guard<std::mutex> lock(t.state_->mu);
  t.state_->ended = true;
}

bool CheckLife::Ended(const T& t) {
  std::lock_guard<std::mutex> lock(t.state_->mu);
  return t.state_->ended;
}

void CheckLife::AppendNote(T& t, const std::string& line) {
  std::lock_guard<std::mutex> lock(t.state_->mu);
  t.state_->output += line;
}

// On success mu is still held on return, which keeps the output unchanged while it is read; null
// means the lock was not taken.
const std::string* CheckLife::LockedOutput(const T& t) {
  // pthread's try-lock, not std::mutex's: it answers "busy" even to the thread holding the lock.
  if (pthread_mutex_trylock(t.state_->mu.native_handle()) != 0) return nullptr;
  return &t.state_->output;
}

std::vector<AssertionSpan> CheckLife::Assertions(const T& t) {
  std::lock_guard<std::mutex> lock(t.state_->mu);
  return t.state_->assertions;
}

// Takes no lock and returns a view, not a copy, so the caller must hold mu while using it, as
// after a successful LockedOutput.
std::span<const AssertionSpan> CheckLife::LockedAssertions(const T& t) {
  return t.state_->assertions;
}

}  // namespace detail

T::T() : T(std::string()) {}
T::T(std::string name) : name_(std::move(name)), state_(new State) { state_->element = name_; }

T::~T() {
  // Must come before the delete, as cleanups still use the state. It also covers a check whose
  // cleanups no one has run yet.
  detail::CheckLife::RunCleanups(*this);
  delete state_;
}

void T::Cleanup(std::function<void()> f, dyn::SourceLocation where) {
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    if (!state_->cleanupsRan && !state_->ended) {
      state_->cleanups.push_back({std::move(f), where});
      return;
    }
  }
  record(where, "Cleanup called after the check had ended: the function will never run\n");
}

void T::FailNowFrom(const char* file, unsigned line) { stopFrom(file, line, false); }

void T::SkipNow(dyn::SourceLocation where) { stopFrom(where.file_name(), where.line(), true); }

// Sets the flag first, whichever thread calls and however late, then decides from values copied
// under the lock whether to throw.
void T::stopFrom(const char* file, unsigned line, bool skip) {
  const char* call = skip ? "SkipNow" : "FailNow";
  std::thread::id checkThread;
  bool ended = false;
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    (skip ? state_->skipped : state_->failed) = true;
    checkThread = state_->checkThread;
    ended = state_->ended;
  }
  if (ended) {
    detail::AddLateReport(*this, std::string("\t") + call + " called after the check had ended\n");
    return;
  }
  if (checkThread == std::thread::id()) return;  // no running check to end
  if (checkThread != std::this_thread::get_id()) {
    // Throwing here would end a thread of the user's, or the process; neither is the check.
    record(file, line,
           std::string(call) +
               " was called on a thread other than the check's own, where it cannot end the "
               "check: the check is marked failed and that thread goes on\n");
    return;
  }
  if (skip) {
    // Counted before the throw, so that RunStoppable can miss a stop that is caught on the way.
    // Only the check's own thread gets this far, so the count changes without mu.
    state_->skipsThrown++;
    throw detail::SkipNowStop(this);
  }
  state_->stopsThrown++;
  throw detail::FailNowStop(this);
}

}  // namespace harness
