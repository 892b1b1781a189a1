#include "text/source_lines.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace text {

namespace {

constexpr std::string_view kTraceLabel = "\tError Trace:\t";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Where a statement stands after the lines read so far: open brackets, and a comment or raw
// string literal that goes on past the end of a line.
class StatementScan {
 public:
  // Reads one more line; whether the statement ends on it.
  bool endsOn(std::string_view line) {
    char last = 0;
    for (size_t i = 0; i < line.size(); i++) {
      if (inComment_) {
        size_t close = line.find("*/", i);
        if (close == std::string_view::npos) return false;
        inComment_ = false;
        i = close + 1;
        continue;
      }
      if (!rawEnd_.empty()) {
        size_t close = line.find(rawEnd_, i);
        if (close == std::string_view::npos) return false;
        i = close + rawEnd_.size() - 1;
        rawEnd_.clear();
        last = '"';
        continue;
      }
      const char c = line[i];
      if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') break;
      if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
        inComment_ = true;
        i++;
        continue;
      }
      if (c == '"' && i > 0 && line[i - 1] == 'R') {
        size_t open = line.find('(', i);
        if (open == std::string_view::npos) return false;
        rawEnd_ = ")" + std::string(line.substr(i + 1, open - i - 1)) + "\"";
        i = open;
        continue;
      }
      // A quote after a digit separates digits (1'000).
      if (c == '"' || (c == '\'' && !(i > 0 && isDigit(line[i - 1])))) {
        size_t j = i + 1;
        while (j < line.size() && line[j] != c) j += line[j] == '\\' ? 2 : 1;
        i = j;
        last = c;
        continue;
      }
      if (c == '(' || c == '[' || c == '{') depth_++;
      if (c == ')' || c == ']' || c == '}') depth_--;
      if (c != ' ' && c != '\t' && c != '\r') last = c;
    }
    if (inComment_ || !rawEnd_.empty()) return false;
    // A block opened at the end of the line ends the statement before it (an if, a loop).
    if (last == '{') return depth_ <= 1;
    return depth_ <= 0 && (last == ';' || last == '}' || last == ')');
  }

 private:
  int depth_ = 0;
  bool inComment_ = false;
  std::string rawEnd_;  // the terminator of the raw string literal open, if any
};

size_t indentOf(std::string_view line) {
  size_t n = line.find_first_not_of(" \t");
  return n == std::string_view::npos ? line.size() : n;
}

// A directory opens like a file but cannot be read: that is no source either.
bool readFile(const std::string& path, std::string& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buffer[1 << 14];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace

TraceEntry FirstTraceEntry(std::string_view report) {
  size_t at = report.find(kTraceLabel);
  if (at == std::string_view::npos) return {};
  std::string_view entry = report.substr(at + kTraceLabel.size());
  entry = entry.substr(0, entry.find('\n'));
  if (!entry.empty() && entry.back() == '\r') entry.remove_suffix(1);
  size_t colon = entry.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string_view digits = entry.substr(colon + 1);
  int line = 0;
  auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), line);
  if (err != std::errc() || end != digits.data() + digits.size() || line <= 0) return {};
  return {std::string(entry.substr(0, colon)), line};
}

std::vector<std::string> StatementAt(std::string_view source, int line) {
  size_t pos = 0;
  for (int n = 1; n < line; n++) {
    pos = source.find('\n', pos);
    if (pos == std::string_view::npos) return {};
    pos++;
  }
  if (pos >= source.size()) return {};
  std::vector<std::string> lines;
  StatementScan scan;
  while (pos < source.size() && static_cast<int>(lines.size()) < kMaxStatementLines) {
    size_t nl = source.find('\n', pos);
    std::string_view text = source.substr(pos, nl == std::string_view::npos ? nl : nl - pos);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    lines.emplace_back(text);
    if (scan.endsOn(text) || nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  const size_t indent = indentOf(lines[0]);
  if (indent == lines[0].size()) return {};  // a blank line names no statement
  for (std::string& l : lines) l.erase(0, std::min(indent, indentOf(l)));
  return lines;
}

std::string WithSourceLines(std::string_view report, std::string_view path) {
  TraceEntry entry = FirstTraceEntry(report);
  if (entry.line == 0) return std::string(report);
  std::string source;
  if (!readFile(path.empty() ? entry.file : std::string(path), source)) return std::string(report);
  std::vector<std::string> statement = StatementAt(source, entry.line);
  if (statement.empty()) return std::string(report);

  const size_t label = report.find(kTraceLabel);
  const std::string lead = label > 0 && report[label - 1] == '\r' ? "\r" : "";
  // The trace's own later lines are led by the lead and three tabs; the first other line ends it.
  const std::string traceLine = "\n" + lead + "\t\t";
  size_t end = report.find('\n', label);
  while (end != std::string_view::npos && report.substr(end, traceLine.size()) == traceLine)
    end = report.find('\n', end + 1);
  std::string shown;
  for (size_t i = 0; i < statement.size(); i++)
    shown += lead + (i == 0 ? "\tCode:\t\t" : "\t\t\t") + statement[i] + "\n";
  std::string out(report);
  if (end == std::string_view::npos) {
    shown.pop_back();
    out += "\n" + shown;
  } else {
    out.insert(end + 1, shown);
  }
  return out;
}

}  // namespace text
