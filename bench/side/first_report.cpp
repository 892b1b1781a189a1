// The cost of the first failure report of a process (its first stack walk and debug-info lookup
// included) and of a later one: each a failing Equal inside a check function, reported to a
// detached harness handle, which formats, decorates and records it as a running check's handle
// does. Prints one JSON object: {"first_us": ..., "later_us": ...}
#include <chrono>
#include <cstdio>

#include "assert/assert.h"
#include "harness/harness.h"

namespace {

double reportMicros(harness::T& t, int expected, int actual) {
  auto start = std::chrono::steady_clock::now();
  assert::Equal(t, expected, actual);
  auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(end - start).count();
}

// Apart, so that callgrind can count each (--toggle-collect=*FirstReport* or *LaterReport*).
[[gnu::noinline]] double FirstReport(harness::T& t) { return reportMicros(t, 1, 2); }
[[gnu::noinline]] double LaterReport(harness::T& t) { return reportMicros(t, 3, 4); }

[[gnu::noinline]] void TestReports(harness::T& t) {
  double first = FirstReport(t);
  double later = LaterReport(t);
  std::printf("{\"first_us\": %.1f, \"later_us\": %.1f}\n", first, later);
}

}  // namespace

int main() {
  harness::T t;
  TestReports(t);
  return t.Failed() ? 0 : 1;
}
