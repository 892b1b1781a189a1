// What the process knows of a run beyond the current call: the handles of the checks, which
// check runs and who reports its abnormal end, the reports that came in after their check had
// ended, and the ends of the process that bypass the run (exit, terminate). For the run, the
// check runner and T.
//
// Handles are kept until the process ends: a check may leave a thread running that reports
// through its handle after the check has returned, and that thread holds the handle by reference.
// Such a report is late: it is kept, and the run hands it to its reports (report.h) before the
// next result line or the verdict, and it fails the run. One that comes in after the verdict is
// handed to them when the process ends (exit, terminate): the reports fail the check and the run
// once more.
//
// Once a check has started, the process's ends are watched:
//   - exit() while a check runs (from the check or a thread it started): handed to the check's
//     AbnormalEndHandler as an end of kind kExit, whose reports print the check's FAIL line, its
//     reports and the reason, then the late reports; an exit with status 0 also gets the verdict
//     "FAIL" and ends with status 1, since the run did not finish. Any other status is kept.
//   - exit() between or after checks: the late reports not handed out yet, to the run's reports
//     once the run has ended (with the verdict "FAIL" again when the status is 0), else straight on
//     standard output; status 0 becomes 1 when there are any.
//   - std::terminate (an exception escaping a thread a check started, or a noexcept function):
//     handed to the running check's handler as a panic, then the panic report on standard error
//     ("panic: <value>", the name of the check that started the thread and the stack at the panic
//     point), status 2; a check that had ended gets the panic as a late report (ThreadPanicEnd,
//     check_thread.h). With no check running, the late reports as for exit(), without a verdict,
//     before the panic report.
//   - a signal that would end the process (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM,
//     SIGINT, SIGPIPE), once a run has set its reports (SetSignalReports) and where the signal's
//     disposition was the default then (an ignored signal and a handler of the program's or a
//     sanitizer's stay): the check that runs, if any, ends with it, its reports out before the
//     process dies. The run's reports get it (Report::Signaled), then standard error the report
//     "signal: SIGSEGV (segmentation fault)", a blank line, "running check:" and "\t<name>" (with
//     no check running, the first line only), and the process dies of the same signal.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "harness/internal/check_thread.h"
#include "harness/internal/report.h"
#include "harness/t.h"

namespace harness::detail {

// A fresh handle for the check `name`, alive until the process ends.
T& KeptHandle(std::string name);

// `t`'s check starts now on the entries' thread (check_thread.h): the one the process's ends are
// reported for, to `onAbnormalEnd`, which must stay valid until CheckEnded or the process ends.
// Installs the exit and terminate hooks on first use.
void CheckStarted(T& t, const AbnormalEndHandler& onAbnormalEnd);
// `t`'s check has ended (returned, stopped, its cleanups run): what it reports from now on is late.
void CheckEnded(T& t);

// Ends the process for an abnormal end of t's check with status 2: marks t failed, hands the end to
// onAbnormalEnd and writes end.report on standard error. The hooks wait meanwhile.
[[noreturn]] void ExitAbnormally(T& t, double seconds, const AbnormalEnd& end,
                                 const AbnormalEndHandler& onAbnormalEnd);

// Keeps a report that reached `t` after its check had ended: `text` decorated as for output;
// `assertion`, when not null, names the assertion whose report it is.
void AddLateReport(const T& t, std::string text, const std::string_view* assertion = nullptr);
// The late reports not handed out yet, in the order they came, those in a row to one handle
// joined; `keep`'s stay for a later call (its check has not reached the reports yet).
std::vector<LateReports> TakeLateReports(const T* keep = nullptr);

// Where the late reports go that come in when the process ends: `handOut` gets them, and whether
// the verdict is printed (an exit with status 0). The run sets it once it has ended, and it is
// kept until the process ends; nullptr (while a run goes on) prints them on standard output.
using LateReportsAtEnd = std::function<void(const std::vector<LateReports>& late, bool verdict)>;
void SetLateReportsAtEnd(LateReportsAtEnd handOut);

}  // namespace harness::detail
