/*
 * Writes the progress of a run to standard output as JSON objects, one per line. The run's calls
 * arrive at a Report, which turns each into text, cuts that text into output events and adds an
 * event for the start or result. Everything ends in one writer, which stamps the time and quotes
 * names and output through JSONQuote. The elapsed time of a check is stored when it ends, because
 * a late report fails the check again and repeats that time.
 */
#include "harness/json_events.h"

#include <cstdio>
#include <map>
#include <optional>
#include <utility>

#include "text/utf8.h"

namespace harness::detail {

namespace {

void appendEscapedByte(std::string& out, unsigned char c) {
  static constexpr std::pair<char, const char*> kShort[] = {
      {'"', "\\\""}, {'\\', "\\\\"}, {'\b', "\\b"}, {'\f', "\\f"},
      {'\n', "\\n"}, {'\r', "\\r"},  {'\t', "\\t"}};
  for (auto [plain, escaped] : kShort)
    if (c == static_cast<unsigned char>(plain)) {
      out += escaped;
      return;
    }
  if (c < 0x20) {
    char code[8];
    std::snprintf(code, sizeof code, "\\u%04x", c);
    out += code;
  } else {
    out += static_cast<char>(c);
  }
}

class JSONEvents final : public Report {
 public:
  void CheckStarted(const std::string& name) override {
    event("run", &name, std::nullopt, std::nullopt);
    output(&name, "=== RUN   " + name + "\n");
  }

  void CheckEnded(const CheckEnd& end) override {
    // As in the text lines, a check that timed out has no result line: it never ended.
    std::string text;
    // A panic gives the result line followed by its report, a time-out the report alone.
    if (!end.abnormal || end.abnormal->kind != AbnormalEnd::Kind::kTimeout)
      text = ResultLine(end.failed ? "FAIL" : "PASS", end.name, end.seconds, end.output);
    if (end.abnormal) text += end.abnormal->report;
    output(&end.name, text);
    event(end.failed ? "fail" : "pass", &end.name, end.seconds, std::nullopt);
    seconds_[end.handle] = end.seconds;
  }

  void Line(const std::string& line) override { output(nullptr, line); }

  // The check's outputs go on, and it fails, with the time it took.
  void Late(const LateReports& late) override {
    output(&late.check, LateText(late));
    auto seconds = seconds_.find(late.handle);
    // A handle with no stored time is reported with 0 seconds.
    event("fail", &late.check, seconds == seconds_.end() ? 0 : seconds->second, std::nullopt);
  }

  std::string RunEnded(const RunEnd& end) override {
    // An aborted run gets no verdict text, but its closing event is still written.
    if (!end.aborted) output(nullptr, end.passed ? "PASS\n" : "FAIL\n");
    event(end.passed ? "pass" : "fail", nullptr, end.seconds, std::nullopt);
    return "";
  }

 private:
  // One output event per line of `text`; a last line without a newline is an event of its own.
  void output(const std::string* test, std::string_view text) {
    // "a\nb" gives two events, "a\n" and "b"; empty text gives none, so callers need not check for
    // it.
    while (!text.empty()) {
      size_t end = text.find('\n');
      end = end == std::string_view::npos ? text.size() : end + 1;
      event("output", test, std::nullopt, text.substr(0, end));
      text.remove_prefix(end);
    }
  }

  // A null test or an empty optional leaves its member out of the object, so events without a Test
  // belong to the run as a whole.
  void event(const char* action, const std::string* test, std::optional<double> elapsed,
             std::optional<std::string_view> text) {
    std::string line = "{\"Time\":\"" + UTCNow(true) + "\",\"Action\":\"" + action + "\"";
    if (test) line += ",\"Test\":" + JSONQuote(*test);
    if (elapsed) {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.3f", *elapsed);
      line += ",\"Elapsed\":";
      line += seconds;
    }
    if (text) line += ",\"Output\":" + JSONQuote(*text);
    line += "}\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Flushed after each event, so a reader follows the run live and a sudden end of the process
    // loses no finished event.
    std::fflush(stdout);
  }

  std::map<const T*, double> seconds_;  // of every check that ended, by its handle
};

}  // namespace

// Keeps valid UTF-8 as it is and replaces what does not decode, so the result is valid JSON text
// for any input bytes.
std::string JSONQuote(std::string_view text) {
  std::string out = "\"";
  out.reserve(text.size() + 2);
  while (!text.empty()) {
    auto c = static_cast<unsigned char>(text[0]);
    if (c < 0x80) {
      appendEscapedByte(out, c);
      text.remove_prefix(1);
      continue;
    }
    text::DecodedRune r = text::DecodeRune(text);
    // The size tells a bad byte from a genuine U+FFFD in the text, which takes three bytes and is
    // copied unchanged.
    if (r.rune == text::RuneError && r.size == 1)
      out += "\\ufffd";
    else
      out.append(text.substr(0, static_cast<size_t>(r.size)));
    text.remove_prefix(static_cast<size_t>(r.size));
  }
  out += '"';
  return out;
}

std::unique_ptr<Report> NewJSONEvents() { return std::make_unique<JSONEvents>(); }

}  // namespace harness::detail
