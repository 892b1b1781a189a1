// A check executable for the tests of assert_discover_checks: a check, an example and a
// benchmark, each of which prints that it ran, so that a discovered test shows what it ran.
#include <cstdio>

#include "harness/main.h"

int main(int argc, char** argv) {
  harness::SetArgs(argc, argv);
  return harness::MainStart(harness::MatchRegexp,
                            {{"TestSum", [](harness::T&) { std::puts("ran TestSum"); }}},
                            {{"BenchmarkSum", [] { std::puts("ran BenchmarkSum"); }}},
                            {{"ExampleSum", [] { std::puts("ran ExampleSum"); }}})
      .Run();
}
