// The registry of check-function predicates, the call site Fail publishes while it reports, and
// the report in the form a framework shows it.
#include "assert/adapters/hooks.h"

#include <atomic>
#include <mutex>
#include <set>
#include <string_view>

#include "harness/source_lines.h"

namespace assert {

namespace {

// The predicates, newest first. The walk reads the list on every failure without a lock; nodes are
// only ever added, and live as long as the process.
struct Registered {
  CheckFunction isCheck;
  const Registered* next;
};
std::atomic<const Registered*> registered{nullptr};
std::mutex registering;

bool isRegistered(CheckFunction isCheck, const Registered* head) {
  for (const Registered* r = head; r != nullptr; r = r->next) {
    if (r->isCheck == isCheck) return true;
  }
  return false;
}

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

void RegisterCheckFunction(CheckFunction isCheck) {
  // Every adapter handle registers its predicate when it is made: once it is in the list, that
  // costs a walk of a few nodes and no lock.
  if (isCheck == nullptr || isRegistered(isCheck, registered.load(std::memory_order_acquire)))
    return;
  std::lock_guard<std::mutex> lock(registering);
  const Registered* head = registered.load(std::memory_order_acquire);
  if (isRegistered(isCheck, head)) return;
  registered.store(new Registered{isCheck, head}, std::memory_order_release);
}

bool IsCheckFunction(const callstack::Frame& frame) {
  for (const Registered* r = registered.load(std::memory_order_acquire); r != nullptr;
       r = r->next) {
    if (r->isCheck(frame)) return true;
  }
  return false;
}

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
      report.text = harness::WithSourceLines(report.text, site->file);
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
