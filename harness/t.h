// The per-check reporting handle of the unit-check harness.
//
// A check receives a T; every failure it reports is formatted, decorated with the source position
// of the reporting call, appended to the check's output and marks the check failed. The harness
// prints the output once the check has ended. A T is safe to report to from several threads at
// once (threads a check starts may report through it).
//
// Decoration of one report: a tab, "file:line: " (the file name reduced to its last path element;
// "???" and 1 when the position is unknown), then the text's lines joined by "\n\t\t", then "\n".
// A text of several lines that ends in a newline loses the empty line after it.
//
// Ending a check early: FailNow marks the check failed and ends it, on the check's own thread, by
// throwing an exception derived from dyn::Stop (not a std::exception), which the harness catches
// where it started the check: the check is reported failed and the run goes on. Deferred guards
// (dyn::RunWithGuard) and destructors run on the way out, and the check's cleanups after it. So
// never call FailNow in a destructor or a noexcept function, and let a catch (...) rethrow what it
// did not throw itself. A stop that is caught and not rethrown cannot end the check: the check
// goes on, still failed, and when it ends the harness adds a report saying FailNow did not end it.
// FailNow on any other thread cannot end the check either: it reports that misuse at the position
// of the FailNow call, marks the check failed and returns. On a handle of no running check (a
// detached one) it marks the handle failed and returns.
//
// Cleanup registers a function that runs when the check has ended, however it ended (returned,
// stopped by FailNow, panicked): last registered first, on the check's thread, before the result
// is printed. A cleanup that panics is reported as "panic in cleanup: <value>", at the position
// where it was registered, and fails the check; the other cleanups still run and the run goes on.
// A FailNow inside a cleanup ends that cleanup only. A detached handle runs its cleanups when it
// is destroyed. A Cleanup called once the check's cleanups have run (from a thread the check left
// running) registers nothing, since nothing would run it: it is a misuse, reported at its position
// as "Cleanup called after the check had ended: the function will never run", late (below) when
// the check has ended.
//
// Skipping: SkipNow marks the check skipped and ends it the way FailNow does (the same stop, the
// same rules for other threads and detached handles), without failing it. Skip and Skipf log
// their text first (as Log and Logf) and then call SkipNow; the logged text is the reason the
// result shows. A skip does not undo a failure: a check that failed before it skipped (or fails
// in a cleanup after it) stays failed, and its result is FAIL. SkipNow on a thread other than the
// check's own cannot end the check: it reports that misuse, which fails the check.
//
// Logs: Log and Logf record text as reports do (decorated with the caller's position, in order
// among the reports) without failing the check. The harness prints them with the check's result,
// which it shows for a failed or skipped check, and for every check under -test.v.
//
// Subtests: Run(name, f) runs f on a handle of its own, the subtest "<parent>/<name>", on the
// calling thread, and returns when f has returned and the subtest's cleanups have run: whether the
// subtest passed (a skipped one passed; one the run's -test.run leaves out is not run and counts
// as passed). Blanks in `name` become '_'; an empty name is "#00", and a name given twice in one
// parent gets "#01", "#02", ... appended, so every subtest has a name of its own. FailNow,
// SkipNow, Cleanup and what require does act on the subtest's handle; a failing subtest fails its
// parent (which goes on). A panic escaping f fails the subtest, runs its cleanups and goes on
// through the parent. A Run called once the check has ended runs nothing: a late report.
//
// The check's thread: every check runs on one thread of the harness's, in turn, so what a check
// leaves in that thread's state (its thread_local variables above all) is still there in the
// checks after it; those variables are not destroyed when a check ends.
//
// After the check: the handle the harness gives a check lives until the process ends, so a thread
// the check left running may still report through it. Such a report (and Log, Fail, FailNow,
// SkipNow or Run then) is late: the harness prints it under the check's name, as "--- LATE: <name>:
// reported after the check had ended" and the decorated report, before the next result line or the
// verdict, and the run fails.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "assert/stopping_t.h"
#include "assert/testing_t.h"
#include "dyn/format.h"
#include "dyn/source_location.h"
#include "dyn/value.h"

namespace harness {

namespace detail {
class CheckLife;
class Subtests;

// assert::StoppingT's FailNow() for T, whose own FailNow takes the position of its caller: a call
// through the interface, which knows no position, is FailNowFrom of the unknown one.
class FailNowThroughInterface : public assert::StoppingT {
 public:
// T's FailNow hides this one on purpose (compilers warn about it at both declarations).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
  void FailNow() final { FailNowFrom("", 0); }
#pragma GCC diagnostic pop

 protected:
  ~FailNowThroughInterface() = default;
};
}  // namespace detail

// One argument of Error(...) together with the call site of that Error call: the conversion of
// the first argument happens where the call is written, so its default argument records the
// caller's position.
struct Located {
  dyn::Value value;
  dyn::SourceLocation where;

  template <class X>
  requires std::is_constructible_v<dyn::Value, const X&> Located(  // NOLINT: implicit on purpose
      const X& x, dyn::SourceLocation w = dyn::SourceLocation::current())
      : value(x), where(w) {}
};

class T final : public detail::FailNowThroughInterface, public assert::AssertionReporter {
 public:
  // A detached handle: it belongs to no running check and nobody prints its reports, but it
  // records them (Failed, Output) like any other handle.
  T();
  // The handle of the check `name`.
  explicit T(std::string name);
  T(const T&) = delete;
  T& operator=(const T&) = delete;
  // Runs the cleanups that are still registered (those of a detached handle).
  ~T();

