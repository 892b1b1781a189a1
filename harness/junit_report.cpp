#include "harness/internal/junit_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>

#include "harness/internal/file_form.h"
#include "harness/internal/signal_safe.h"
#include "text/utf8.h"

namespace harness::detail {

namespace {

void appendHexBytes(Sink& out, std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (char b : bytes) {
    auto c = static_cast<unsigned char>(b);
    const char hex[] = {'\\', 'x', kDigits[c >> 4], kDigits[c & 0xf]};
    out.Append(std::string_view(hex, sizeof hex));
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

// XMLEscape into a sink: what stands for itself goes in runs.
void appendXMLEscaped(Sink& out, std::string_view text, bool attribute) {
  size_t plain = 0;  // the start of the run not appended yet
  for (size_t i = 0; i < text.size();) {
    text::DecodedRune r = text::DecodeRune(text.substr(i));
    const auto size = static_cast<size_t>(r.size);
    const bool invalid = r.rune == text::RuneError && r.size == 1;
    const char* escaped = invalid || !xmlChar(r.rune) ? nullptr : xmlEscape(r.rune, attribute);
    if (invalid || !xmlChar(r.rune) || escaped) {
      out.Append(text.substr(plain, i - plain));
      if (escaped)
        out.Append(escaped);
      else
        appendHexBytes(out, text.substr(i, size));
      plain = i + size;
    }
    i += size;
  }
  out.Append(text.substr(plain));
}

// XMLEscape of what is appended, as character data. Appended pieces must not split a character,
// which holds for AppendFileForm's: it cuts only before and after ASCII bytes.
class XMLTextSink final : public Sink {
 public:
  explicit XMLTextSink(Sink& out) : out_(out) {}

 private:
  void put(std::string_view text) override { appendXMLEscaped(out_, text, false); }
  Sink& out_;
};

constexpr std::string_view kLateMessage = "reported after the check had ended";
constexpr std::string_view kNotRunMessage = "not run: the run ended before it";
constexpr std::string_view kTail = "  </testsuite>\n</testsuites>\n";

// A test case as the report writes it; the element is "failure", "error", "skipped", or empty
// for a pass. The element's text is `text` in file form (internal/file_form.h) and then `more`,
// which lets a signal handler give the text in pieces without joining them.
struct CaseView {
  std::string_view name;
  double seconds = 0;
  std::string_view element;
  std::string_view message;
  std::string_view type;
  std::string_view text;
  std::string_view late;  // reports after the check had ended: a failure of their own
  std::span<const std::string_view> more = {};
  std::span<const AssertionSpan> assertions = {};  // the assertions' reports in `text`
};

void appendChild(Sink& out, std::string_view element, std::string_view message,
                 std::string_view type, std::string_view first,
                 std::span<const std::string_view> more = {},
                 std::span<const AssertionSpan> assertions = {}) {
  out.Append("      <");
  out.Append(element);
  out.Append(" message=\"");
  appendXMLEscaped(out, message, true);
  out.Append('"');
  if (!type.empty()) {
    out.Append(" type=\"");
    appendXMLEscaped(out, type, true);
    out.Append('"');
  }
  bool empty = first.empty();
  for (std::string_view piece : more) empty = empty && piece.empty();
  if (empty) {
    out.Append("/>\n");
    return;
  }
  out.Append('>');
  XMLTextSink text(out);
  AppendFileForm(text, first, assertions);
  for (std::string_view piece : more) text.Append(piece);
  out.Append("</");
  out.Append(element);
  out.Append(">\n");
}

// A case counts once, as its worst: a late failure turns a pass into a failure.
std::string_view countedAs(const CaseView& c) {
  return !c.element.empty() ? c.element : c.late.empty() ? "" : "failure";
}

void appendCase(Sink& out, const CaseView& c, std::string_view suite) {
  out.Append("    <testcase name=\"");
  appendXMLEscaped(out, c.name, true);
  out.Append("\" classname=\"");
  appendXMLEscaped(out, suite, true);
  out.Append("\" time=\"");
  AppendSeconds(out, c.seconds, 3);
  out.Append('"');
  if (countedAs(c).empty()) {
    out.Append("/>\n");
    return;
  }
  out.Append(">\n");
  if (!c.element.empty())
    appendChild(out, c.element, c.message, c.type, c.text, c.more, c.assertions);
  if (!c.late.empty()) appendChild(out, "failure", kLateMessage, "late", c.late);
  out.Append("    </testcase>\n");
}

struct Counts {
  uint64_t tests = 0, failures = 0, errors = 0, skipped = 0;

  void add(const CaseView& c) {
    std::string_view as = countedAs(c);
    tests++;
    failures += as == "failure";
    errors += as == "error";
    skipped += as == "skipped";
  }
};

// The document up to the cases. With `padTo`, the last start tag is filled with blanks up to that
// length, which XML allows before its ">", so that a later header of other counts can be written
// over it in place.
void appendHeader(Sink& out, std::string_view suite, std::string_view timestamp,
                  const Counts& counts, double seconds, size_t padTo = 0) {
  const size_t start = out.Written();
  auto attributes = [&] {
    out.Append(" name=\"");
    appendXMLEscaped(out, suite, true);
    const std::pair<const char*, uint64_t> numbers[] = {{"\" tests=\"", counts.tests},
                                                        {"\" failures=\"", counts.failures},
                                                        {"\" errors=\"", counts.errors},
                                                        {"\" skipped=\"", counts.skipped}};
    for (auto [attribute, n] : numbers) {
      out.Append(attribute);
      AppendUnsigned(out, n);
    }
    out.Append("\" time=\"");
    AppendSeconds(out, seconds, 3);
    out.Append('"');
  };
  out.Append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites");
  attributes();
  out.Append(">\n  <testsuite");
  attributes();
  out.Append(" timestamp=\"");
  out.Append(timestamp);
  out.Append('"');
  for (size_t n = out.Written() - start; n < padTo; n++) out.Append(' ');
  out.Append(">\n");
}

struct Case {
  std::string name;
  double seconds = 0;
  std::string element;
  std::string message;
  std::string type;
  std::string text;
  std::string late;

  CaseView view() const { return {name, seconds, element, message, type, text, late}; }
};

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class JUnitReport final : public Report {
 public:
  struct File {
    std::string path;
    int fd = -1;
    bool regular = false;
    int error = 0;  // the first write that failed; the file is given up
    bool complained = false;
  };

  JUnitReport(std::vector<File> files, std::string suite)
      : files_(std::move(files)), suite_(std::move(suite)), timestamp_(UTCNow(false)) {
    // The widest header there can be, whose length every header written in place is padded to.
    constexpr uint64_t kMost = std::numeric_limits<uint64_t>::max();
    std::string widest;
    StringSink sink(widest);
    appendHeader(sink, suite_, timestamp_, {kMost, kMost, kMost, kMost}, 1e12);
    headerSize_ = widest.size() - 2;  // without the ">\n"
    for (const File& f : files_) anyRegular_ = anyRegular_ || f.regular;
    // An empty report at once: the file is well-formed from the start.
    if (anyRegular_) rewrite(true);
  }
  ~JUnitReport() override {
    for (File& f : files_) close(f.fd);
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
      c.text = FileForm(end.output, end.assertions) + end.abnormal->report;
    } else if (end.failed) {
      FailureSummary summary = SummaryOf(end.output, end.assertions);
      c.element = "failure";
      c.type = std::move(summary.type);
      c.message = std::move(summary.message);
      c.text = FileForm(end.output, end.assertions);
    } else if (end.skipped) {
      c.element = "skipped";
      c.message = "skipped";
      c.text = FileForm(end.output, end.assertions);
    }
    caseOf_[end.handle] = cases_.size();
    cases_.push_back(std::move(c));
    if (!anyRegular_) return;
    // The case goes where the closing tags were, they after it, and the header takes the counts.
    Update u;
    u.after = committed_;
    u.after.counts.add(cases_.back().view());
    std::string body, header;
    StringSink bodySink(body), headerSink(header);
    appendCase(bodySink, cases_.back().view(), suite_);
    u.after.casesEnd += static_cast<off_t>(body.size());
    bodySink.Append(kTail);
    u.after.length = u.after.casesEnd + static_cast<off_t>(kTail.size());
    appendHeader(headerSink, suite_, timestamp_, u.after.counts, secondsSince(start_), headerSize_);
    u.writes[0] = {body, committed_.casesEnd};
    u.writes[1] = {header, 0};
    perform(u);
  }

  void Late(const LateReports& late) override {
    auto c = caseOf_.find(late.handle);
    if (c == caseOf_.end()) return;
    cases_[c->second].late += FileForm(late.text, late.assertions);
    // A case before the last one changes: the whole report again, while the run goes on.
    if (!ended_ && anyRegular_) rewrite(true);
  }

  // Writes the report without the blanks that kept room for the counts; once more, over the
  // first, when late reports come in at the process's end. A file that was not regular (a pipe, a
  // device) gets it only now, and after the first once more. A file that could not be written is
  // complained about once and given up.
  std::string RunEnded(const RunEnd& end) override {
    for (const std::string& name : end.notRun)
      cases_.push_back({name, 0, "skipped", std::string(kNotRunMessage), "", "", ""});
    if (anyRegular_) rewrite(false, end.seconds);
    std::string doc = document(end.seconds, 0);
    for (File& f : files_)
      if (!f.regular && f.error == 0) f.error = WriteAll(f.fd, doc);
    ended_.store(true);
    std::string complaint;
    for (File& f : files_) {
      if (f.error == 0 || f.complained) continue;
      f.complained = true;
      complaint += "testing: cannot write the JUnit report to " + f.path + ": " +
                   std::strerror(f.error) + "\n";
    }
    return complaint;
  }

  // The files are as the last update left them, or it is completed first (when the signal
  // interrupted it); then the entry that ran goes where the closing tags were, the entries that
  // never ran after it, and the header takes the counts.
  void Signaled(const SignalEnd& end) noexcept override {
    settle();
    if (!end.check || ended_.load()) return;
    // The entry's reports, then the signal's report.
    const CaseView crashed{*end.check, end.seconds, "error",    end.reason,    "signal",
                           end.output, {},          end.report, end.assertions};
    Counts counts;
    for (const Case& c : cases_) counts.add(c.view());
    counts.add(crashed);
    for (const Check& c : end.notRun) counts.add(notRun(c.name));
    for (File& f : files_) {
      if (f.error != 0) continue;
      FdSink body(f.fd, f.regular ? committed_.casesEnd : -1);
      if (!f.regular) {
        appendHeader(body, suite_, timestamp_, counts, end.runSeconds);
        for (const Case& c : cases_) appendCase(body, c.view(), suite_);
      }
      appendCase(body, crashed, suite_);
      for (const Check& c : end.notRun) appendCase(body, notRun(c.name), suite_);
      body.Append(kTail);
      body.Flush();
      if (!f.regular) continue;
      if (ftruncate(f.fd, body.Offset()) != 0) continue;
      FdSink header(f.fd, 0);
      appendHeader(header, suite_, timestamp_, counts, end.runSeconds, headerSize_);
    }
  }

 private:
  // What the regular files hold: the header padded to headerSize_, the cases up to casesEnd, the
  // closing tags, `length` bytes in all.
  struct Layout {
    Counts counts;
    off_t casesEnd = 0;
    off_t length = 0;
  };
  struct Write {
    std::string_view bytes;
    off_t offset = 0;
  };
  // The writes that take the regular files from committed_ to `after`, in order.
  struct Update {
    Write writes[2];
    Layout after;
  };

  static CaseView notRun(std::string_view name) {
    return {name, 0, "skipped", kNotRunMessage, "", {}, {}};
  }

  std::string document(double seconds, size_t padTo) const {
    Counts counts;
    for (const Case& c : cases_) counts.add(c.view());
    std::string doc;
    StringSink sink(doc);
    appendHeader(sink, suite_, timestamp_, counts, seconds, padTo);
    for (const Case& c : cases_) appendCase(sink, c.view(), suite_);
    sink.Append(kTail);
    return doc;
  }

  // The whole report over the regular files, padded with blanks (allowed after the root element)
  // up to the length they had until they are cut to the report, so that they are well-formed at
  // every step. `padded` keeps room in the header for counts to come.
  void rewrite(bool padded, double seconds = -1) {
    std::string doc =
        document(seconds < 0 ? secondsSince(start_) : seconds, padded ? headerSize_ : 0);
    Update u;
    u.after.length = static_cast<off_t>(doc.size());
    u.after.casesEnd = u.after.length - static_cast<off_t>(kTail.size());
    for (const Case& c : cases_) u.after.counts.add(c.view());
    if (committed_.length > u.after.length)
      doc.append(static_cast<size_t>(committed_.length - u.after.length), ' ');
    u.writes[0] = {doc, 0};
    perform(u);
  }

  // Applies u to the regular files, announced first, so that a signal that interrupts it on this
  // thread can apply it again, and one on another thread can wait for it.
  void perform(const Update& u) {
    writer_.store(ThreadId());
    inFlight_.store(&u);
    apply(u);
    inFlight_.store(nullptr);
  }

  void apply(const Update& u) noexcept {
    for (File& f : files_) {
      if (!f.regular || f.error != 0) continue;
      for (const Write& w : u.writes)
        if (f.error == 0 && !w.bytes.empty()) f.error = WriteAll(f.fd, w.bytes, w.offset);
      if (f.error == 0 && ftruncate(f.fd, u.after.length) != 0) f.error = errno;
    }
    committed_ = u.after;
  }

  // In a signal handler: applies again the update the signal interrupted on this thread, or waits
  // for one that another thread is applying (two seconds at most).
  void settle() noexcept {
    const pid_t self = ThreadId();
    for (int waited = 0; waited < 2000; waited++) {
      const Update* u = inFlight_.load();
      if (!u) return;
      if (writer_.load() == self) {
        apply(*u);
        return;
      }
      const timespec pause = {0, 1000000};
      nanosleep(&pause, nullptr);
    }
  }

  std::vector<File> files_;
  const std::string suite_;
  const std::string timestamp_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  size_t headerSize_ = 0;
  bool anyRegular_ = false;
  std::vector<Case> cases_;
  std::map<const T*, size_t> caseOf_;  // the case of every check that ended, by its handle
  Layout committed_;
  std::atomic<const Update*> inFlight_{nullptr};
  std::atomic<pid_t> writer_{0};
  std::atomic<bool> ended_{false};
};

// Opens `path` for writing, emptied, on a descriptor above standard error (which may be closed, so
// that the lowest free descriptor is one of them), closed on exec. Returns it, or -1 with errno.
int openReportFile(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  int error = errno;
  close(fd);
  errno = error;
  return moved;
}

}  // namespace

std::string XMLEscape(std::string_view text, bool attribute) {
  std::string out;
  out.reserve(text.size());
  StringSink sink(out);
  appendXMLEscaped(sink, text, attribute);
  return out;
}

std::unique_ptr<Report> OpenJUnitReport(const std::vector<std::string>& paths,
                                        const std::string& suite, std::string& complaint) {
  std::vector<JUnitReport::File> files;
  for (const std::string& path : paths) {
    int fd = openReportFile(path);
    if (fd < 0) {
      complaint =
          "testing: cannot write the JUnit report to " + path + ": " + std::strerror(errno) + "\n";
      for (auto& f : files) close(f.fd);
      return nullptr;
    }
    struct stat st;
    bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    files.push_back({path, fd, regular, 0, false});
  }
  return std::make_unique<JUnitReport>(std::move(files), suite);
}

}  // namespace harness::detail
