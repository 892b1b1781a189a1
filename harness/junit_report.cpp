#include "harness/junit_report.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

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
  std::string late;  // reports after the check had ended: a failure of their own
};

constexpr const char* kLateMessage = "reported after the check had ended";

// Empties `f` for the report written again; only a regular file can be rewound and cut (a device
// or a pipe gets the new report after the old one). Returns 0 or the error.
int emptyForRewrite(std::FILE* f) {
  struct stat st;
  if (fstat(fileno(f), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return 0;
  if (std::fseek(f, 0, SEEK_SET) != 0 || ftruncate(fileno(f), 0) != 0) return errno;
  return 0;
}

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
    caseOf_[end.handle] = cases_.size();
    cases_.push_back(std::move(c));
  }

  void Late(const LateReports& late) override {
    auto c = caseOf_.find(late.handle);
    if (c != caseOf_.end()) cases_[c->second].late += late.text;
  }

  // Writes the report; once more, over the first, when late reports come in at the process's end.
  // The files stay open for that; one that could not be written is given up.
  std::string RunEnded(const RunEnd& end) override {
    for (const std::string& name : end.notRun)
      cases_.push_back({name, 0, "skipped", "not run: the run ended before it", "", "", ""});
    std::string xml = document(end.seconds);
    std::string complaint;
    for (auto file = files_.begin(); file != files_.end();) {
      auto& [path, f] = *file;
      int error = written_ ? emptyForRewrite(f) : 0;
      if (error == 0 && std::fwrite(xml.data(), 1, xml.size(), f) != xml.size()) error = errno;
      if (std::fflush(f) != 0 && error == 0) error = errno;
      if (error == 0) {
        ++file;
        continue;
      }
      complaint +=
          "testing: cannot write the JUnit report to " + path + ": " + std::strerror(error) + "\n";
      std::fclose(f);
      file = files_.erase(file);
    }
    written_ = true;
    return complaint;
  }

 private:
  std::string document(double runSeconds) const {
    size_t failures = 0, errors = 0, skipped = 0;
    std::string body;
    for (const Case& c : cases_) {
      // A case counts once, as its worst: a late failure turns a pass into a failure.
      std::string element = c.element ? c.element : c.late.empty() ? "" : "failure";
      failures += element == "failure";
      errors += element == "error";
      skipped += element == "skipped";
      body += "    <testcase name=\"" + XMLEscape(c.name, true) + "\" classname=\"" +
              XMLEscape(suite_, true) + "\" time=\"" + seconds(c.seconds) + "\"";
      if (element.empty()) {
        body += "/>\n";
        continue;
      }
      body += ">\n";
      if (c.element) body += child(c.element, c.message, c.type, c.text);
      if (!c.late.empty()) body += child("failure", kLateMessage, "late", c.late);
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

  static std::string child(const std::string& element, const std::string& message,
                           const std::string& type, const std::string& text) {
    std::string xml = "      <" + element + " message=\"" + XMLEscape(message, true) + "\"";
    if (!type.empty()) xml += " type=\"" + type + "\"";
    if (text.empty()) return xml + "/>\n";
    return xml + ">" + XMLEscape(text, false) + "</" + element + ">\n";
  }

  std::vector<std::pair<std::string, std::FILE*>> files_;
  std::string suite_;
  std::string started_;
  std::vector<Case> cases_;
  std::map<const T*, size_t> caseOf_;  // the case of every check that ended, by its handle
  bool written_ = false;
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
