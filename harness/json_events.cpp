#include "harness/internal/json_events.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include "harness/internal/file_form.h"
#include "harness/internal/signal_safe.h"
#include "harness/internal/subtests.h"
#include "text/utf8.h"

namespace harness::detail {

namespace {

// The escaped form of an ASCII byte, or nullptr where it stands for itself.
const char* escapedByte(unsigned char c, char (&code)[8]) {
  static constexpr std::pair<char, const char*> kShort[] = {
      {'"', "\\\""}, {'\\', "\\\\"}, {'\b', "\\b"}, {'\f', "\\f"},
      {'\n', "\\n"}, {'\r', "\\r"},  {'\t', "\\t"}};
  for (auto [plain, escaped] : kShort)
    if (c == static_cast<unsigned char>(plain)) return escaped;
  if (c >= 0x20) return nullptr;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::memcpy(code, "\\u00", 4);
  code[4] = kDigits[c >> 4];
  code[5] = kDigits[c & 0xf];
  code[6] = '\0';
  return code;
}

// `text` inside a JSON string, without the quotes: what stands for itself goes in runs.
void appendJSONEscaped(Sink& out, std::string_view text) {
  size_t plain = 0;  // the start of the run not appended yet
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    char code[8];
    const char* escaped = nullptr;
    size_t size = 1;
    if (c < 0x80) {
      escaped = escapedByte(c, code);
    } else {
      text::DecodedRune r = text::DecodeRune(text.substr(i));
      if (r.rune == text::RuneError && r.size == 1) escaped = "\\ufffd";
      size = static_cast<size_t>(r.size);
    }
    if (escaped) {
      out.Append(text.substr(plain, i - plain));
      out.Append(escaped);
      plain = i + size;
    }
    i += size;
  }
  out.Append(text.substr(plain));
}

void appendEventStart(Sink& out, const char* action, const std::string_view* test) {
  char time[kTimeTextSize];
  out.Append("{\"Time\":\"");
  out.Append(std::string_view(time, FormatUTCNow(time, true)));
  out.Append("\",\"Action\":\"");
  out.Append(action);
  out.Append('"');
  if (test) {
    out.Append(",\"Test\":\"");
    appendJSONEscaped(out, *test);
    out.Append('"');
  }
}

// An event without output: "run", "pass", "fail", with the elapsed seconds when given.
void appendEvent(Sink& out, const char* action, const std::string_view* test,
                 std::optional<double> elapsed) {
  appendEventStart(out, action, test);
  if (elapsed) {
    out.Append(",\"Elapsed\":");
    AppendSeconds(out, *elapsed, 3);
  }
  out.Append("}\n");
}

// One output event per line of the text appended, which may come in pieces; End closes a last
// line without a newline as an event of its own. Pieces must not split a character.
class OutputEvents final : public Sink {
 public:
  OutputEvents(Sink& out, const std::string_view* test) : out_(out), test_(test) {}
  void End() {
    if (inLine_) out_.Append("\"}\n");
    inLine_ = false;
  }

 private:
  void put(std::string_view piece) override {
    while (!piece.empty()) {
      if (!inLine_) {
        appendEventStart(out_, "output", test_);
        out_.Append(",\"Output\":\"");
        inLine_ = true;
      }
      size_t end = piece.find('\n');
      end = end == std::string_view::npos ? piece.size() : end + 1;
      appendJSONEscaped(out_, piece.substr(0, end));
      if (piece[end - 1] == '\n') {
        out_.Append("\"}\n");
        inLine_ = false;
      }
      piece.remove_prefix(end);
    }
  }

  Sink& out_;
  const std::string_view* test_;
  bool inLine_ = false;
};

// The output events of one text.
void appendOutputEvents(Sink& out, const std::string_view* test, std::string_view text) {
  OutputEvents events(out, test);
  events.Append(text);
  events.End();
}

class JSONEvents final : public Report {
 public:
  explicit JSONEvents(std::FILE* out) : out_(out), fd_(fileno(out)) {}

  void CheckStarted(const std::string& name) override {
    std::string text;
    StringSink sink(text);
    std::string_view test = name;
    appendEvent(sink, "run", &test, std::nullopt);
    std::string run = "=== RUN   " + name + "\n";
    appendOutputEvents(sink, &test, run);
    write(text);
  }

  void CheckEnded(const CheckEnd& end) override {
    // As in the text lines, a check that timed out has no result line: it never ended.
    // A subtest's lines are indented as the text lines nest them.
    std::string text;
    if (!end.abnormal || end.abnormal->kind != AbnormalEnd::Kind::kTimeout)
      text = IndentLines(
          ResultLine(ResultWord(end), end.name, end.seconds, FileForm(end.output, end.assertions)),
          end.depth);
    if (end.abnormal) text += end.abnormal->report;
    std::string events;
    StringSink sink(events);
    std::string_view test = end.name;
    appendOutputEvents(sink, &test, text);
    appendEvent(sink, end.failed ? "fail" : end.skipped ? "skip" : "pass", &test, end.seconds);
    write(events);
    seconds_[end.handle] = end.seconds;
  }

  void Line(const std::string& line) override {
    std::string events;
    StringSink sink(events);
    appendOutputEvents(sink, nullptr, line);
    write(events);
  }

  // The check's outputs go on, and it fails, with the time it took.
  void Late(const LateReports& late) override {
    std::string events;
    StringSink sink(events);
    std::string_view test = late.check;
    LateReports inFileForm = late;
    inFileForm.text = FileForm(late.text, late.assertions);
    appendOutputEvents(sink, &test, LateText(inFileForm));
    auto seconds = seconds_.find(late.handle);
    appendEvent(sink, "fail", &test, seconds == seconds_.end() ? 0 : seconds->second);
    write(events);
  }

  std::string RunEnded(const RunEnd& end) override {
    std::string events;
    StringSink sink(events);
    if (!end.aborted) appendOutputEvents(sink, nullptr, end.passed ? "PASS\n" : "FAIL\n");
    appendEvent(sink, end.passed ? "pass" : "fail", nullptr, end.seconds);
    write(events);
    return "";
  }

  // The entry's failure as CheckEnded gives an abnormal end, and the run's "fail".
  void Signaled(const SignalEnd& end) noexcept override {
    if (!end.check) return;
    FdSink sink(fd_);
    std::string_view test = *end.check;
    // The result line, the reports and the signal's report, as one text in pieces.
    char digits[kSecondsTextSize];
    OutputEvents events(sink, &test);
    for (std::string_view piece : FailLine(test, end.seconds, digits)) events.Append(piece);
    AppendFileForm(events, end.output, end.assertions);
    for (std::string_view piece : end.report) events.Append(piece);
    events.End();
    appendEvent(sink, "fail", &test, end.seconds);
    appendEvent(sink, "fail", nullptr, end.runSeconds);
  }

 private:
  void write(const std::string& events) {
    std::fwrite(events.data(), 1, events.size(), out_);
    std::fflush(out_);
  }

  std::FILE* out_;
  const int fd_;                        // out_'s, for the signal handler
  std::map<const T*, double> seconds_;  // of every check that ended, by its handle
};

}  // namespace

std::string JSONQuote(std::string_view text) {
  std::string out = "\"";
  out.reserve(text.size() + 2);
  StringSink sink(out);
  appendJSONEscaped(sink, text);
  out += '"';
  return out;
}

std::unique_ptr<Report> NewJSONEvents(std::FILE* out) { return std::make_unique<JSONEvents>(out); }

}  // namespace harness::detail
