/*
 * Prints a run as plain text lines on standard output and supplies the wording and time helpers
 * for them. Ordinary events build a string, colour it if asked and write it through stdio,
 * flushing each time; a signal takes a separate path that puts the failure line together from
 * pieces and sends it to the descriptor.
 */
#include "harness/internal/report.h"

#include <unistd.h>

#include <cstdio>

#include "harness/internal/coloring.h"
#include "harness/internal/output.h"

namespace harness::detail {

namespace {

class TextReport final : public Report {
 public:
  TextReport(bool verbose, bool color) : verbose_(verbose), color_(color) {}

  void CheckStarted(const std::string& name) override {
    if (!verbose_) return;
    show("=== RUN   " + name + "\n");
    // Flushed before the check runs, so the line does not wait in stdio's buffer while Signaled
    // writes to the descriptor directly.
    std::fflush(stdout);
  }

  void CheckEnded(const CheckEnd& end) override {
    // A subtest's result shows nested in its parent's. A check that timed out has no result
    // line: it never ended.
    bool timedOut = end.abnormal && end.abnormal->kind == AbnormalEnd::Kind::kTimeout;
    // A top-level pass is printed only in verbose mode; failures and skips always are, the
    // time-out aside.
    if (end.depth == 0 && !timedOut && (end.failed || end.skipped || verbose_))
      show(ResultLine(ResultWord(end), end.name, end.seconds, end.shown));
    std::fflush(stdout);
  }

  void Line(const std::string& line) override {
    show(line);
    std::fflush(stdout);
  }

  void Late(const LateReports& late) override { Line(LateText(late)); }

  std::string RunEnded(const RunEnd& end) override {
    // An aborted run gets no verdict. Late reports can bring a second call, whose FAIL then
    // follows an earlier PASS.
    if (!end.aborted) show(end.passed ? "PASS\n" : "FAIL\n");
    std::fflush(stdout);
    return "";
  }

  // What CheckEnded prints for a failed entry.
  void Signaled(const SignalEnd& end) noexcept override {
    // With no check running there is no entry to report as failed.
    if (!end.check) return;
    FdSink out(STDOUT_FILENO);
    char digits[kSecondsTextSize];
    auto pieces = FailLine(*end.check, end.seconds, digits);
    // Only the lead is swapped for its coloured form, as Colored works on a whole string.
    if (color_) pieces[0] = kColoredFailLead;
    for (std::string_view piece : pieces) out.Append(piece);
    out.Append(end.output);
  }

 private:
  // Writes `text` on standard output, coloured when asked.
  void show(const std::string& text) const { write(stdout, color_ ? Colored(text) : text); }

  bool verbose_;
  bool color_;
};

}  // namespace

std::unique_ptr<Report> NewTextReport(bool verbose, bool color) {
  return std::make_unique<TextReport>(verbose, color);
}

// Failure outranks a skip: an entry with both set is a FAIL.
const char* ResultWord(const CheckEnd& end) {
  return end.failed ? "FAIL" : end.skipped ? "SKIP" : "PASS";
}

std::string LateText(const LateReports& late) {
  return "--- LATE: " + late.check + ": reported after the check had ended\n" + late.text;
}

// The pieces are views, not copies, so the caller must keep name and digits alive while using
// them.
std::array<std::string_view, 5> FailLine(std::string_view name, double seconds,
                                         char (&digits)[kSecondsTextSize]) {
  BufferSink text(digits);
  AppendSeconds(text, seconds, 2);
  return {"--- FAIL: ", name, " (", text.View(), "s)\n"};
}

std::string UTCNow(bool precise) {
  char text[kTimeTextSize];
  // The returned length sets the string's size, so the buffer needs no terminator.
  return std::string(text, FormatUTCNow(text, precise));
}

}  // namespace harness::detail
