// A reporting handle for the package's unit tests: keeps every report as formatted text, with the
// position of the Errorf call.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "assert/internal/package.h"
#include "assert/testing_t.h"
#include "dyn/format.h"
#include "dyn/source_location.h"

namespace asserttest {

class RecordingT final : public assert::TestingT {
 public:
  void Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) override {
    reports.push_back(dyn::Sprintf(format.text, args));
    where.push_back(format.where);
  }
  std::vector<std::string> reports;
  std::vector<dyn::SourceLocation> where;
};

// A part of a report: what follows `label` up to the next "\n\r"; "<none>" when it is missing.
inline std::string section(const std::string& report, std::string_view label) {
  size_t start = report.find(label);
  if (start == std::string::npos) return "<none>";
  start += label.size();
  return report.substr(start, report.find("\n\r", start) - start);
}
// The entries of a report's call-site trace, innermost first ("file.cpp:12").
inline std::vector<std::string> traceEntries(const std::string& report) {
  const std::string label = "\r\tError Trace:\t", between = "\n\r\t\t\t";
  const size_t start = report.find(label);
  if (start == std::string::npos) return {};
  const size_t end = report.find("\n\r\tError:", start);
  const std::string trace = report.substr(start + label.size(), end - start - label.size());
  std::vector<std::string> entries;
  for (size_t pos = 0; !trace.empty();) {
    const size_t next = trace.find(between, pos);
    entries.push_back(trace.substr(pos, next - pos));
    if (next == std::string::npos) break;
    pos = next + between.size();
  }
  return entries;
}
// The failure text of a report, as Fail indented it.
inline std::string failureText(const std::string& report) { return section(report, "\r\tError:"); }
// The caller's message of a report.
inline std::string messages(const std::string& report) {
  return section(report, "\r\tMessages:\t");
}
// `text` as Fail indents a failure text.
inline std::string indented(std::string_view text) { return assert::indentMessageLines(text, 2); }

// Whether the failure text `got` is `head` (not yet indented, up to a throw-site frame's function
// name: "...\n\r\tThrown at:\t" for the first frame, "...\n\r\t\t\t" for a later one) and that
// frame, at `site` ("file.cpp:12"), of whatever function name: a lambda is known by its full name
// where it has a frame of its own and as "operator()" where it is inlined.
inline ::testing::AssertionResult endsWithFrameAt(const std::string& got, std::string_view head,
                                                  const std::string& site) {
  const std::string start = indented(head), fileLine = "\n\t\r\t\t\t\t" + site;
  const size_t nameEnd = got.find('\n', start.size());
  if (got.starts_with(start) && nameEnd != std::string::npos && nameEnd > start.size() &&
      got.substr(nameEnd) == fileLine)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "failure text\n"
                                       << got << "\nwant\n"
                                       << start << "<function>" << fileLine;
}

// `text` with every "0x" and the hexadecimal digits after it replaced by "ADDR".
inline std::string withoutAddresses(std::string text) {
  for (size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 4)) {
    size_t end = at + 2;
    while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end]))) end++;
    text.replace(at, end - at, "ADDR");
  }
  return text;
}

// Whether `t` holds exactly one report, whose failure text is `text`.
inline ::testing::AssertionResult reportedText(const RecordingT& t, std::string_view text) {
  if (t.reports.size() != 1)
    return ::testing::AssertionFailure() << t.reports.size() << " reports, want 1";
  std::string got = failureText(t.reports[0]);
  std::string want = indented(text);
  if (got == want) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "failure text\n" << got << "\nwant\n" << want;
}

}  // namespace asserttest
