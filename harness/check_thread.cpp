#include "harness/internal/check_thread.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "callstack/callstack.h"
#include "callstack/package_frames.h"
#include "callstack/throw_site.h"
#include "dyn/format.h"
#include "dyn/panic.h"
#include "harness/internal/check_life.h"
#include "harness/internal/run_state.h"
#include "harness/internal/thread_starters.h"

namespace harness::detail {

namespace {

// Waits for `flag` by yielding the processor, for a short while at most; whether it was set. A
// hand-over between the harness's thread and the entries' would otherwise put one of them to sleep
// and wake it again, tens of microseconds each way on a loaded machine, where most entries and
// most of the harness's work between two of them take less.
bool yieldFor(const std::atomic<bool>& flag) {
  constexpr auto kLongest = std::chrono::microseconds(200);
  const auto until = std::chrono::steady_clock::now() + kLongest;
  while (!flag.load(std::memory_order_acquire)) {
    if (std::chrono::steady_clock::now() >= until) return false;
    sched_yield();
  }
  return true;
}

// Set on a thread while it runs an entry. A run inside an entry (a check that runs checks of its
// own) cannot hand its entries to the entries' thread, which waits for them: they get threads of
// their own.
thread_local bool runningEntry = false;

// How an entry's thread ended, shared between that thread and the harness's.
struct Ending {
  std::mutex mu;
  std::condition_variable cv;
  std::atomic<bool> done{false};  // set with mu held, for cv; read without it too
  bool panicked = false;
  bool threadExited = false;  // the panic is the thread's own exit, not an exception
  std::string value;          // the panic value's default text form
  std::vector<callstack::Frame> stack;
};

// Called inside a catch block on the entry's thread.
void notePanic(Ending& e) {
  PanicReport report = CurrentPanic();
  e.value = std::move(report.value);
  e.stack = std::move(report.stack);
  e.panicked = true;
}

void finish(Ending& e) {
  {
    std::lock_guard<std::mutex> lock(e.mu);
    e.done.store(true, std::memory_order_release);
  }
  e.cv.notify_all();
}

// Whether `f` runs code of the package's layer `layer` (callstack/package_frames.h).
bool inLayer(const callstack::Frame& f, std::string_view layer) {
  const callstack::PackageFile* file = callstack::PackageFileOf(f.file);
  return file != nullptr && file->layer == layer;
}

// The frames of the stack at a panic point from the panic up to the check's function: the
// harness's frames that started the check, and the library plumbing between them, name nothing
// the check's author wrote. The check's thread starts in runEntry, so the outermost of the
// harness's frames is where it started the check; harness frames further in than the check's
// function (a handle the check reported through) are kept.
std::vector<callstack::Frame> checkFrames(const std::vector<callstack::Frame>& stack) {
  auto start = std::find_if(stack.rbegin(), stack.rend(),
                            [](const callstack::Frame& f) { return inLayer(f, "harness"); });
  if (start == stack.rend()) return stack;  // not started here: keep everything
  std::vector<callstack::Frame> out(stack.begin(), start.base() - 1);
  // Between the check's function and that start lie the harness's own runner (stops, cleanups),
  // the stack reader's frames that record a throw site and the toolchain's std::function plumbing.
  while (!out.empty() && (callstack::OwnerOf(out.back()) == callstack::FrameOwner::kToolchain ||
                          inLayer(out.back(), "harness") || inLayer(out.back(), "callstack")))
    out.pop_back();
  return out;
}

// The body of an entry's thread. A function of its own, not inlined, so that its frame is always
// there, under its own name, to mark where the check was started (checkFrames).
[[gnu::noinline]] void runEntry(T& t, const std::function<void(T&)>& fn,
                                const std::shared_ptr<Ending>& ending) {
  // Declared first, so the harness's thread hears of the end however this thread ends.
  struct Finisher {
    Ending& e;
    ~Finisher() { finish(e); }
  } finisher{*ending};
  struct Running {
    const bool before = std::exchange(runningEntry, true);
    ~Running() { runningEntry = before; }
  } running;
  CheckLife life(t);
  try {
    // Bound rather than wrapped in a lambda: a lambda inlined here is known only as
    // "operator()", which the panic report could not tell from the check's own code. The check
    // runs where the site of an exception escaping it is recorded, for the panic report.
    const std::function<void()> check = std::bind(std::cref(fn), std::ref(t));
    callstack::RunLocatingThrows(
        std::bind(&CheckLife::RunStoppable, std::ref(t), std::cref(check), "check"));
  } catch (...) {
    if (ThreadExiting()) {
      // The thread is exiting (pthread_exit) with the entry unfinished, and that unwinding must
      // go on.
      ending->panicked = true;
      ending->threadExited = true;
      ending->value = "check ended without finishing: its thread exited";
      CheckLife::RunCleanups(t);
      throw;
    }
    notePanic(*ending);
  }
  CheckLife::RunCleanups(t);
}

// The thread the entries run on, one after another: made for the first entry and kept until the
// process ends, so that an entry costs a hand-over rather than a thread's start and end. Never
// destroyed: the process may end (a time-out, exit) while it runs an entry or waits for one.
class EntryThread {
 public:
  // The thread, made on first use; a child made by fork has none of its parent's threads and gets
  // one of its own.
  static EntryThread& Get() {
    static const bool forkHandled = [] {
      pthread_atfork(nullptr, nullptr, [] { current = nullptr; });
      return true;
    }();
    (void)forkHandled;
    if (current == nullptr) current = new EntryThread();
    return *current;
  }

