#include "harness/internal/file_form.h"

#include "text/utf8.h"

namespace harness::detail {

namespace {

// What T writes after every line break of a report, and what Fail's layout opens a line with.
constexpr std::string_view kBreak = "\t\t";
constexpr char kCarriageReturn = '\r';

// `line` without the part that only a terminal needs: on the first line the position and the
// blanks up to the second carriage return, on a later one the break and the carriage return.
// Returns false for the line that closes the report, which has nothing else.
bool withoutOverwrite(std::string_view& line, bool first) {
  if (first) {
    size_t opening = line.find(kCarriageReturn);
    size_t closing =
        opening == std::string_view::npos ? opening : line.find(kCarriageReturn, opening + 1);
    if (closing != std::string_view::npos) line.remove_prefix(closing + 1);
    return true;
  }
  if (line.starts_with(kBreak) && line.substr(kBreak.size()).starts_with(kCarriageReturn)) {
    line.remove_prefix(kBreak.size() + 1);
    return !(line.empty() || line == "\n");
  }
  return true;
}

void appendAssertionReport(Sink& out, std::string_view report) {
  for (bool first = true; !report.empty(); first = false) {
    size_t end = report.find('\n');
    end = end == std::string_view::npos ? report.size() : end + 1;
    std::string_view line = report.substr(0, end);
    report.remove_prefix(end);
    if (!withoutOverwrite(line, first)) continue;
    if (line.starts_with('\t')) line.remove_prefix(1);
    for (size_t cr; (cr = line.find(kCarriageReturn)) != std::string_view::npos;) {
      out.Append(line.substr(0, cr));
      line.remove_prefix(cr + 1);
    }
    out.Append(line);
  }
}

bool inside(const AssertionSpan& span, size_t from, std::string_view reports) {
  return from <= span.begin && span.begin <= span.end && span.end <= reports.size();
}

// The first line of `text`, without its line break and with the blanks around it trimmed, cut at
// kSummaryRunes characters.
std::string firstLine(std::string_view text) {
  text = text.substr(0, text.find('\n'));
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return "";
  text = text.substr(start, text.find_last_not_of(" \t\r") + 1 - start);
  size_t cut = 0;
  for (size_t runes = 0; cut < text.size() && runes < kSummaryRunes; runes++)
    cut += static_cast<size_t>(text::DecodeRune(text.substr(cut)).size);
  return std::string(text.substr(0, cut));
}

}  // namespace

void AppendFileForm(Sink& out, std::string_view reports,
                    std::span<const AssertionSpan> assertions) {
  size_t done = 0;
  for (const AssertionSpan& span : assertions) {
    if (!inside(span, done, reports)) continue;
    out.Append(reports.substr(done, span.begin - done));
    appendAssertionReport(out, reports.substr(span.begin, span.end - span.begin));
    done = span.end;
  }
  out.Append(reports.substr(done));
}

std::string FileForm(std::string_view reports, std::span<const AssertionSpan> assertions) {
  std::string out;
  out.reserve(reports.size());
  StringSink sink(out);
  AppendFileForm(sink, reports, assertions);
  return out;
}

FailureSummary SummaryOf(std::string_view reports, std::span<const AssertionSpan> assertions) {
  FailureSummary summary{"", "failure"};
  if (!assertions.empty() && assertions[0].begin == 0 && inside(assertions[0], 0, reports)) {
    const AssertionSpan& first = assertions[0];
    if (!first.assertion.empty()) summary.type = first.assertion;
    const std::string report = "\n" + FileForm(reports.substr(0, first.end), assertions.first(1));
    constexpr std::string_view kLabel = "\nError:";
    if (size_t label = report.find(kLabel); label != std::string::npos)
      summary.message = firstLine(std::string_view(report).substr(label + kLabel.size()));
  } else {
    summary.message = firstLine(reports);
  }
  if (summary.message.empty()) summary.message = "failed";
  return summary;
}

}  // namespace harness::detail
