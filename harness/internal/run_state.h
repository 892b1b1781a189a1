// What the process knows of a run beyond the current call: the handles of the checks, which
// check runs and who reports its abnormal end, the reports that came in after their check had
// ended, and the ends of the process that bypass the run (exit, terminate). For the run, the
// check runner and T.
//
// Handles are kept until the process ends: a check may leave a thread running that reports
// through its handle after the check has returned, and that thread holds the handle by reference.
// Such a report is late: it is kept, and the run prints it under its check's name before the next
// result line or the verdict (or whatever ends the process), and it fails the run.
//
// Once a check has started, the process's ends are watched:
//   - exit() while a check runs (from the check or a thread it started): handed to the check's
//     AbnormalEndHandler as an end of kind kExit, whose reports print the check's FAIL line, its
//     reports and the reason, then the late reports; an exit with status 0 also gets the verdict
//     "FAIL" and ends with status 1, since the run did not finish. Any other status is kept.
//   - exit() between or after checks: the late reports not yet printed; status 0 becomes 1 when
//     there are any.
//   - std::terminate (an exception escaping a thread a check started, or a noexcept function):
//     handed to the running check's handler as a panic, then the panic report on standard error
//     ("panic: <value>", the check's name and the stack at the panic point), status 2.
#pragma once

#include <string>

#include "harness/check_thread.h"
#include "harness/t.h"

namespace harness::detail {

// A fresh handle for the check `name`, alive until the process ends.
T& KeptHandle(std::string name);

// `t`'s check starts now on a thread of its own: the one the process's ends are reported for,
// to `onAbnormalEnd`, which must stay valid until CheckEnded or the process ends. Installs the
// exit and terminate hooks on first use.
void CheckStarted(T& t, const AbnormalEndHandler& onAbnormalEnd);
// `t`'s check has ended (returned, stopped, its cleanups run): what it reports from now on is late.
void CheckEnded(T& t);

// Ends the process for an abnormal end of t's check with status 2: marks t failed, hands the end to
// onAbnormalEnd and writes end.report on standard error. The hooks wait meanwhile.
[[noreturn]] void ExitAbnormally(T& t, double seconds, const AbnormalEnd& end,
                                 const AbnormalEndHandler& onAbnormalEnd);

// Keeps a report of `check` that came after the check had ended: `text` decorated as for output.
void AddLateReport(const std::string& check, std::string text);
// The late reports not handed out yet, as they print: for each check in turn "--- LATE: <name>:
// reported after the check had ended" and its decorated reports; "" when there are none.
std::string TakeLateReports();

}  // namespace harness::detail
