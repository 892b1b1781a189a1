#include "harness/internal/caller_source.h"

#include "callstack/callstack.h"
#include "text/source_lines.h"

namespace harness::detail {

std::string WithSourceOfCaller(const std::string& report) {
  text::TraceEntry entry = text::FirstTraceEntry(report);
  if (entry.line == 0) return report;
  std::string path;
  auto visit = [&](const callstack::Frame& f) {
    std::string_view file = f.file;
    if (f.line == entry.line && file.ends_with(entry.file) &&
        (file.size() == entry.file.size() || file[file.size() - entry.file.size() - 1] == '/')) {
      path = f.file;
      return false;
    }
    // main and the thread's start hold no call site of the user's further out.
    return !f.function.empty() && f.function != "main";
  };
  callstack::Walk(callstack::FrameVisitor(visit));
  return text::WithSourceLines(report, path);
}

}  // namespace harness::detail
