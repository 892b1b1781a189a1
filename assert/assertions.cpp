// The failure report: the caller's message, the call-site trace and the layout handed to Errorf.
#include "assert/assertions.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "assert/adapters/hooks.h"
#include "assert/internal/call_sites.h"
#include "assert/internal/package.h"
#include "text/bytes.h"
#include "text/paths.h"
#include "text/utf8.h"

namespace assert {

std::string messageFromMsgAndArgs(MsgAndArgs msgAndArgs) {
  if (msgAndArgs.empty()) return "";
  const dyn::Value& first = msgAndArgs[0];
  bool firstIsText = first.IsValid() && first.Kind() == dyn::Kind::String;
  if (msgAndArgs.size() == 1) return firstIsText ? std::string(first.String()) : dyn::Sprint(first);
  if (!firstIsText) return dyn::SprintSpaced(msgAndArgs);
  return dyn::Sprintf(first.String(), msgAndArgs.subspan(1));
}

std::string indentMessageLines(std::string_view message, int tabs) {
  const size_t firstTabs = static_cast<size_t>(std::max(tabs, 0));
  const size_t laterTabs = tabs > 0 ? static_cast<size_t>(std::max(tabs - 1, 1)) : 0;
  // Failure texts can be as large as the values they show: the result is reserved at its
  // largest size (no line loses a carriage return) rather than grown by doubling.
  std::string out;
  if (!message.empty()) {
    const size_t breaks = text::CountByte(message, '\n');
    out.reserve(firstTabs + message.size() + breaks * laterTabs);
  }
  bool firstLine = true;
  size_t pos = 0;
  while (pos < message.size()) {
    size_t nl = message.find('\n', pos);
    std::string_view line =
        message.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? message.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (firstLine) {
      out.append(firstTabs, '\t');
      firstLine = false;
    } else {
      out += '\n';
      out.append(laterTabs, '\t');
    }
    out += line;
  }
  return out;
}

std::string getWhitespaceString(dyn::SourceLocation where) {
  std::string_view file = text::LastPathElement(where.file_name());
  if (file.empty()) return "";
  std::string prefix = std::string(file) + ":" + std::to_string(where.line()) + ":      ";
  return std::string(prefix.size(), ' ');
}

bool isTest(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return false;
  if (name.size() == prefix.size()) return true;
  char32_t next = text::DecodeRune(name.substr(prefix.size())).rune;
  return !text::IsLower(next);
}

namespace {

// Hands the report to `t`, naming the assertion to a handle that asks for it (testing_t.h).
void handOver(Handle t, const std::string& assertion, const dyn::Format& format,
              const std::vector<dyn::Value>& args) {
  if (auto* reporter = dynamic_cast<AssertionReporter*>(&t.t))
    reporter->AssertionFailed(assertion, format, args);
  else
    t.t.Errorf(format, args);
}

// The report of Fail. `owned`, when given, holds the failure text and is released as soon as the
// text is indented: failure texts can be as large as the values they show.
bool failWith(Handle t, std::string_view failureMessage, std::string* owned,
              MsgAndArgs msgAndArgs) {
  // One position inside Fail serves as the handle's position of the report (the prefix a harness
  // writes before it) and as the position the opening blanks are measured from, so the blanks
  // always match the prefix they overwrite.
  const dyn::SourceLocation here = dyn::SourceLocation::current();
  std::string message = messageFromMsgAndArgs(msgAndArgs);
  CallSites sites = callSites(t.file, t.line);
  const std::vector<std::string>& callers = sites.trace;
  std::string trace;
  for (size_t i = 0; i < callers.size(); i++) trace += (i ? "\n\r\t\t\t" : "") + callers[i];
  std::string blanks = getWhitespaceString(here);
  dyn::Value failure;
  {
    std::string indented = indentMessageLines(failureMessage, 2);
    if (owned) std::string().swap(*owned);
    failure = dyn::Value::TakeText(std::move(indented));
  }
  detail::ReportingCallSite reporting(sites.innermost);
  if (!message.empty()) {
    handOver(t, sites.assertion,
             {"\r%s\r\tError Trace:\t%s\n\r\tError:%s\n\r\tMessages:\t%s\n\r", here},
             {dyn::Value(blanks), dyn::Value(trace), failure, dyn::Value(message)});
  } else {
    handOver(t, sites.assertion, {"\r%s\r\tError Trace:\t%s\n\r\tError:%s\n\r", here},
             {dyn::Value(blanks), dyn::Value(trace), failure});
  }
  return false;
}

}  // namespace

std::vector<std::string> CallerInfo() { return callSites("", 0).trace; }

namespace detail {

bool Fail(Handle t, std::string_view failureMessage, MsgAndArgs msgAndArgs) {
  return failWith(t, failureMessage, nullptr, msgAndArgs);
}

bool FailOwned(Handle t, std::string&& failureMessage, MsgAndArgs msgAndArgs) {
  return failWith(t, failureMessage, &failureMessage, msgAndArgs);
}

}  // namespace detail
}  // namespace assert
