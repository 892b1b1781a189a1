#include "harness/t.h"

#include <string_view>
#include <utility>

#include "harness/internal/run_state.h"

namespace harness {

namespace {

// The file name as a report shows it: the last element of the path, whichever separator it uses.
std::string_view lastPathElement(std::string_view path) {
  size_t cut = path.rfind('/');
  if (cut == std::string_view::npos) cut = path.rfind('\\');
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string decorate(const dyn::SourceLocation& where, std::string_view text) {
  std::string_view file = where.file_name() ? where.file_name() : "";
  unsigned line = where.line();
  if (file.empty() || line == 0) {
    file = "???";
    line = 1;
  }
  std::string out = "\t";
  out += lastPathElement(file);
  out += ':';
  out += std::to_string(line);
  out += ": ";

  std::vector<std::string_view> lines;
  for (size_t start = 0;;) {
    size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  for (size_t i = 0; i < lines.size(); i++) {
    if (i > 0) out += "\n\t\t";
    out += lines[i];
  }
  out += '\n';
  return out;
}

}  // namespace

void T::Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) {
  // Formatting runs outside the lock (a String method may itself report to this handle), and
  // before Errorf returns, so the arguments need no copies of their own.
  record(format.where, dyn::Sprintf(format.text, args));
}

void T::Error(dyn::SourceLocation where) { errorAt(where, {}); }

void T::errorAt(const dyn::SourceLocation& where, const std::vector<dyn::Value>& args) {
  record(where, dyn::SprintSpaced(args) + "\n");
}

void T::record(const dyn::SourceLocation& where, std::string_view text) {
  std::string decorated = decorate(where, text);
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!ended_) {
      output_ += decorated;
      failed_ = true;
      return;
    }
  }
  detail::AddLateReport(name_, std::move(decorated));
}

void T::Fail() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!ended_) {
      failed_ = true;
      return;
    }
  }
  detail::AddLateReport(name_, "\tFail called after the check had ended\n");
}

bool T::Failed() const {
  std::lock_guard<std::mutex> lock(mu_);
  return failed_;
}

std::string T::Output() const {
  std::lock_guard<std::mutex> lock(mu_);
  return output_;
}

}  // namespace harness
