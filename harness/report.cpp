/*
 * Writes a run's progress as plain text to standard output, and supplies the text for late reports
 * and the UTC time stamps. Result lines go out as entries end, and the run's PASS or FAIL follows
 * them. The verbose flag is the sole state kept between calls, so a second RunEnded after late
 * reports can simply print a further verdict.
 */
#include "harness/report.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace harness::detail {

namespace {

void write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

class TextReport final : public Report {
 public:
  explicit TextReport(bool verbose) : verbose_(verbose) {}

  void CheckStarted(const std::string& name) override {
    if (!verbose_) return;
    write("=== RUN   " + name + "\n");
    std::fflush(stdout);
  }

  void CheckEnded(const CheckEnd& end) override {
    // A check that timed out has no result line: it never ended.
    bool timedOut = end.abnormal && end.abnormal->kind == AbnormalEnd::Kind::kTimeout;
    // Without verbose a passing check prints nothing and its output is dropped; a failure other
    // than a time-out prints either way.
    if (!timedOut && (end.failed || verbose_))
      write(ResultLine(end.failed ? "FAIL" : "PASS", end.name, end.seconds, end.output));
    std::fflush(stdout);
  }

  void Line(const std::string& line) override {
    write(line);
    std::fflush(stdout);
  }

  void Late(const LateReports& late) override { Line(LateText(late)); }

  std::string RunEnded(const RunEnd& end) override {
    if (!end.aborted) write(end.passed ? "PASS\n" : "FAIL\n");
    std::fflush(stdout);
    return "";
  }

 private:
  bool verbose_;
};

}  // namespace

std::unique_ptr<Report> NewTextReport(bool verbose) {
  return std::make_unique<TextReport>(verbose);
}

std::string LateText(const LateReports& late) {
  return "--- LATE: " + late.check + ": reported after the check had ended\n" + late.text;
}

std::string UTCNow(bool precise) {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  if (precise) {
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()) %
                  std::chrono::seconds(1);
    // The fraction starts at text + n, over the null strftime wrote. The modulo above keeps just
    // the part below a second, so 42 microseconds past it gives ".000042Z".
    std::snprintf(text + n, sizeof text - n, ".%06lldZ", static_cast<long long>(micros.count()));
  }
  return text;
}

}  // namespace harness::detail
