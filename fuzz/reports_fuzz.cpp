// The JUnit and JSON report writers over a random run: entries of any names and reports (any
// bytes), failing, panicking, timing out, exiting, reported to late, then the run's end or a
// signal that ends it while an entry runs. The JUnit file must be well-formed XML (expat) after
// every step and hold what was reported, every name and text reading back as written, with what
// XML cannot hold as \xNN; every JSON event must parse (nlohmann-json) and their outputs join into
// the run's text, with what is not UTF-8 as U+FFFD.
#include <expat.h>
#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "harness/internal/file_form.h"
#include "harness/internal/json_events.h"
#include "harness/internal/junit_report.h"
#include "harness/internal/report.h"
#include "text/utf8.h"

namespace {

using harness::detail::AbnormalEnd;

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
  std::abort();
}

std::string readAll(int fd) {
  std::string out;
  char buf[4096];
  for (off_t at = 0;;) {
    ssize_t n = pread(fd, buf, sizeof buf, at);
    if (n <= 0) return out;
    out.append(buf, static_cast<size_t>(n));
    at += n;
  }
}

// What a parser reads back from text the JUnit writer escaped: the same, but for what XML cannot
// hold, which reads as \xNN per byte.
std::string xmlReadBack(std::string_view s) {
  std::string out;
  while (!s.empty()) {
    text::DecodedRune r = text::DecodeRune(s);
    char32_t c = r.rune;
    bool holds = !(c == text::RuneError && r.size == 1) &&
                 (c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF));
    for (int i = 0; i < r.size; i++) {
      if (holds) {
        out += s[static_cast<size_t>(i)];
      } else {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x",
                      static_cast<unsigned char>(s[static_cast<size_t>(i)]));
        out += hex;
      }
    }
    s.remove_prefix(static_cast<size_t>(r.size));
  }
  return out;
}

// What a JSON parser reads back from a JSONQuote'd text: bytes that are not UTF-8 as U+FFFD.
std::string jsonReadBack(std::string_view s) {
  std::string out;
  while (!s.empty()) {
    text::DecodedRune r = text::DecodeRune(s);
    if (r.rune == text::RuneError && r.size == 1)
      out += "\xef\xbf\xbd";
    else
      out.append(s.substr(0, static_cast<size_t>(r.size)));
    s.remove_prefix(static_cast<size_t>(r.size));
  }
  return out;
}

struct Expected {
  std::string name;
  std::string element;  // of the first child, "" for none
  std::string message;
  std::string text;
  bool late = false;
};

// Parses the JUnit document, aborting unless it is well-formed and holds `cases` as expected.
struct Reader {
  int depth = 0;
  std::vector<Expected> cases;
  std::string* text = nullptr;
  std::map<std::string, uint64_t> counted;
};

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& r = *static_cast<Reader*>(data);
  std::map<std::string, std::string> a;
  for (size_t i = 0; attributes[i]; i += 2) a[attributes[i]] = attributes[i + 1];
  const std::string element = name;
  if (r.depth == 2 && element == "testcase") r.cases.push_back({a["name"], "", "", "", false});
  if (r.depth == 3 && !r.cases.empty()) {
    Expected& c = r.cases.back();
    if (c.element.empty()) {
      c.element = element;
      c.message = a["message"];
      r.text = &c.text;
    } else {
      c.late = true;
      r.text = nullptr;
    }
  }
  r.depth++;
}

void XMLCALL onEnd(void* data, const XML_Char*) {
  auto& r = *static_cast<Reader*>(data);
  if (--r.depth == 3) r.text = nullptr;
}

void XMLCALL onText(void* data, const XML_Char* s, int len) {
  auto& r = *static_cast<Reader*>(data);
  if (r.text && r.depth == 4) r.text->append(s, static_cast<size_t>(len));
}

void checkJUnit(const std::string& xml, const std::vector<Expected>& expected) {
  Reader r;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &r);
  XML_SetElementHandler(parser, onStart, onEnd);
  XML_SetCharacterDataHandler(parser, onText);
  bool wellFormed =
      XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) != XML_STATUS_ERROR;
  std::string complaint = wellFormed ? "" : XML_ErrorString(XML_GetErrorCode(parser));
  XML_ParserFree(parser);
  if (!wellFormed) fail(("the JUnit report is not well-formed: " + complaint).c_str(), xml);
  if (r.cases.size() != expected.size()) fail("the JUnit report lost or added cases", xml);
  for (size_t i = 0; i < expected.size(); i++) {
    const Expected& want = expected[i];
    const Expected& got = r.cases[i];
    std::string element = want.element.empty() && want.late ? "failure" : want.element;
    if (got.name != xmlReadBack(want.name) || got.element != element ||
        (!want.element.empty() &&
         (got.message != xmlReadBack(want.message) || got.text != xmlReadBack(want.text))) ||
        got.late != (want.late && !want.element.empty()))
      fail("a JUnit case does not read back as written",
           "case " + std::to_string(i) + ": read " + got.name + " " + got.element + " " +
               got.message + " " + got.text + "\nwant " + xmlReadBack(want.name) + " " + element +
               " " + xmlReadBack(want.message) + " " + xmlReadBack(want.text) + "\n" + xml);
  }
}

