// The unit-check harness: runs a table of named checks one at a time, prints what they report and
// a verdict, and gives the exit status.
//
//   int main(int argc, char** argv) {
//     harness::SetArgs(argc, argv);
//     return harness::MainStart(matchString, {{"TestEqual", TestEqual}}, {}, {}).Run();
//   }
//
// main.h offers a ready main with a pattern matcher over RE2, and registry.h checks that
// register themselves, so that a file of checks needs neither a table nor a main.
//
// What a run prints. Standard output: with -test.v, "=== RUN   <name>" before each selected check
// and subtest, and "--- PASS: <name> (0.00s)" after a passing check; "--- FAIL: <name> (0.00s)"
// after a failing one and "--- SKIP: <name> (0.00s)" after a skipped one in any mode, followed
// by the check's decorated reports and logs (t.h), among which the results of its subtests are
// nested where they ended, each indented by four blanks per level (failed and skipped ones
// always, passing ones with -test.v); then the verdict "PASS" or "FAIL". Standard output is
// flushed after every check. With -test.summary (Options::summary), a run with failures ends
// with "<n> of <m> checks failed: <names>" on standard error, naming the failed checks or, where
// their subtests failed, those ("TestB/hex"), and a -test.run that selects no check or example
// says so there. With -test.sourcelines, a failure report shows the source statement of its
// call site under its trace (text/source_lines.h). Both are off unless the program turns them on
// (harness::Main does). With colour (-test.color, Options::color; never by default), the
// result words, the verdict and the diffs in reports are coloured (internal/coloring.h).
//
// Exit statuses. Run returns 0 when every selected check passed (also when none was selected) and
// 1 when one failed. It ends the process itself in these cases:
//   - option errors: the complaint and the usage text on standard error, status 2; -h or -help:
//     the usage text on standard error, status 0;
//   - a selection pattern the matcher rejects: "testing: invalid regexp for -test.run: <error>"
//     on standard error, status 1, before anything is printed on standard output;
//   - a panic escaping a check (any exception, or the check's thread exiting early): the check's
//     FAIL line and output, then on standard error "panic: <value>", a blank line, "check <name>:"
//     and the stack at the panic point (one "function\n\tfile:line" per frame: for a dyn::Panic
//     its own, for another exception the frames of its throw site where they are known,
//     ThrowSiteFrames in internal/throw_site.h); status 2, no verdict, no further check. With
//     -test.continueonpanic (Options::continueOnPanic, on by default in harness::Main), an
//     exception fails only its check: the same FAIL line, output and report on standard error,
//     then the next check runs; the run ends with its verdict and status 2. The check's thread
//     exiting early still ends the run at once;
//   - -test.timeout expiring: "panic: test timed out after <d>" and the running check's name on
//     standard error, status 2;
//   - an exception escaping a thread a check started (std::terminate): the FAIL line and output
//     of the running check first, then the panic report as above, naming the check that started
//     the thread, status 2; when that check had ended, the panic is also its late report
//     (ThreadPanicEnd, check_thread.h);
//   - exit() while a check runs: the check's FAIL line, its output and a line naming the exit
//     status; an exit with status 0 also prints the verdict "FAIL" and ends with status 1 (the run
//     did not finish), any other status is kept;
//   - bad input for the reports and the order (a -test.junit or XML_OUTPUT_FILE path that cannot
//     be written, malformed or out-of-range TEST_TOTAL_SHARDS/TEST_SHARD_INDEX, a
//     TEST_SHARD_STATUS_FILE that cannot be written): the complaint on standard error, status 2,
//     before any check runs.
// The reports hear of a panic, a time-out and an exit during a check as of any other end of a
// check (the JUnit report as an error of type "panic", "timeout" or "exit").
// A report that reaches a check's handle after the check has ended (from a thread it left running)
// is printed under "--- LATE: <name>: reported after the check had ended" before the next result
// line or the verdict, and fails the run (t.h); one that comes after the verdict is printed when
// the process exits, and an exit with status 0 then prints the verdict "FAIL" and ends with
// status 1. The JSON events and the JUnit report show it as the check's: output events and a
// "fail" for it, a failure of its test case.
// -test.list prints the matching check, example and benchmark names one per line, runs nothing
// and makes Run return 0; sharding, shuffling and the reports leave it alone.
//
// Reports for CI: -test.junit FILE and XML_OUTPUT_FILE write a JUnit XML file as the run goes
// (junit_report.h); -test.json replaces the lines on standard output with JSON events
// (json_events.h). A report file that cannot be written is complained about on standard error
// after the verdict, which stays as it is, and so does the exit status.
//
// A signal that would end the process (SIGSEGV, SIGABRT, SIGTERM, SIGPIPE, ...) ends the check
// that runs with its reports on standard output, in the JSON events and the JUnit file, then the
// process dies of the same signal (internal/run_state.h).
//
// Order: the selected checks and examples (in table order) are cut to this run's shard when
// TEST_TOTAL_SHARDS and TEST_SHARD_INDEX ask for it (shard.h); -test.shuffle then orders them by a
// seed, printed first as "-test.shuffle <seed>" so that a run can be repeated; every pass of
// -test.count and -test.cpu runs that same order.
//
// Examples run after the checks of each pass when -test.run selects them, like checks without a
// handle (their output is not compared with anything). Benchmarks run only when -test.bench
// selects them, once each, after the examples; each prints "<name>\t1\t<n> ns/op".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dyn/error.h"
#include "harness/color.h"
#include "harness/t.h"

