#include "harness/t.h"

#include <string.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "harness/internal/caller_source.h"
#include "harness/internal/check_life.h"
#include "harness/internal/run_state.h"
#include "harness/internal/subtests.h"
#include "text/bytes.h"
#include "text/paths.h"

namespace harness {

namespace {

// "\tfile:line: ", which a report's decorated form begins with.
std::string prefixOf(const char* fileName, unsigned line) {
  std::string_view file = fileName ? fileName : "";
  if (file.empty() || line == 0) {
    file = "???";
    line = 1;
  }
  return "\t" + std::string(text::LastPathElement(file)) + ":" + std::to_string(line) + ": ";
}

constexpr std::string_view kBreak = "\n\t\t";

size_t breaksIn(std::string_view text) { return text::CountByte(text, '\n'); }

// The decorated form of one report: the prefix before it and two tabs after each of its line
// breaks. Reports of large values run to hundreds of megabytes, so the text is decorated where
// it is, its lines moved towards its end from the back, rather than copied.
std::string decorate(const std::string& prefix, std::string text) {
  // A text of several lines that ends in a newline loses the empty line after it.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  const size_t breaks = breaksIn(text);
  size_t from = text.size();
  size_t to = prefix.size() + from + breaks * (kBreak.size() - 1);
  text.resize(to + 1);
  char* d = text.data();
  d[to] = '\n';
  // Each line, from the last, moves to where it ends up; the breaks between them widen.
  for (;;) {
    const void* found = memrchr(d, '\n', from);
    const size_t start = found ? static_cast<size_t>(static_cast<const char*>(found) - d) + 1 : 0;
    to -= from - start;
    std::memmove(d + to, d + start, from - start);
    if (!found) break;
    to -= kBreak.size();
    std::memcpy(d + to, kBreak.data(), kBreak.size());
    from = start - 1;
  }
  std::memcpy(d, prefix.data(), prefix.size());
  return text;
}

// The room decorate needs beyond the text itself, for a text holding `breaks` line breaks.
size_t decorationSize(const dyn::SourceLocation& where, size_t breaks) {
  return prefixOf(where.file_name(), where.line()).size() + breaks * (kBreak.size() - 1) + 1;
}

}  // namespace

void T::Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) {
  Errorf(format, std::span<const dyn::Value>(args));
}

void T::Errorf(const dyn::Format& format, std::span<const dyn::Value> args) {
  errorf(format, args, nullptr);
}

void T::AssertionFailed(std::string_view assertion, const dyn::Format& format,
                        const std::vector<dyn::Value>& args) {
  errorf(format, args, &assertion);
}

void T::errorf(const dyn::Format& format, std::span<const dyn::Value> args,
               const std::string_view* assertion) {
  std::string text = this->format(format, args);
  if (state_->showSource) text = detail::WithSourceOfCaller(text);
  record(format.where, std::move(text), true, assertion);
}

void T::Logf(const dyn::Format& format, std::span<const dyn::Value> args) {
  record(format.where, this->format(format, args), false);
}

std::string T::format(const dyn::Format& format, std::span<const dyn::Value> args) const {
  // Formatting runs outside the lock (a String method may itself report to this handle), and
  // before Errorf returns, so the arguments need no copies of their own. The text is formatted
  // into room for its decoration as well, reckoned from the texts among the arguments, which
  // make up most of a large report: decorating it then moves it within its own memory.
  size_t size = format.text.size(), breaks = breaksIn(format.text);
  for (const dyn::Value& arg : args) {
    if (arg.IsValid() && arg.Kind() == dyn::Kind::String) {
      size += arg.String().size();
      breaks += breaksIn(arg.String());
    }
  }
  std::string text;
  text.reserve(size + decorationSize(format.where, breaks));
  dyn::AppendSprintf(text, format.text, args);
  return text;
}

void T::Error(dyn::SourceLocation where) { errorAt(where, {}); }

void T::errorAt(const dyn::SourceLocation& where, const std::vector<dyn::Value>& args) {
  record(where, dyn::SprintSpaced(args) + "\n");
}

void T::Log(dyn::SourceLocation where) { logAt(where, {}); }

void T::logAt(const dyn::SourceLocation& where, const std::vector<dyn::Value>& args) {
  record(where, dyn::SprintSpaced(args) + "\n", false);
}

void T::record(const dyn::SourceLocation& where, std::string text, bool fails,
               const std::string_view* assertion) {
  record(where.file_name(), where.line(), std::move(text), fails, assertion);
}

void T::record(const char* file, unsigned line, std::string text, bool fails,
               const std::string_view* assertion) {
  std::string decorated = decorate(prefixOf(file, line), std::move(text));
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    if (!state_->ended) {
      const size_t begin = state_->output.size();
      if (state_->output.empty()) {
        state_->output = std::move(decorated);
      } else {
        state_->output += decorated;
      }
      if (fails && assertion)
        state_->assertions.push_back({begin, state_->output.size(), std::string(*assertion)});
      if (fails) state_->failed = true;
      return;
    }
  }
  detail::AddLateReport(*this, std::move(decorated), fails ? assertion : nullptr);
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

bool T::Skipped() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->skipped;
}

std::string T::Output() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->output;
}

}  // namespace harness
