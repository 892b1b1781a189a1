#include "harness/junit_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "text/utf8.h"

namespace harness::detail {

namespace {

void appendHexBytes(std::string& out, std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (char b : bytes) {
    auto c = static_cast<unsigned char>(b);
    out += "\\x";
    out += kDigits[c >> 4];
    out += kDigits[c & 0xf];
  }
}

// Whether XML 1.0 can hold the character at all.
bool xmlChar(char32_t r) {
  return r == '\t' || r == '\n' || r == '\r' || (r >= 0x20 && r != 0xFFFE && r != 0xFFFF);
}

// How `r` is written in character data or in an attribute value; nullptr where it stands for
// itself. ">" is escaped everywhere, so "]]>", which character data may not hold, never appears. A
// carriage return is always a reference, since a parser would turn a literal one into a newline; so
// are a tab and a newline in an attribute, which a parser would turn into blanks.
const char* xmlEscape(char32_t r, bool attribute) {
  struct Escape {
    char32_t rune;
    const char* text;
    const char* attribute;
  };
  static constexpr Escape kEscapes[] = {{'&', "&amp;", "&amp;"},  {'<', "&lt;", "&lt;"},
                                        {'>', "&gt;", "&gt;"},    {'\r', "&#13;", "&#13;"},
                                        {'"', nullptr, "&quot;"}, {'\t', nullptr, "&#9;"},
                                        {'\n', nullptr, "&#10;"}};
  for (const Escape& e : kEscapes)
    if (r == e.rune) return attribute ? e.attribute : e.text;
  return nullptr;
}

std::string seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", s);
  return text;
}

struct Case {
  std::string name;
  double seconds = 0;
  const char* element = nullptr;  // "failure", "error", "skipped", or nullptr for a pass
  std::string message;
  std::string type;
  std::string text;
};

class JUnitReport final : public Report {
 public:
  JUnitReport(std::vector<std::pair<std::string, std::FILE*>> files, std::string suite)
      : files_(std::move(files)), suite_(std::move(suite)), started_(UTCNow(false)) {}
  ~JUnitReport() override {
    for (auto& [path, f] : files_) std::fclose(f);
  }

  void CheckStarted(const std::string&) override {}
  void Line(const std::string&) override {}

  void CheckEnded(const CheckEnd& end) override {
    Case c;
    c.name = end.name;
    c.seconds = end.seconds;
    if (end.abnormal) {
      c.element = "error";
      static constexpr const char* kTypes[] = {"panic", "timeout", "exit"};
      const bool panicked = end.abnormal->kind == AbnormalEnd::Kind::kPanic;
      c.type = kTypes[static_cast<int>(end.abnormal->kind)];
      c.message = (panicked ? "panic: " : "") + end.abnormal->reason;
      c.text = end.output + end.abnormal->report;
    } else if (end.failed) {
      c.element = "failure";
      c.type = "failure";
      c.message = "failed";
      c.text = end.output;
    }
    cases_.push_back(std::move(c));
  }

  std::string RunEnded(const RunEnd& end) override {
    for (const std::string& name : end.notRun)
      cases_.push_back({name, 0, "skipped", "not run: the run ended before it", "", ""});
    std::string xml = document(end.seconds);
    std::string complaint;
    for (auto& [path, f] : files_) {
      bool ok = std::fwrite(xml.data(), 1, xml.size(), f) == xml.size();
      ok = std::fflush(f) == 0 && ok;
      int error = ok ? 0 : errno;
      if (std::fclose(f) != 0 && ok) {
        ok = false;
        error = errno;
      }
      if (!ok)
        complaint += "testing: cannot write the JUnit report to " + path + ": " +
                     std::strerror(error) + "\n";
    }
    files_.clear();
    return complaint;
  }

 private:
  std::string document(double runSeconds) const {
    size_t failures = 0, errors = 0, skipped = 0;
    std::string body;
    for (const Case& c : cases_) {
      std::string element = c.element ? c.element : "";
      failures += element == "failure";
      errors += element == "error";
      skipped += element == "skipped";
      body += "    <testcase name=\"" + XMLEscape(c.name, true) + "\" classname=\"" +
              XMLEscape(suite_, true) + "\" time=\"" + seconds(c.seconds) + "\"";
      if (!c.element) {
        body += "/>\n";
        continue;
      }
      body += ">\n      <" + element + " message=\"" + XMLEscape(c.message, true) + "\"";
      if (!c.type.empty()) body += " type=\"" + c.type + "\"";
      if (c.text.empty())
        body += "/>\n";
      else
        body += ">" + XMLEscape(c.text, false) + "</" + element + ">\n";
      body += "    </testcase>\n";
    }
    std::string counts = " tests=\"" + std::to_string(cases_.size()) + "\" failures=\"" +
                         std::to_string(failures) + "\" errors=\"" + std::to_string(errors) +
                         "\" skipped=\"" + std::to_string(skipped) + "\" time=\"" +
                         seconds(runSeconds) + "\"";
    std::string name = " name=\"" + XMLEscape(suite_, true) + "\"";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites" + name + counts +
           ">\n  <testsuite" + name + counts + " timestamp=\"" + started_ + "\">\n" + body +
           "  </testsuite>\n</testsuites>\n";
  }

  std::vector<std::pair<std::string, std::FILE*>> files_;
  std::string suite_;
  std::string started_;
  std::vector<Case> cases_;
};

}  // namespace

std::string XMLEscape(std::string_view text, bool attribute) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    text::DecodedRune r = text::DecodeRune(text);
    std::string_view bytes = text.substr(0, static_cast<size_t>(r.size));
    text.remove_prefix(bytes.size());
    bool invalid = r.rune == text::RuneError && r.size == 1;
    if (invalid || !xmlChar(r.rune)) {
      appendHexBytes(out, bytes);
      continue;
    }
    const char* escaped = xmlEscape(r.rune, attribute);
    if (escaped)
      out += escaped;
    else
      out.append(bytes);
  }
  return out;
}

std::unique_ptr<Report> OpenJUnitReport(const std::vector<std::string>& paths,
                                        const std::string& suite, std::string& complaint) {
  std::vector<std::pair<std::string, std::FILE*>> files;
  for (const std::string& path : paths) {
    std::FILE* f = std::fopen(path.c_str(), "we");
    if (!f) {
      complaint =
          "testing: cannot write the JUnit report to " + path + ": " + std::strerror(errno) + "\n";
      for (auto& [p, open] : files) std::fclose(open);
      return nullptr;
    }
    files.emplace_back(path, f);
  }
  return std::make_unique<JUnitReport>(std::move(files), suite);
}

}  // namespace harness::detail
