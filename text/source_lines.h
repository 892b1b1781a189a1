// The source text of a failure's call site, shown in its report: under the call-site trace of a
// report of the assertion package, the statement that the trace's first entry points at.
//
//   	Error Trace:	parse_check.cpp:42
//   	Code:       	assert::Equal(t, Parse("0x1f"),
//   	            	              31);
//   	Error:      	Not equal: ...
//
// (with tabs between label and text, as the report's own lines have them). It lives with the
// other text functions, below every library that shows reports (the harness, which prints them,
// and the adapters into other frameworks): it reads the report's text and the source file,
// nothing of the package that made the report.
//
// The statement is the entry's line and the lines that continue it, up to the line that ends it,
// at most kMaxStatementLines: a line ends the statement when, outside comments and literals, every
// bracket opened since the first line is closed and its last character is ';', '}' or ')', or
// when it ends in the '{' of a block (an if, a loop). The lines lose the first line's
// indentation (as much of it as each has), and their line endings. A blank line names no
// statement.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace text {

inline constexpr int kMaxStatementLines = 5;

// The call site a report's trace starts with: the text after "Error Trace:" and a tab up to the
// end of its line, split at its last ':' ("parse_check.cpp", 42). Empty file and line 0 when the
// report holds no trace or its first entry is no "file:line".
struct TraceEntry {
  std::string file;
  int line = 0;
};
TraceEntry FirstTraceEntry(std::string_view report);

// The statement that starts on line `line` (counted from 1) of the text `source`; empty when
// `source` has fewer lines.
std::vector<std::string> StatementAt(std::string_view source, int line);

// `report` with the statement at its trace's first entry shown under the trace, read from the
// file at `path`, or at the entry's own file name when `path` is empty (relative to the working
// directory); `path` names the entry's file with its directories when the caller knows them (the
// trace shows only the file's last path element). The report as it is when it holds no trace,
// when the file cannot be read or has no such line. The report's lines may be led by a carriage
// return (as the package formats them) or not (as the adapters hand them on): the lines added
// follow the trace line's form, and a report whose trace is its last line, with no line break
// after it, gets none after the statement either.
std::string WithSourceLines(std::string_view report, std::string_view path = {});

}  // namespace text
