/*
 * Makes assertions fail at known places for the report tests: in a plain function, a lambda, a
 * template, another thread and behind a generated frame. Each function stores __LINE__ + 1 on the
 * line just above the call it describes, so those two statements must stay on adjacent lines. The
 * tests compare the stored values with the trace.
 */
#include "widgets/widgets_check.h"

#include <thread>

#include "assert/assertions.h"
#include "dyn/panic.h"

namespace widgets {

int TestWidgets(assert::TestingT& t) {
  int line = __LINE__ + 1;
  assert::Fail(t, "Widget count wrong\nwanted 3", "checking %s", "widgets");
  return line;
}

InnerLines TestWidgetsInLambda(assert::TestingT& t) {
  InnerLines lines{};
  auto check = [&] {
    lines.inner = __LINE__ + 1;
    assert::Fail(t, "inside a lambda");
  };
  lines.call = __LINE__ + 1;
  check();
  return lines;
}

[[gnu::noinline]] void failWithEqual(assert::TestingT& t, int& line) {
  line = __LINE__ + 1;
  assert::Equal(t, 1, 2);
  asm volatile("" ::: "memory");  // keeps this frame: the call above is no sibling call
}

void TestWidgetsLastStatement(assert::TestingT& t, int& inner, int& call) {
  call = __LINE__ + 1;
  failWithEqual(t, inner);
}

template <class X>
[[gnu::noinline]] dyn::Value failInTemplate(assert::TestingT& t, const X& x, int& line) {
  line = __LINE__ + 1;
  assert::Fail(t, "inside a template");
  // Building the result from x after Fail leaves work to do, so the call above is no tail call and
  // this frame stays in the trace.
  return dyn::Value(x);
}

InnerLines TestWidgetsInTemplate(assert::TestingT& t) {
  InnerLines lines{};
  lines.call = __LINE__ + 1;
  failInTemplate(t, 7, lines.inner);
  return lines;
}

namespace {
// Neither call is a tail call, so both frames stay on the stack.
[[gnu::noinline]] bool failOnThread(assert::TestingT& t, int& line) {
  line = __LINE__ + 1;
  return !assert::Fail(t, "on a thread of the check");
}
}  // namespace

InnerLines TestWidgetsOnThread(assert::TestingT& t) {
  InnerLines lines{};
  bool failed = false;
  std::thread thread([&] {
    lines.call = __LINE__ + 1;
    failed = failOnThread(t, lines.inner);
  });
  thread.join();
  // The thread writes failed and join orders that write before this read, so no lock is needed. If
  // Fail returned true, the zeroed lines make the caller's trace check fail.
  return failed ? lines : InnerLines{};
}

void generatedForwarder(const dyn::Value& target);  // generated_frame.cpp

GuardTrace TestTraceAcrossGeneratedFrame() {
  GuardTrace out{};
  out.checkLine = __LINE__ + 1;
  dyn::RunWithGuard(
      [&](dyn::Recovery& recovery) {
        recovery.Recover();
        out.guardLine = __LINE__ + 1;
        out.trace = assert::CallerInfo();
      },
      [] { generatedForwarder(dyn::Value()); });
  return out;
}

}  // namespace widgets
