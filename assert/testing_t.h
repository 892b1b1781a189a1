// TestingT: the reporting handle every assertion reports its failure to.
#pragma once

#include <string_view>
#include <vector>

#include "dyn/format.h"
#include "dyn/value.h"

namespace assert {

// One operation: record one failure of the running check, formatted printf-style from `format`
// and `args`. The harness's per-check handle implements it; so can any test framework's adapter.
class TestingT {
 public:
  virtual void Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) = 0;

 protected:
  ~TestingT() = default;
};

// What a handle may implement besides TestingT to learn which reports are an assertion's. A
// failing assertion hands its report to a handle that offers it through AssertionFailed, and to
// every other handle through Errorf, with the same format and arguments either way; the handle
// records the failure exactly as Errorf would.
//
// `assertion` names the assertion that failed ("Equal", "NoError"; "" when the call stack does
// not tell). The report is laid out for a terminal behind the position a handle writes before a
// report: its first line opens with a carriage return, blanks and another carriage return, which
// overwrite that position, and every later line that starts a label ("Error:", "Messages:") or a
// further frame of the trace, and the empty line that closes the report, open with a carriage
// return. A handle that writes the report where a terminal does not show it can drop all of that
// and start the text at its first label, "Error Trace:".
class AssertionReporter {
 public:
  virtual void AssertionFailed(std::string_view assertion, const dyn::Format& format,
                               const std::vector<dyn::Value>& args) = 0;

 protected:
  ~AssertionReporter() = default;
};

}  // namespace assert
