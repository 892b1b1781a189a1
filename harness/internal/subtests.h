// Subtests (T::Run, t.h): what the run tells a check's handle so that its subtests are selected
// and reported like checks, and how a check's result shows its subtests' results nested under it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "harness/t.h"

namespace harness::detail {

// The run's side of subtests, set on a check's handle before the check starts and handed on to
// its subtests. Its functions are called on the thread that calls Run, one call at a time per run.
class SubtestHost {
 public:
  // Whether the run selects the subtest whose name has the elements `path` (the check's own
  // name first). One that is not selected does not run.
  virtual bool Selects(const std::vector<std::string>& path) = 0;
  // A selected subtest starts on `sub`, and has ended (returned or stopped, its cleanups run).
  virtual void Started(T& sub) = 0;
  virtual void Ended(T& sub) = 0;

 protected:
  ~SubtestHost() = default;
};

class Subtests {
 public:
  // Sets what applies to `check` and the subtests it runs: the run's host (nullptr: every subtest
  // runs, none is reported) and whether failure reports show their source line (source_lines.h).
  static void Configure(T& check, SubtestHost* host, bool showSource);

  // The elements of t's name: its check's name, then one per level of subtests.
  static std::vector<std::string> Path(const T& t);
  // How deep t is: 0 for a check, 1 for its subtests, ...
  static int Depth(const T& t);
  // The seconds a subtest ran, once it has ended.
  static double Seconds(const T& sub);

  // t's output with the results of its subtests nested in it where they ended, each indented by
  // four blanks: "--- FAIL: <name> (<seconds>s)" (or SKIP, or PASS) and its own output so
  // nested. Every failed and skipped subtest is shown; a passed one only when `verbose`. A
  // subtest still running (the run ends abnormally in it: an exit) comes last, as failed.
  static std::string NestedOutput(const T& t, bool verbose);

  // The names of the failed among t and its subtests that have no failed subtest of their own
  // ("TestB/hex" rather than "TestB"), in the order they ended; none when t passed.
  static std::vector<std::string> FailedLeaves(const T& t);

 private:
  static std::vector<std::pair<const T*, size_t>> inEndOrder(const T& t);
};

// `text` with 4 * `levels` blanks before each of its lines.
std::string IndentLines(const std::string& text, int levels);

// The word of t's result line: "FAIL" when it failed, "SKIP" when it skipped, else "PASS".
const char* ResultWord(const T& t);

}  // namespace harness::detail
