#include "harness/t.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <utility>

#include "harness/internal/check_life.h"
#include "harness/internal/run_state.h"

namespace harness {

namespace {

// The file name as a report shows it: the last element of the path, whichever separator it uses.
std::string_view lastPathElement(std::string_view path) {
  size_t cut = path.rfind('/');
  if (cut == std::string_view::npos) cut = path.rfind('\\');
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// Appends the decorated form of one report to `out`, reserving its exact size first: reports of
// large values run to hundreds of megabytes.
void appendDecorated(std::string& out, const dyn::SourceLocation& where, std::string_view text) {
  std::string_view file = where.file_name() ? where.file_name() : "";
  unsigned line = where.line();
  if (file.empty() || line == 0) {
    file = "???";
    line = 1;
  }
  // A text of several lines that ends in a newline loses the empty line after it.
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  const std::string lineNumber = std::to_string(line);
  const size_t breaks = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  out.reserve(out.size() + 1 + lastPathElement(file).size() + 1 + lineNumber.size() + 2 +
              text.size() + 2 * breaks + 1);
  out += '\t';
  out += lastPathElement(file);
  out += ':';
  out += lineNumber;
  out += ": ";
  for (size_t start = 0;;) {
    size_t end = text.find('\n', start);
    out.append(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    out += "\n\t\t";
    start = end + 1;
  }
  out += '\n';
}

}  // namespace

void T::Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) {
  Errorf(format, std::span<const dyn::Value>(args));
}

void T::Errorf(const dyn::Format& format, std::span<const dyn::Value> args) {
  // Formatting runs outside the lock (a String method may itself report to this handle), and
  // before Errorf returns, so the arguments need no copies of their own.
  record(format.where, dyn::Sprintf(format.text, args));
}

void T::Error(dyn::SourceLocation where) { errorAt(where, {}); }

void T::errorAt(const dyn::SourceLocation& where, const std::vector<dyn::Value>& args) {
  record(where, dyn::SprintSpaced(args) + "\n");
}

void T::record(const dyn::SourceLocation& where, std::string_view text) {
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    if (!state_->ended) {
      appendDecorated(state_->output, where, text);
      state_->failed = true;
      return;
    }
  }
  std::string late;
  appendDecorated(late, where, text);
  detail::AddLateReport(*this, std::move(late));
}

void T::Fail() {
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    if (!state_->ended) {
      state_->failed = true;
      return;
    }
  }
  detail::AddLateReport(*this, "\tFail called after the check had ended\n");
}

bool T::Failed() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->failed;
}

std::string T::Output() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->output;
}

}  // namespace harness
