#include "harness/check_thread.h"

#include <cxxabi.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "callstack/callstack.h"
#include "dyn/format.h"
#include "dyn/panic.h"

namespace harness::detail {

namespace {

// How an entry's thread ended, shared between that thread and the harness's.
struct Ending {
  std::mutex mu;
  std::condition_variable cv;
  bool done = false;
  bool panicked = false;
  std::string value;  // the panic value's default text form
  std::vector<callstack::Frame> stack;
};

std::string panicValueText(const dyn::Value& v) {
  try {
    return dyn::Sprintf("%v", v);
  } catch (...) {
    return "(a value of type " + (v.IsValid() ? v.Type()->String() : std::string("<nil>")) +
           " that cannot be printed)";
  }
}

// Called inside a catch block on the entry's thread.
void notePanic(Ending& e) {
  try {
    throw;
  } catch (const dyn::PanicError& p) {
    e.value = panicValueText(p.value());
    e.stack = p.stack();
  } catch (const std::exception& x) {
    e.value = x.what();
  } catch (...) {
    e.value = "unknown exception";
  }
  e.panicked = true;
}

void finish(Ending& e) {
  {
    std::lock_guard<std::mutex> lock(e.mu);
    e.done = true;
  }
  e.cv.notify_all();
}

// The frames of the stack at a panic point from the panic up to the check's function: the
// harness's own frames that started the check, and the library plumbing between them, name
// nothing the check's author wrote.
std::vector<callstack::Frame> checkFrames(const std::vector<callstack::Frame>& stack) {
  std::vector<callstack::Frame> out;
  for (const callstack::Frame& f : stack) {
    if (f.file.ends_with("harness/check_thread.cpp")) break;
    out.push_back(f);
  }
  if (out.size() == stack.size()) return out;  // not started here: keep everything
  while (!out.empty() && callstack::IsToolchainFrame(out.back())) out.pop_back();
  return out;
}

void write(std::FILE* f, const std::string& text) { std::fwrite(text.data(), 1, text.size(), f); }

[[noreturn]] void exitPanicking(T& t, double seconds, const Ending& e) {
  t.Fail();
  write(stdout, ResultLine("FAIL", t.Name(), seconds, t.Output()));
  std::fflush(stdout);
  std::string report = "panic: " + e.value + "\n\ncheck " + t.Name() + ":\n";
  for (const callstack::Frame& f : checkFrames(e.stack)) {
    report += f.function.empty() ? "???" : f.function;
    report += "\n\t";
    report += f.file.empty() ? "???" : f.file;
    report += ":" + std::to_string(f.line) + "\n";
  }
  write(stderr, report);
  std::fflush(stderr);
  // The process ends here on purpose: nothing after a panic may run, not even static destructors
  // that threads the entry left behind might still be using.
  std::_Exit(2);
}

[[noreturn]] void exitTimedOut(const T& t, const Deadline& d) {
  std::fflush(stdout);
  write(stderr, "panic: test timed out after " + d.timeout.String() + "\n\nrunning check:\n\t" +
                    t.Name() + "\n");
  std::fflush(stderr);
  std::_Exit(2);
}

}  // namespace

std::string ResultLine(const char* word, const std::string& name, double seconds,
                       const std::string& output) {
  char elapsed[64];
  std::snprintf(elapsed, sizeof elapsed, "%.2fs", seconds);
  return std::string("--- ") + word + ": " + name + " (" + elapsed + ")\n" + output;
}

double RunOnThread(T& t, const std::function<void(T&)>& fn,
                   const std::optional<Deadline>& deadline) {
  auto ending = std::make_shared<Ending>();
  auto start = std::chrono::steady_clock::now();
  std::thread thread([&t, &fn, ending] {
    try {
      fn(t);
    } catch (...) {
      if (!abi::__cxa_current_exception_type()) {
        // No C++ exception: the thread is exiting (pthread_exit) with the entry unfinished, and
        // that unwinding must go on.
        ending->panicked = true;
        ending->value = "check ended without finishing: its thread exited";
        finish(*ending);
        throw;
      }
      notePanic(*ending);
    }
    finish(*ending);
  });
  {
    std::unique_lock<std::mutex> lock(ending->mu);
    auto isDone = [&] { return ending->done; };
    if (!deadline) {
      ending->cv.wait(lock, isDone);
    } else if (!ending->cv.wait_until(lock, deadline->at, isDone)) {
      exitTimedOut(t, *deadline);
    }
  }
  thread.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (ending->panicked) exitPanicking(t, seconds, *ending);
  return seconds;
}

}  // namespace harness::detail