  // Formats `args` printf-style by `format.text` and records the text as one failure, decorated
  // with `format.where`. As with dyn::Sprintf, the arguments come one by one, each an operand, or
  // as a list handed on whole: a std::span<const dyn::Value>, or a const std::vector<dyn::Value>
  // lvalue (what TestingT::Errorf receives). A vector that is a temporary or modifiable is one
  // operand: Errorf("%v", std::vector<dyn::Value>{1, 2}) records "[1 2]".
  void Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) override;
  void Errorf(const dyn::Format& format, std::span<const dyn::Value> args);
  template <class... A>
  void Errorf(const dyn::Format& format, A&&... args) {
    const std::array<dyn::Value, sizeof...(A)> values{dyn::Value::Borrow(args)...};
    Errorf(format, std::span<const dyn::Value>(values));
  }
  // Errorf for an assertion's report: the same output, and the report files know it as the
  // assertion's (internal/file_form.h).
  void AssertionFailed(std::string_view assertion, const dyn::Format& format,
                       const std::vector<dyn::Value>& args) override;

  // Records one failure whose text is the arguments' default forms joined by one blank, followed
  // by a newline, decorated with the position of the Error call.
  void Error(dyn::SourceLocation where = dyn::SourceLocation::current());
  template <class... A>
  void Error(Located first, const A&... rest) {
    errorAt(first.where, std::vector<dyn::Value>{first.value, dyn::Value::Borrow(rest)...});
  }

  // Marks the check failed without recording any text.
  void Fail();
  // Marks the check failed and ends it (see above). A misuse it reports is decorated with `where`.
  // It hides the interface's FailNow() on purpose: a call on a T records its caller's position.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
  void FailNow(dyn::SourceLocation where = dyn::SourceLocation::current()) {
    FailNowFrom(where.file_name(), where.line());
  }
#pragma GCC diagnostic pop
  // FailNow called at `file`:`line`: what require functions call, with their caller's position.
  void FailNowFrom(const char* file, unsigned line) override;

  // Registers `f` to run when the check has ended (see above).
  void Cleanup(std::function<void()> f, dyn::SourceLocation where = dyn::SourceLocation::current());

  // Records the arguments' default forms joined by one blank, as Error does, without failing.
  void Log(dyn::SourceLocation where = dyn::SourceLocation::current());
  template <class... A>
  void Log(Located first, const A&... rest) {
    logAt(first.where, std::vector<dyn::Value>{first.value, dyn::Value::Borrow(rest)...});
  }
  // Formats as Errorf does and records the text without failing.
  void Logf(const dyn::Format& format, std::span<const dyn::Value> args);
  template <class... A>
  void Logf(const dyn::Format& format, A&&... args) {
    const std::array<dyn::Value, sizeof...(A)> values{dyn::Value::Borrow(args)...};
    Logf(format, std::span<const dyn::Value>(values));
  }

  // Marks the check skipped and ends it (see above).
  void SkipNow(dyn::SourceLocation where = dyn::SourceLocation::current());
  // Log(args...), then SkipNow.
  void Skip(dyn::SourceLocation where = dyn::SourceLocation::current()) { SkipNow(where); }
  template <class... A>
  void Skip(Located first, const A&... rest) {
    logAt(first.where, std::vector<dyn::Value>{first.value, dyn::Value::Borrow(rest)...});
    SkipNow(first.where);
  }
  // Logf(format, args...), then SkipNow.
  template <class... A>
  void Skipf(const dyn::Format& format, A&&... args) {
    Logf(format, std::forward<A>(args)...);
    SkipNow(format.where);
  }

  // Runs f as the subtest `name` (see above); whether it passed.
  bool Run(std::string_view name, const std::function<void(T&)>& f);

  bool Failed() const;
  // Whether SkipNow was called (the check may also have failed: Failed() decides its result).
  bool Skipped() const;
  // The decorated reports and logs recorded so far, in the order they arrived.
  std::string Output() const;
  // The check's name ("<parent>/<name>" for a subtest); empty for a detached handle.
  const std::string& Name() const { return name_; }

 private:
  // The subtest `element` of `parent`.
  T(T& parent, std::string element);

  void errorAt(const dyn::SourceLocation& where, const std::vector<dyn::Value>& args);
  void logAt(const dyn::SourceLocation& where, const std::vector<dyn::Value>& args);
  // Errorf's report; `assertion`, when not null, names the assertion whose report it is.
  void errorf(const dyn::Format& format, std::span<const dyn::Value> args,
              const std::string_view* assertion);
  std::string format(const dyn::Format& format, std::span<const dyn::Value> args) const;
  // `text` decorated with the position and appended to the output; `fails` marks the check failed.
  // `assertion`, when not null and `fails`, names the assertion whose report it is.
  void record(const dyn::SourceLocation& where, std::string text, bool fails = true,
              const std::string_view* assertion = nullptr);
  // `text` decorated with `file`:`line` ("" and 0 where unknown).
  void record(const char* file, unsigned line, std::string text, bool fails = true,
              const std::string_view* assertion = nullptr);
  // The stop of FailNow or SkipNow called at `file`:`line`; `what` names it in a misuse report.
  void stopFrom(const char* file, unsigned line, bool skip);

  friend class detail::CheckLife;
  friend class detail::Subtests;
  // The lock and what it guards, the cleanups and the check's thread among it (check_life.h):
  // kept out of this header, which every check's file includes, with <mutex> and <thread>.
  struct State;

  const std::string name_;
  State* const state_;  // owned
};

}  // namespace harness