// Every line is a JSON object of an event; their outputs join into `output`.
void checkJSON(const std::string& events, const std::string& output) {
  std::string joined;
  size_t start = 0;
  while (start < events.size()) {
    size_t end = events.find('\n', start);
    if (end == std::string::npos) fail("a JSON event without its newline", events);
    nlohmann::json e = nlohmann::json::parse(events.substr(start, end - start), nullptr, false);
    if (e.is_discarded() || !e.is_object() || !e.contains("Time") || !e.contains("Action"))
      fail("a line that is not a JSON event", events);
    if (e.contains("Output")) joined += e["Output"].get<std::string>();
    start = end + 1;
  }
  if (joined != jsonReadBack(output))
    fail("the JSON outputs do not join into the run's text", events);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The report's file, removed when the fuzzer exits.
  static char path[] = "/tmp/fuzz_reports.XXXXXX";
  static const bool made = [] {
    int fd = mkstemp(path);
    if (fd < 0) return false;
    close(fd);
    std::atexit([] { unlink(path); });
    return true;
  }();
  if (!made) std::abort();
  static harness::T handles[8];
  static std::FILE* events = std::tmpfile();
  if (!events) std::abort();
  if (ftruncate(fileno(events), 0) != 0) std::abort();
  std::rewind(events);

  FuzzedDataProvider in(data, size);
  std::string complaint;
  auto junit =
      harness::detail::OpenJUnitReport({path}, in.ConsumeRandomLengthString(16), complaint);
  if (!junit) fail("cannot open the report", complaint);
  auto json = harness::detail::NewJSONEvents(events);
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::abort();

  std::vector<Expected> expected;
  std::string output;  // what the JSON outputs must join into
  std::vector<harness::Check> entries;
  const size_t count = in.ConsumeIntegralInRange<size_t>(0, 6);
  for (size_t i = 0; i < count; i++) entries.push_back({in.ConsumeRandomLengthString(24), {}});
  bool signaled = false;
  bool aborted = false;
  std::vector<std::string> notRun;  // after an abnormal end
  for (size_t i = 0; i < entries.size() && !signaled; i++) {
    const std::string& name = entries[i].name;
    const std::string reports = in.ConsumeRandomLengthString(96);
    junit->CheckStarted(name);
    json->CheckStarted(name);
    output += "=== RUN   " + name + "\n";
    const int how = in.ConsumeIntegralInRange(0, 5);  // pass, fail, panic, timeout, exit, signal
    if (how == 5) {
      // A signal while the entry runs: the rest of the pass never runs.
      const std::string reason = "signal: " + in.ConsumeRandomLengthString(16);
      const std::string_view report[] = {reason, "\n\nrunning check:\n\t", name, "\n"};
      harness::detail::SignalEnd end;
      end.reason = reason;
      end.check = &name;
      end.seconds = in.ConsumeFloatingPointInRange(0.0, 1e6);
      end.output = reports;
      end.report = report;
      end.notRun = std::span<const harness::Check>(entries).subspan(i + 1);
      end.runSeconds = end.seconds;
      junit->Signaled(end);
      json->Signaled(end);
      std::string errText = reason + "\n\nrunning check:\n\t" + name + "\n";
      expected.push_back({name, "error", reason, reports + errText, false});
      for (size_t j = i + 1; j < entries.size(); j++)
        expected.push_back(
            {entries[j].name, "skipped", "not run: the run ended before it", "", false});
      char digits[harness::detail::kSecondsTextSize];
      for (std::string_view piece : harness::detail::FailLine(name, end.seconds, digits))
        output += piece;
      output += reports + errText;
      signaled = true;
      break;
    }
    harness::detail::CheckEnd end;
    end.name = name;
    end.failed = how != 0;
    end.seconds = in.ConsumeFloatingPointInRange(0.0, 1e6);
    end.output = reports;
    end.shown = reports;
    end.handle = &handles[i];
    AbnormalEnd abnormal;
    if (how >= 2) {
      abnormal.kind = static_cast<AbnormalEnd::Kind>(how - 2);
      abnormal.reason = in.ConsumeRandomLengthString(24);
      abnormal.report = in.ConsumeRandomLengthString(48);
      end.abnormal = &abnormal;
    }
    junit->CheckEnded(end);
    json->CheckEnded(end);
    static constexpr const char* kTypes[] = {"", "failure", "error", "error", "error"};
    // A failure's message is the summary of its reports (their first line; tests/harness pins
    // its rules): what this checks is that the message reads back as written.
    std::string message = how == 1   ? harness::detail::SummaryOf(reports, {}).message
                          : how == 2 ? "panic: " + abnormal.reason
                                     : abnormal.reason;
    expected.push_back({name, kTypes[how], message, reports + abnormal.report, false});
    if (how != 3)
      output += harness::detail::ResultLine(how ? "FAIL" : "PASS", name, end.seconds, reports);
    output += abnormal.report;
    checkJUnit(readAll(fd), expected);
    if (how >= 2) {  // an abnormal end ends the run
      aborted = true;
      for (size_t j = i + 1; j < entries.size(); j++) {
        notRun.push_back(entries[j].name);
        expected.push_back(
            {entries[j].name, "skipped", "not run: the run ended before it", "", false});
      }
      break;
    }
    if (in.ConsumeBool()) {
      const size_t to = in.ConsumeIntegralInRange<size_t>(0, i);
      // Decorated, as every report is: never empty.
      harness::detail::LateReports late;
      late.check = entries[to].name;
      late.handle = &handles[to];
      late.text = "\t" + in.ConsumeRandomLengthString(32);
      junit->Late(late);
      json->Late(late);
      expected[to].late = true;
      output += harness::detail::LateText(late);
      checkJUnit(readAll(fd), expected);
    }
  }
  if (!signaled) {
    const bool passed = !aborted && in.ConsumeBool();
    junit->RunEnded({passed, 0.5, aborted, notRun});
    json->RunEnded({passed, 0.5, aborted, notRun});
    if (!aborted) output += passed ? "PASS\n" : "FAIL\n";
  }
  std::fflush(events);
  checkJUnit(readAll(fd), expected);
  checkJSON(readAll(fileno(events)), output);
  close(fd);
  return 0;
}
