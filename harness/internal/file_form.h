// The reports of a check as the report files hold them (the JUnit report, the JSON events), where
// the lines on standard output hold them as a terminal needs them.
//
// An assertion's report reaches the handle laid out for a terminal (assert/testing_t.h): after the
// position T writes before every report, carriage returns and blanks overwrite that position, and
// a carriage return opens every later line that starts a label, a further frame of the trace, and
// the empty line that closes the report. In its file form all of that is gone, and so is the one
// tab every line of it shows on a terminal, so that its text starts at its first label:
//
//   Error Trace:    shelf_test.cpp:12
//   Error:          Not equal: 1 (expected)
//                           != 2 (actual)
//   Messages:       restocked
//
// (tabs shown at stops of eight columns). Any other carriage return in it is dropped too. A
// report that is not an assertion's (Errorf, Error, the harness's notes) keeps its form.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "harness/internal/signal_safe.h"

namespace harness::detail {

// One assertion's report within a text of decorated reports: its bytes [begin, end).
struct AssertionSpan {
  size_t begin = 0;
  size_t end = 0;
  std::string assertion;  // the assertion's name, "Equal"; "" where unknown
};

// Appends `reports` in file form, the spans in `assertions` (in order, not overlapping) being the
// assertions' reports among them. A span that does not lie inside `reports` is left out: the text
// was copied before that report came. Async-signal-safe: it appends pieces of `reports`.
void AppendFileForm(Sink& out, std::string_view reports, std::span<const AssertionSpan> assertions);
std::string FileForm(std::string_view reports, std::span<const AssertionSpan> assertions);

// What a JUnit failure's attributes say of a check's reports: after the first report's kind, the
// assertion's name or "failure" for another report, and its first line, which for an assertion's
// report is the first line of the failure after "Error:", for another one its first line without
// the leading tab, both cut at kSummaryRunes characters; "failed" when there is no such line.
struct FailureSummary {
  std::string message;
  std::string type;
};
constexpr size_t kSummaryRunes = 200;
FailureSummary SummaryOf(std::string_view reports, std::span<const AssertionSpan> assertions);

}  // namespace harness::detail
