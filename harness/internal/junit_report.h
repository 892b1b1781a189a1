// -test.junit FILE, and the file XML_OUTPUT_FILE names: a JUnit XML report of the run, written as
// the run goes and once more when it ends, also when a panic, the time-out or a signal ends it.
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <testsuites name="prog" tests="4" failures="1" errors="1" skipped="1" time="0.004">
//     <testsuite name="prog" tests="4" failures="1" errors="1" skipped="1" time="0.004"
//                timestamp="2024-05-01T12:34:56">
//       <testcase name="TestA" classname="prog" time="0.001"/>
//       <testcase name="TestB" classname="prog" time="0.001">
//         <failure message="Not equal: 1 (expected)" type="Equal">Error Trace:	file.cpp:12
//   Error:		Not equal: 1 (expected)
//   		        != 2 (actual)
//   	file.cpp:14: out of stock
//   </failure>
//       </testcase>
//       <testcase name="TestC" classname="prog" time="0.002">
//         <error message="panic: boom" type="panic">(output, then the panic report)</error>
//       </testcase>
//       <testcase name="TestD" classname="prog" time="0">
//         <skipped message="not run: the run ended before it"/>
//       </testcase>
//     </testsuite>
//   </testsuites>
//
// One suite, named after the program (its path's last element), which is also every case's class
// name; one test case per entry run, in run order (each pass of -test.count adds its own), and one
// per subtest ("TestA/hex"), in the order they ended, before their entry's. A check or subtest
// that skipped (and did not fail) is skipped, with message "skipped" and its output (the reason)
// as text. A failure holds the entry's reports in file form (internal/file_form.h): an
// assertion's from its first label, without what only a terminal needs, the others as the text
// lines show them. Its message and type come from the first report (FailureSummary there): the
// first line of the failure after "Error:" and the assertion's name, or the report's first line
// and "failure"; "failed" and "failure" for an entry that failed without a report. A panic, the
// time-out or a signal is an error (type "panic", "timeout" or "signal"; for a signal the message
// names it, as in
// "signal: SIGSEGV (segmentation fault)") holding the reports and the report that goes to
// standard error; the entries of its pass that never started are skipped (later passes of
// -test.count go unlisted). Times are seconds.
//
// A report that reached a check's handle after the check had ended fails the check's test case:
// a failure element of its own (after the one the check's run gave it, if any) holds the late
// reports, and the suite's counts count the case as failed once.
//
//       <testcase name="TestE" classname="prog" time="0.001">
//         <failure message="reported after the check had ended" type="late">	file.cpp:40: late
//   </failure>
//       </testcase>
//
// The files are opened, and emptied, when the run starts, so a path that cannot be written ends
// the run before any check runs; they are opened on descriptors above standard error, even with it
// or standard output closed, and closed on exec. A regular file is a well-formed report at every
// moment from then on: an empty one at first, then after each entry's end the report so far, its
// header padded with blanks inside the last start tag to leave room for the counts, and at the
// end the report without them. When a signal ends the process (report.h), the signal handler
// completes it with the entry that ran and the entries never run. A file that is not regular (a
// pipe, a device) gets the report once, at the end or from the signal handler.
//
// The files stay open: late reports that come in when the process ends, after the run has ended,
// have the report written again in place of the first.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "harness/internal/report.h"

namespace harness::detail {

// `text` as XML 1.0 character data, or as an attribute value (without the quotes). &, <, > (and
// in attributes ") are escaped; a carriage return, and in attributes a tab or a newline too, is
// written as a character reference so a parser keeps it. What XML 1.0 cannot hold at all, the
// control characters other than tab, newline and carriage return, U+FFFE and U+FFFF, and bytes
// that are not valid UTF-8, is written as the visible text \xNN, one per byte.
std::string XMLEscape(std::string_view text, bool attribute);

// Opens every file in `paths` for writing. When one cannot be opened, returns nullptr and sets
// `complaint`: "testing: cannot write the JUnit report to <path>: <reason>".
std::unique_ptr<Report> OpenJUnitReport(const std::vector<std::string>& paths,
                                        const std::string& suite, std::string& complaint);

}  // namespace harness::detail
