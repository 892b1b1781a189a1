// FailNow, Cleanup and what runs them on the check's thread.
#include "harness/internal/check_life.h"

#include <cxxabi.h>

#include <exception>
#include <string>
#include <utility>

#include "harness/internal/run_state.h"

namespace harness {

namespace detail {

bool ThreadExiting() { return abi::__cxa_current_exception_type() == nullptr; }

std::string PanicText() {
  try {
    throw;
  } catch (const dyn::PanicError& p) {
    return std::string(p.ValueText());
  } catch (const std::exception& x) {
    return x.what();
  } catch (...) {
    return "unknown exception";
  }
}

PanicReport CurrentPanic() {
  PanicReport report{PanicText(), {}};
  try {
    throw;
  } catch (const dyn::PanicError& p) {
    report.stack = p.stack();
  } catch (...) {
  }
  return report;
}

CheckLife::CheckLife(T& t) : t_(t) {
  std::lock_guard<std::mutex> lock(t.mu_);
  t.checkThread_ = std::this_thread::get_id();
}

CheckLife::~CheckLife() {
  std::lock_guard<std::mutex> lock(t_.mu_);
  t_.checkThread_ = std::thread::id();
}

void CheckLife::RunStoppable(T& t, const std::function<void()>& body, const char* what) {
  int before = t.stopsThrown_;
  int arrived = 0;
  auto audit = [&] {
    int swallowed = t.stopsThrown_ - before - arrived;
    if (swallowed <= 0) return;
    std::string text = std::string("FailNow did not end the ") + what +
                       ": the dyn::Stop it throws was caught and not rethrown, so the code after "
                       "it ran on";
    if (swallowed > 1) text += " (" + std::to_string(swallowed) + " times)";
    t.record(dyn::SourceLocation::current(), text + "\n");
  };
  try {
    body();
  } catch (const FailNowStop&) {
    arrived = 1;
  } catch (const dyn::Stop&) {
    // Another stop: it ends the code as well, and says nothing about failure.
  } catch (...) {
    audit();
    throw;
  }
  audit();
}

void CheckLife::RunCleanups(T& t) {
  for (;;) {
    T::Registered cleanup;
    {
      std::lock_guard<std::mutex> lock(t.mu_);
      if (t.cleanups_.empty()) return;
      cleanup = std::move(t.cleanups_.back());
      t.cleanups_.pop_back();
    }
    try {
      RunStoppable(t, cleanup.fn, "cleanup");
    } catch (...) {
      if (ThreadExiting()) throw;
      t.record(cleanup.where, "panic in cleanup: " + PanicText() + "\n");
    }
  }
}

void CheckLife::End(T& t) {
  std::lock_guard<std::mutex> lock(t.mu_);
  t.ended_ = true;
}

bool CheckLife::Ended(const T& t) {
  std::lock_guard<std::mutex> lock(t.mu_);
  return t.ended_;
}

}  // namespace detail

T::~T() { detail::CheckLife::RunCleanups(*this); }

void T::Cleanup(std::function<void()> f, dyn::SourceLocation where) {
  std::lock_guard<std::mutex> lock(mu_);
  cleanups_.push_back({std::move(f), where});
}

void T::FailNow() {
  std::thread::id checkThread;
  bool ended = false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    failed_ = true;
    checkThread = checkThread_;
    ended = ended_;
  }
  if (ended) {
    detail::AddLateReport(name_, "\tFailNow called after the check had ended\n");
    return;
  }
  if (checkThread == std::thread::id()) return;  // no running check to end
  if (checkThread != std::this_thread::get_id()) {
    // Throwing here would end a thread of the user's, or the process; neither is the check.
    record(dyn::SourceLocation::current(),
           "FailNow was called on a thread other than the check's own, where it cannot end the "
           "check: the check is marked failed and that thread goes on\n");
    return;
  }
  stopsThrown_++;
  throw detail::FailNowStop();
}

}  // namespace harness