namespace harness {

struct Check {
  std::string name;
  std::function<void(T&)> fn;
};
struct Benchmark {
  std::string name;
  std::function<void()> fn;
};
struct Example {
  std::string name;
  std::function<void()> fn;
};

// Whether the selection pattern `pat` selects the name `str`, or why `pat` is no pattern. The
// harness calls it from one thread at a time (subtests are selected on their check's thread).
using MatchString =
    std::function<std::pair<bool, dyn::Error>(std::string_view pat, std::string_view str)>;

class M {
 public:
  // Parses the command line (SetArgs), runs the selected entries, prints the verdict and returns
  // the exit status (see above).
  int Run();

  // Whether -test.continueonpanic is on when the command line does not say (off unless set);
  // -h shows the default. harness::Main (main.h) turns it on.
  M& SetContinueOnPanicDefault(bool on) {
    continueOnPanicDefault_ = on;
    return *this;
  }
  // The same for -test.sourcelines and -test.summary (both off unless set; harness::Main turns
  // them on).
  M& SetSourceLinesDefault(bool on) {
    sourceLinesDefault_ = on;
    return *this;
  }
  M& SetSummaryDefault(bool on) {
    summaryDefault_ = on;
    return *this;
  }

  // What -test.color is when the command line does not say (Never unless set); -h shows the
  // default. harness::Main sets Auto.
  M& SetColorDefault(Color when) {
    colorDefault_ = when;
    return *this;
  }

 private:
  friend M MainStart(MatchString matchString, std::vector<Check> tests,
                     std::vector<Benchmark> benchmarks, std::vector<Example> examples);
  M() = default;

  bool continueOnPanicDefault_ = false;
  bool sourceLinesDefault_ = false;
  bool summaryDefault_ = false;
  Color colorDefault_ = Color::Never;
  MatchString match_;
  std::vector<Check> tests_;
  std::vector<Benchmark> benchmarks_;
  std::vector<Example> examples_;
};

M MainStart(MatchString matchString, std::vector<Check> tests, std::vector<Benchmark> benchmarks,
            std::vector<Example> examples);

// Whether the run that is going on was given -test.short: a check with a slower and a quicker
// variant runs the quicker one. False outside a run. Any thread may call it.
bool Short();

// The command line Run parses, argv[0] first. Until it is called, Run reads the process's own
// command line from /proc/self/cmdline.
void SetArgs(int argc, char** argv);

}  // namespace harness
