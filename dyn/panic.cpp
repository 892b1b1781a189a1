#include "dyn/panic.h"

#include <string>

#include "dyn/error.h"
#include "dyn/format.h"
#include "dyn/register.h"

namespace dyn {

namespace {

// The platform's run-time error value.
struct runtimeError {
  std::string msg;
  std::string Error() const { return "runtime error: " + msg; }
};
DYN_STRUCT(runtimeError, "runtime", msg);

using detail::GuardFrame;
thread_local GuardFrame* innermostGuard = nullptr;

}  // namespace

struct GuardRunner {
  // Runs `frame`'s guard for a panic (or a normal exit when `panicking` is false); returns whether
  // the guard recovered.
  static bool run(GuardFrame& frame, bool panicking, const Value& value) {
    frame.ran = true;
    Recovery r;
    r.panicking_ = panicking;
    r.value_ = value;
    (*frame.guard)(r);
    frame.recovered = panicking && r.recovered_;
    return frame.recovered;
  }
};

namespace {

// Set while this thread prints a panic value for a PanicError: a String or Error method called by
// that printing may panic in turn, and its PanicError must not print (call the method) again.
thread_local bool printingPanicValue = false;

std::string panicValueText(const Value& v) {
  if (printingPanicValue) {
    // Caught by the formatter that called the method and shown in its fault form; this text is
    // seen only by a method that catches the panic itself.
    return "(" + (v.IsValid() ? v.Type()->String() : std::string("<nil>")) +
           " value raised while a panic value was printed)";
  }
  printingPanicValue = true;
  struct Reset {
    ~Reset() { printingPanicValue = false; }
  } reset;
  return Sprintf("%v", v);
}

}  // namespace

PanicError::PanicError(Value value, callstack::Stack stack, const void* recoveredBy)
    : value_(value.Owned()),
      stack_(std::move(stack)),
      text_(std::string(kPrefix) + panicValueText(value_)),
      recoveredBy_(recoveredBy) {}

[[noreturn]] void Panic(const Value& value) {
  Value owned = value.Owned();
  callstack::Stack stack = callstack::CaptureStack(1);
  // Run the armed guards at the panic point, innermost first, until one recovers. While a guard
  // runs it is no longer armed, so a panic inside it goes to the guards outside.
  for (GuardFrame* g = innermostGuard; g && g->guard; g = g->outer) {
    if (g->ran) continue;
    GuardFrame* saved = innermostGuard;
    innermostGuard = g->outer;
    bool recovered = GuardRunner::run(*g, true, owned);
    innermostGuard = saved;
    if (recovered) throw PanicError(owned, std::move(stack), g);
  }
  throw PanicError(owned, std::move(stack));
}

Value RuntimeError(std::string message) { return Value(runtimeError{std::move(message)}); }

[[noreturn]] void RuntimePanic(const char* message) { Panic(RuntimeError(message)); }

Value AsPanicValue(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const PanicError& p) {
    return p.value();
  } catch (const std::exception& x) {
    return NewError(x.what()).value();
  } catch (...) {
    return Value();
  }
}

std::string PanicValueText(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const PanicError& p) {
    return std::string(p.ValueText());
  } catch (const std::exception& x) {
    return x.what();
  } catch (...) {
    return "<nil>";
  }
}

RecoveryBarrier::RecoveryBarrier() : frame_{nullptr, innermostGuard} { innermostGuard = &frame_; }
RecoveryBarrier::~RecoveryBarrier() { innermostGuard = frame_.outer; }

Value Recovery::Recover() {
  if (!panicking_ || recovered_) return Value();
  recovered_ = true;
  return value_;
}

void RunWithGuard(const std::function<void(Recovery&)>& guard, const std::function<void()>& body) {
  GuardFrame frame{&guard, innermostGuard};
  innermostGuard = &frame;
  try {
    body();
  } catch (const Stop&) {
    innermostGuard = frame.outer;
    // Ran already when the stop came out of a panic's guard (or out of this one).
    if (!frame.ran) GuardRunner::run(frame, false, Value());
    throw;
  } catch (...) {
    innermostGuard = frame.outer;
    if (frame.ran) {
      if (frame.recovered) return;
      throw;
    }
    // Not a dyn::Panic (or one raised before this guard was armed): the stack has unwound already.
    if (GuardRunner::run(frame, true, AsPanicValue(std::current_exception()))) return;
    throw;
  }
  innermostGuard = frame.outer;
  GuardRunner::run(frame, false, Value());
}

}  // namespace dyn
