#include "harness/internal/coloring.h"

#include <unistd.h>

#include <array>
#include <cstdlib>

namespace harness::detail {

namespace {

struct Word {
  std::string_view text;
  std::string_view color;
};
constexpr std::array<Word, 4> kResultWords = {
    {{"PASS", kColorGreen}, {"FAIL", kColorRed}, {"SKIP", kColorYellow}, {"LATE", kColorRed}}};

void appendColored(std::string& out, std::string_view color, std::string_view text) {
  out += color;
  out += text;
  out += kColorReset;
}

// The colour of a verdict line, or of the word of a result line at `line`'s start (after any
// blanks), with where the word is; an empty colour for any other line.
Word resultWord(std::string_view line, size_t& at) {
  for (const Word& w : kResultWords)
    if (line == w.text) {
      at = 0;
      return w;
    }
  size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos || line.substr(start, 4) != "--- ") return {};
  std::string_view rest = line.substr(start + 4);
  for (const Word& w : kResultWords)
    if (rest.size() > w.text.size() && rest.starts_with(w.text) && rest[w.text.size()] == ':') {
      at = start + 4;
      return w;
    }
  return {};
}

// The tabs a "Diff:" line begins with, or "" when `line` is none.
std::string_view diffStart(std::string_view line) {
  size_t tabs = line.find_first_not_of('\t');
  if (tabs == 0 || tabs == std::string_view::npos || line.substr(tabs) != "Diff:") return {};
  return line.substr(0, tabs);
}

// Whether `line` is a line of the diff whose lines begin with `prefix`.
bool inDiff(std::string_view line, std::string_view prefix) {
  if (prefix.empty() || !line.starts_with(prefix) || line.size() == prefix.size()) return false;
  char first = line[prefix.size()];
  return first == '-' || first == '+' || first == '@' || first == ' ';
}

}  // namespace

bool ColorWanted(Color when) {
  if (when != Color::Auto) return when == Color::Always;
  const char* noColor = std::getenv("NO_COLOR");
  return isatty(STDOUT_FILENO) == 1 && !(noColor && *noColor);
}

std::string Colored(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  std::string_view diff;  // the tabs of the diff's lines while in one
  while (!text.empty()) {
    size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    std::string_view end = newline == std::string_view::npos ? "" : "\n";
    text.remove_prefix(line.size() + end.size());

    if (inDiff(line, diff)) {
      std::string_view body = line.substr(diff.size());
      out += diff;
      if (body[0] == '-' || body[0] == '+')
        appendColored(out, body[0] == '-' ? kColorRed : kColorGreen, body);
      else
        out += body;
      out += end;
      continue;
    }
    diff = diffStart(line);
    size_t at = 0;
    if (Word w = resultWord(line, at); !w.color.empty()) {
      out += line.substr(0, at);
      appendColored(out, w.color, w.text);
      out += line.substr(at + w.text.size());
    } else {
      out += line;
    }
    out += end;
  }
  return out;
}

}  // namespace harness::detail
