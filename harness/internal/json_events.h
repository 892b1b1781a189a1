// -test.json: the run as a stream of JSON objects on standard output, one per line, each written
// and flushed as it happens. Nothing else goes to standard output in this mode.
//
//   {"Time":"2024-05-01T12:34:56.123456Z","Action":"run","Test":"TestA"}
//   {"Time":"...","Action":"output","Test":"TestA","Output":"=== RUN   TestA\n"}
//   {"Time":"...","Action":"output","Test":"TestA","Output":"--- FAIL: TestA (0.00s)\n"}
//   {"Time":"...","Action":"output","Test":"TestA","Output":"\tfile.cpp:12: not equal\n"}
//   {"Time":"...","Action":"fail","Test":"TestA","Elapsed":0.001}
//   {"Time":"...","Action":"output","Output":"FAIL\n"}
//   {"Time":"...","Action":"fail","Elapsed":0.002}
//
// A subtest (T::Run) has its own "run" event and output events when it starts, and its result
// line and reports, indented by four blanks per level as the text lines nest them, then its
// "pass", "fail" or "skip", when it ends, before its parent's; a skipped check ends with "skip".
// Joining the outputs of a run with subtests gives the lines of a verbose run in the order the
// subtests ended, rather than nested after their parent's result line.
//
// "Time" is UTC in RFC 3339 form, "Elapsed" seconds. The output events carry the lines of a
// verbose run one by one (-test.v makes no difference here), so joining their texts gives that
// run's standard output, but for the assertions' reports, which come in file form
// (internal/file_form.h): from their first label, "Error Trace:", without carriage returns. A line
// of the run's own (a benchmark's result, the shuffle seed), the verdict and the run's final "pass"
// or "fail" carry no "Test". When a panic or the time-out ends the run, the entry's output also
// carries the report that goes to standard error, the entry fails, and the run ends with "fail" and
// no verdict line. A signal that ends the process while an entry runs ends it the same way, its
// report being the signal's (report.h).
//
// A report that reaches a check's handle after the check has ended comes as that check's output
// events ("--- LATE: ..." and the report, wherever the run hands it over: while a later check
// runs, before the verdict) and one more "fail" for the check, with its elapsed time. One that
// comes in when the process ends, after the run's final event, is followed by the verdict and the
// run's "fail" again (no verdict when the process ends with a status of its own or a panic).
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "harness/internal/report.h"

namespace harness::detail {

// `text` as a JSON string, quotes included, well-formed whatever the bytes: quote, backslash and
// control characters are escaped, and each byte that is not part of valid UTF-8 becomes \ufffd.
std::string JSONQuote(std::string_view text);

// The events go to `out`, stdout for a run.
std::unique_ptr<Report> NewJSONEvents(std::FILE* out = stdout);

}  // namespace harness::detail
