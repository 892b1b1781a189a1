// The reports of a run (run.cpp): the lines on standard output, the JSON events that replace them,
// the JUnit file. The run tells every report the same things in the same order, all from the
// harness's thread: each entry's start and end, lines of the run's own, the reports that reached
// an entry's handle after it had ended, and the end of the run. A report writes where it writes
// as it goes; one that writes a file at the end says so when the file could not be written.
//
// Late reports that come in when the process ends, after the run has ended (internal/run_state.h),
// are handed over from the thread that ends the process: Late, then RunEnded once more, which
// replaces what the first said.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "harness/check_thread.h"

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
};

// Reports that reached one entry's handle, one after the other, after the entry had ended. The
// entry's CheckEnded came first.
struct LateReports {
  std::string check;
  const T* handle = nullptr;
  std::string text;  // the decorated reports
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
};

// The lines harness.h describes, on standard output, flushed after every entry.
std::unique_ptr<Report> NewTextReport(bool verbose);

// Late reports as the lines show them: "--- LATE: <name>: reported after the check had ended\n"
// and the reports.
std::string LateText(const LateReports& late);

// The current time in UTC: "2024-05-01T12:34:56" (JUnit's timestamp form), and with `precise`
// the RFC 3339 form with microseconds "2024-05-01T12:34:56.123456Z".
std::string UTCNow(bool precise);

}  // namespace harness::detail
