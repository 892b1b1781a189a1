// Panics: abnormal exits that unwind through their callers carrying a panic value.
//
// A panic is a C++ exception. dyn::Panic throws PanicError, which carries the panic value and the
// stack at the panic point; any other exception escaping a function counts as a panic as well
// (AsPanicValue turns it into its value). Run-time errors (calling a nil function, an index out of
// range, a method called on the absent value) are panics whose value is a runtime.Error.
//
// Stops: an exception of a type derived from Stop ends running code on purpose rather than by
// fault (a harness ending a check that asked to stop). It is no panic: guards run for it as for a
// normal exit and cannot recover it, and code that recovers panics lets it pass.
//
// Deferred guards: code that must observe the panicking frames (rather than the unwound stack)
// arms a guard with RunWithGuard. dyn::Panic runs the armed guards of the current thread, innermost
// first, before it throws, the way deferred calls run before their frames are left; a guard that
// recovers stops the panic at its own frame.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "callstack/callstack.h"
#include "dyn/value.h"

namespace dyn {

// The exception of dyn::Panic. It prints its value ("%v") when it is made, at the panic point:
// the value may point into the frames the panic unwinds (a pointer to a local of the panicking
// function), so after unwinding only that text is safe to show. A value whose String or Error
// method itself panics while it is printed there gets the formatter's fault form; the panics
// raised inside that printing are made without printing their own values, so a method that panics
// with a value of its own type ends after one nested fault form instead of printing forever.
class PanicError : public std::exception {
 public:
  PanicError(Value value, callstack::Stack stack, const void* recoveredBy = nullptr);
  // The panic value. Print ValueText rather than this once the panic has left its frames.
  const Value& value() const { return value_; }
  // The value's %v form, as it was at the panic point.
  std::string_view ValueText() const { return std::string_view(text_).substr(kPrefix.size()); }
  // The stack at the panic point, innermost first; its code addresses are looked up in the debug
  // info only when asked for (most panics are recovered and never printed).
  std::vector<callstack::Frame> stack() const { return callstack::Resolve(stack_); }
  // "panic: " and ValueText.
  const char* what() const noexcept override { return text_.c_str(); }
  // The guard that recovered this panic while it ran inside Panic, if any.
  const void* recoveredBy() const { return recoveredBy_; }

 private:
  static constexpr std::string_view kPrefix = "panic: ";
  Value value_;
  callstack::Stack stack_;
  std::string text_;
  const void* recoveredBy_;
};

// The base of the stop exceptions. It is deliberately no std::exception, so that only a
// catch (...) meets it; such a handler should rethrow it.
class Stop {
 public:
  virtual ~Stop() = default;

 protected:
  Stop() = default;
  Stop(const Stop&) = default;
};

[[noreturn]] void Panic(const Value& value);
// A run-time error panic: the value is a runtime.Error whose Error() is "runtime error: " +
// message.
[[noreturn]] void RuntimePanic(const char* message);
Value RuntimeError(std::string message);

// The panic value of an exception in flight: a PanicError's value, a std::exception's what() as an
// error value, and the absent value for anything else. Call only inside a catch block.
Value AsPanicValue(std::exception_ptr e);
// The %v form of that value, for a PanicError as printed at its panic point (ValueText): what a
// report shows of a recovered panic.
std::string PanicValueText(std::exception_ptr e);

// What a guard sees: whether a panic is in flight, and the means to recover it.
class Recovery {
 public:
  // Ends a panic in flight and returns its value; returns the absent value when there is none.
  Value Recover();
  bool Panicking() const { return panicking_ && !recovered_; }

 private:
  friend struct GuardRunner;
  bool panicking_ = false;
  bool recovered_ = false;
  Value value_;
};

namespace detail {
// One entry of this thread's stack of armed guards; an entry without a guard is a recovery
// barrier.
struct GuardFrame {
  const std::function<void(Recovery&)>* guard;
  GuardFrame* outer;
  bool ran = false;
  bool recovered = false;
};
}  // namespace detail

// Code that recovers every panic itself with try/catch (didPanic, a harness's check runner) puts
// a barrier in the scope of its try block: a dyn::Panic inside then leaves the guards armed
// outside the barrier alone, since the panic ends at the barrier's catch.
class RecoveryBarrier {
 public:
  RecoveryBarrier();
  ~RecoveryBarrier();
  RecoveryBarrier(const RecoveryBarrier&) = delete;
  RecoveryBarrier& operator=(const RecoveryBarrier&) = delete;

 private:
  detail::GuardFrame frame_;
};

// Runs `body` with `guard` armed, like a function body with one deferred call: the guard runs
// exactly once, when body returns or panics. During a dyn::Panic the guard runs at the panic point,
// with the panicking frames still on the stack; for any other exception it runs after unwinding.
// When the guard recovers, RunWithGuard returns normally; otherwise the panic goes on. A Stop
// leaving body runs the guard as a normal exit would, after unwinding, and goes on.
void RunWithGuard(const std::function<void(Recovery&)>& guard, const std::function<void()>& body);

}  // namespace dyn
