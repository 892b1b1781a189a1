// The registry of check-function predicates, the counting of passing assertions, the call site
// Fail publishes while it reports, and the report in the form a framework shows it.
#include "assert/adapters/hooks.h"

#include <mutex>
#include <set>
#include <string_view>

#include "assert/handle.h"
#include "assert/runner_frames.h"
#include "text/source_lines.h"

namespace assert {

namespace {

// Constant-initialised: adapters may register from static initialisers of their own.
constinit detail::FramePredicates checkFunctions;

thread_local const detail::CallSite* reportingSite = nullptr;

std::atomic<bool> sourceLinesShown{true};

// Source paths handed to frameworks, kept for the life of the process: a framework may keep the
// pointer until it writes its reports at the end of a run.
const char* internedPath(const std::string& path) {
  static std::mutex mu;
  static auto* paths = new std::set<std::string>;
  std::lock_guard<std::mutex> lock(mu);
  return paths->insert(path).first->c_str();
}

// Fail's report without the carriage returns and blanks that overwrite the harness's position
// prefix: the opening "\r<blanks>\r" and the "\r" after every line break.
std::string withoutPrefixOverwrite(std::string_view text) {
  if (text.starts_with('\r')) {
    size_t end = text.find_first_not_of(' ', 1);
    if (end != std::string_view::npos && text[end] == '\r') text.remove_prefix(end + 1);
  }
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\r' && i > 0 && text[i - 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

bool isGenerated(std::string_view part, std::span<const GeneratedName> names) {
  for (const GeneratedName& name : names) {
    if (!part.starts_with(name.stem)) continue;
    std::string_view counter = part.substr(name.stem.size());
    if (!name.numbered && counter.empty()) return true;
    if (name.numbered && !counter.empty() &&
        counter.find_first_not_of("0123456789") == std::string_view::npos)
      return true;
  }
  return false;
}

}  // namespace

namespace detail {
bool passesCounted = false;

void CountPass(TestingT& t, const char* file, unsigned line) {
  if (auto* counter = dynamic_cast<PassCounter*>(&t)) counter->CountPass(file, line);
}
}  // namespace detail

PassCounter::PassCounter() { __atomic_store_n(&detail::passesCounted, true, __ATOMIC_RELAXED); }

// Every adapter handle registers its predicate when it is made: once it is in the list, that
// costs a walk of a few nodes and no lock.
void RegisterCheckFunction(CheckFunction isCheck) { checkFunctions.Add(isCheck); }

bool IsCheckFunction(const callstack::Frame& frame) { return checkFunctions.AnyAccepts(frame); }

bool RunsTestCase(const callstack::Frame& frame, const TestCaseNames& names) {
  if (frame.function.empty()) return false;
  const std::string last = callstack::LastNamePart(frame.function);
  if (isGenerated(last, names.functions)) return true;
  if (names.method.empty() || last != names.method) return false;
  // The class is the name before the method's own: "(anonymous namespace)::Fixture_3::test()".
  const size_t method = frame.function.rfind("::" + std::string(names.method) + "(");
  if (method == std::string::npos) return false;
  std::string_view scope = std::string_view(frame.function).substr(0, method);
  return isGenerated(callstack::LastNamePart(scope), names.fixtures);
}

FrameworkReport ReportForFramework(const dyn::Format& format, const std::vector<dyn::Value>& args) {
  FrameworkReport report;
  std::string text = dyn::Sprintf(format.text, args);
  const detail::CallSite* site = reportingSite;
  report.text = site != nullptr ? withoutPrefixOverwrite(text) : std::move(text);
  if (report.text.ends_with('\n')) report.text.pop_back();
  if (site != nullptr && !site->file.empty()) {
    if (sourceLinesShown.load(std::memory_order_relaxed))
      report.text = text::WithSourceLines(report.text, site->file);
    report.file = internedPath(site->file);
    report.line = site->line;
  } else {
    report.file = format.where.file_name();
    report.line = static_cast<int>(format.where.line());
  }
  return report;
}

void ShowSourceLines(bool on) { sourceLinesShown.store(on, std::memory_order_relaxed); }

namespace detail {

ReportingCallSite::ReportingCallSite(const CallSite& site) : outer_(reportingSite) {
  reportingSite = &site;
}

ReportingCallSite::~ReportingCallSite() { reportingSite = outer_; }

}  // namespace detail
}  // namespace assert
