// The reports of a run (run.cpp): the lines on standard output, the JSON events that replace them,
// the JUnit file. The run tells every report the same things in the same order, all from the
// harness's thread: each entry's start and end, lines of the run's own, the reports that reached
// an entry's handle after it had ended, and the end of the run. A report writes where it writes
// as it goes; one that writes a file at the end says so when the file could not be written.
//
// Late reports that come in when the process ends, after the run has ended (internal/run_state.h),
// are handed over from the thread that ends the process: Late, then RunEnded once more, which
// replaces what the first said.
//
// A signal that ends the process during the run (internal/signal_end.h) is handed over inside the
// signal handler, on whichever thread it came: Signaled, then the process dies of the signal.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "harness/harness.h"
#include "harness/internal/check_thread.h"
#include "harness/internal/file_form.h"
#include "harness/internal/signal_safe.h"

namespace harness::detail {

struct CheckEnd {
  std::string name;
  bool failed = false;
  double seconds = 0;
  std::string output;  // the entry's decorated reports
  // Set when this entry ended the run (a panic, the time-out, an exit), which ends right after,
  // or when a panic ended this entry only and the run goes on (Options::continueOnPanic).
  const AbnormalEnd* abnormal = nullptr;
  const T* handle = nullptr;  // the entry's handle, which its late reports name
  bool skipped = false;       // it called SkipNow (a failure still decides: `failed`)
  // 0 for an entry; a subtest's level (1 for an entry's own, ...). A subtest's CheckEnded comes
  // when it has ended, before its parent's.
  int depth = 0;
  // For the text lines: the output with the subtests' results nested in it
  // (Subtests::NestedOutput), and whatever `output` has beyond the reports.
  std::string shown;
  std::vector<AssertionSpan> assertions;  // the assertions' reports in `output`
};

// Reports that reached one entry's handle, one after the other, after the entry had ended. The
// entry's CheckEnded came first.
struct LateReports {
  std::string check;
  const T* handle = nullptr;
  std::string text;                       // the decorated reports
  std::vector<AssertionSpan> assertions;  // the assertions' reports in `text`
};

struct RunEnd {
  bool passed = false;
  double seconds = 0;
  // An entry ended the run abnormally: no verdict. `notRun` lists the entries of its pass that
  // never started, in the order they would have run, whenever an entry ended the run (an exit
  // with status 0 does, with the verdict).
  bool aborted = false;
  std::vector<std::string> notRun;
};

// A signal ending the process. When it came while an entry ran, the entry ends with it: it fails
// with the reason as an abnormal end would, and the entries of its pass after it never run.
struct SignalEnd {
  std::string_view reason;  // "signal: SIGSEGV (segmentation fault)"
  // The entry that was running, if any, and what it had reported.
  const std::string* check = nullptr;
  double seconds = 0;
  std::string_view output;
  std::span<const AssertionSpan> assertions;  // the assertions' reports in `output`
  // The report that goes to standard error, in pieces: the reason and the running entry.
  std::span<const std::string_view> report;
  std::span<const Check> notRun;
  double runSeconds = 0;
};

class Report {
 public:
  virtual ~Report() = default;
  virtual void CheckStarted(const std::string& name) = 0;
  virtual void CheckEnded(const CheckEnd& end) = 0;
  // A line of the run's own, ending in a newline: a benchmark's result, the shuffle seed.
  virtual void Line(const std::string& line) = 0;
  // Fails the entry after the fact (the run fails with it).
  virtual void Late(const LateReports& late) = 0;
  // Returns a complaint for standard error when the report could not be completed, else "".
  virtual std::string RunEnded(const RunEnd& end) = 0;
  // Inside a signal handler: async-signal-safe, so no allocation and no locks, only what
  // internal/signal_safe.h offers. Completes what the report writes for the entry that ran, if any,
  // and for the run, which ends without a verdict.
  virtual void Signaled(const SignalEnd& end) noexcept = 0;
};

// The lines harness.h describes, on standard output, flushed after every entry. A check's result
// line is printed when it failed or skipped, and for every check under -test.v; the results of
// its subtests come nested under it (CheckEnd::shown).
// With `color`, coloured (harness/internal/coloring.h).
std::unique_ptr<Report> NewTextReport(bool verbose, bool color);

// The word of the entry's result line: "FAIL", "SKIP" or "PASS".
const char* ResultWord(const CheckEnd& end);

// Late reports as the lines show them: "--- LATE: <name>: reported after the check had ended\n"
// and the reports.
std::string LateText(const LateReports& late);

// "--- FAIL: <name> (<seconds>s)\n", as ResultLine begins, in pieces, for a signal handler;
// `digits` holds the seconds' text.
constexpr size_t kSecondsTextSize = 24;
std::array<std::string_view, 5> FailLine(std::string_view name, double seconds,
                                         char (&digits)[kSecondsTextSize]);

// The current time in UTC: "2024-05-01T12:34:56" (JUnit's timestamp form), and with `precise`
// the RFC 3339 form with microseconds "2024-05-01T12:34:56.123456Z".
std::string UTCNow(bool precise);

}  // namespace harness::detail