  // Hands the entry to the thread, which starts it at once: the previous one has ended.
  void Start(T& t, const std::function<void(T&)>& fn, std::shared_ptr<Ending> ending) {
    {
      std::lock_guard lock(mu_);
      next_ = Entry{&t, &fn, std::move(ending)};
      posted_.store(true, std::memory_order_release);
    }
    cv_.notify_one();
  }

  // The thread has exited (pthread_exit from an entry): waits until its unwinding is over, before
  // the process ends (RunOnThread), and forgets it.
  static void Exited() {
    current->thread_.join();
    delete std::exchange(current, nullptr);
  }

 private:
  struct Entry {
    T* t = nullptr;
    const std::function<void(T&)>* fn = nullptr;
    std::shared_ptr<Ending> ending;
  };

  EntryThread() : thread_(&EntryThread::serve, this) {}

  // Runs the entries as they come, until one exits the thread.
  [[noreturn]] void serve() {
    ListEntryThread();
    for (;;) {
      Entry entry;
      yieldFor(posted_);  // the next entry comes soon after the last has ended
      {
        std::unique_lock lock(mu_);
        cv_.wait(lock, [&] { return next_.t != nullptr; });
        entry = std::exchange(next_, Entry());
        posted_.store(false, std::memory_order_relaxed);
      }
      runEntry(*entry.t, *entry.fn, entry.ending);
    }
  }

  static inline EntryThread* current = nullptr;  // only the run's thread touches it
  std::mutex mu_;
  std::condition_variable cv_;
  Entry next_;
  std::atomic<bool> posted_{false};  // next_ holds an entry
  std::thread thread_;
};

AbnormalEnd timeoutEnd(const T& t, const Deadline& d) {
  std::string reason = "test timed out after " + d.timeout.String();
  return {AbnormalEnd::Kind::kTimeout, reason,
          "panic: " + reason + "\n\nrunning check:\n\t" + t.Name() + "\n"};
}

}  // namespace

AbnormalEnd PanicEnd(const T* t, const std::string& value,
                     const std::vector<callstack::Frame>& stack, bool checkHadEnded) {
  AbnormalEnd end{AbnormalEnd::Kind::kPanic, value, "panic: " + value + "\n\n"};
  if (t)
    end.report += "check " + t->Name() +
                  (checkHadEnded ? " (on a thread it started, after it had ended):\n" : ":\n");
  for (const callstack::Frame& f : checkFrames(stack)) {
    end.report += f.function.empty() ? "???" : f.function;
    end.report += "\n\t";
    end.report += f.file.empty() ? "???" : f.file;
    end.report += ":" + std::to_string(f.line) + "\n";
  }
  return end;
}

AbnormalEnd ThreadPanicEnd(T* running, const std::string& value,
                           const std::vector<callstack::Frame>& stack) {
  const T* starter = StarterOfThisThread(running);
  if (starter == running) return PanicEnd(running, value, stack);
  if (starter) AddLateReport(*starter, "\tpanic on a thread the check started: " + value + "\n");
  if (running)
    CheckLife::AppendNote(*running, "\tthe run ended before the check finished: a thread " +
                                        (starter ? "started by " + starter->Name()
                                                 : std::string("no check started")) +
                                        " panicked\n");
  return PanicEnd(starter, value, stack, true);
}

std::string ResultLine(const char* word, const std::string& name, double seconds,
                       const std::string& output) {
  char elapsed[64];
  std::snprintf(elapsed, sizeof elapsed, "%.2fs", seconds);
  return std::string("--- ") + word + ": " + name + " (" + elapsed + ")\n" + output;
}

EntryEnd RunOnThread(T& t, const std::function<void(T&)>& fn,
                     const std::optional<Deadline>& deadline,
                     const AbnormalEndHandler& onAbnormalEnd, bool continueOnPanic) {
  auto ending = std::make_shared<Ending>();
  auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  ListThreadsBeforeFirstEntry();
  CheckStarted(t, onAbnormalEnd);
  std::optional<std::thread> own;  // for an entry of a run inside an entry
  if (runningEntry)
    own.emplace(runEntry, std::ref(t), std::cref(fn), ending);
  else
    EntryThread::Get().Start(t, fn, ending);
  bool timedOut = false;
  if (!yieldFor(ending->done)) {
    std::unique_lock<std::mutex> lock(ending->mu);
    auto isDone = [&] { return ending->done.load(); };
    if (!deadline)
      ending->cv.wait(lock, isDone);
    else
      timedOut = !ending->cv.wait_until(lock, deadline->at, isDone);
  }
  // The entry's thread still runs after a time-out; the process ends without waiting for it.
  if (timedOut) ExitAbnormally(t, elapsed(), timeoutEnd(t, *deadline), onAbnormalEnd);
  if (own)
    own->join();
  else if (ending->threadExited)
    EntryThread::Exited();
  ListThreadsLeftBy(t);
  EntryEnd end{elapsed(), std::nullopt};
  if (ending->panicked) {
    AbnormalEnd panic = PanicEnd(&t, ending->value, ending->stack);
    if (!continueOnPanic || ending->threadExited)
      ExitAbnormally(t, end.seconds, panic, onAbnormalEnd);
    t.Fail();
    end.panic = std::move(panic);
  }
  CheckEnded(t);
  return end;
}

}  // namespace harness::detail
