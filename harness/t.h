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
// After the check: the handle the harness gives a check lives until the process ends, so a thread
// the check left running may still report through it. Such a report (and Fail or FailNow then) is
// late: the harness prints it under the check's name, as "--- LATE: <name>: reported after the
// check had ended" and the decorated report, before the next result line or the verdict, and the
// run fails.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "assert/stopping_t.h"
#include "dyn/format.h"
#include "dyn/source_location.h"
#include "dyn/value.h"

namespace harness {

namespace detail {
class CheckLife;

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

class T final : public detail::FailNowThroughInterface {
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

  bool Failed() const;
  // The decorated reports recorded so far, in the order they arrived.
  std::string Output() const;
  // The check's name; empty for a detached handle.
  const std::string& Name() const { return name_; }

 private:
  void errorAt(const dyn::SourceLocation& where, const std::vector<dyn::Value>& args);
  void record(const dyn::SourceLocation& where, std::string text);
  // `text` decorated with `file`:`line` ("" and 0 where unknown).
  void record(const char* file, unsigned line, std::string text);

  friend class detail::CheckLife;
  // The lock and what it guards, the cleanups and the check's thread among it (check_life.h):
  // kept out of this header, which every check's file includes, with <mutex> and <thread>.
  struct State;

  const std::string name_;
  State* const state_;  // owned
};

}  // namespace harness
