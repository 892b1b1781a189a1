// The line diff: the unified diff of two texts, applied to the first, must give the second; the
// diff of the texts viewed whole and of the texts produced in pieces, matched as they stream by,
// must be that same diff.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "textdiff/unified_diff.h"

namespace {

[[noreturn]] void wrong() { std::abort(); }

// The lines of `diff` (each with its "\n"), split for reading.
std::vector<std::string_view> linesOf(std::string_view diff) {
  std::vector<std::string_view> out;
  while (!diff.empty()) {
    size_t nl = diff.find('\n');
    if (nl == std::string_view::npos) wrong();  // every line ends in "\n"
    out.push_back(diff.substr(0, nl + 1));
    diff.remove_prefix(nl + 1);
  }
  return out;
}

// "start,count" or "start" (count 1).
void readRange(std::string_view& header, size_t& start, size_t& count) {
  size_t end = header.find_first_not_of("0123456789,");
  std::string_view range = header.substr(0, end);
  header.remove_prefix(end);
  size_t comma = range.find(',');
  start = std::stoul(std::string(range.substr(0, comma)));
  count = comma == std::string_view::npos ? 1 : std::stoul(std::string(range.substr(comma + 1)));
}

// `a` patched by the hunks of `diff`.
std::vector<std::string> patch(const std::vector<std::string>& a, std::string_view diff) {
  std::vector<std::string_view> lines = linesOf(diff);
  if (lines.size() < 3 || lines[0] != "--- a\n" || lines[1] != "+++ b\n") wrong();
  std::vector<std::string> out;
  size_t at = 0;  // lines of a used so far
  for (size_t k = 2; k < lines.size();) {
    std::string_view header = lines[k++];
    if (!header.starts_with("@@ -")) wrong();
    header.remove_prefix(4);
    size_t oldStart, oldCount, newStart, newCount;
    readRange(header, oldStart, oldCount);
    if (!header.starts_with(" +")) wrong();
    header.remove_prefix(2);
    readRange(header, newStart, newCount);
    if (header != " @@\n") wrong();
    // A range of no lines names the line before it.
    const size_t first = oldCount == 0 ? oldStart : oldStart - 1;
    if (first < at || first > a.size()) wrong();
    out.insert(out.end(), a.begin() + at, a.begin() + first);
    at = first;
    if ((newCount == 0 ? newStart : newStart - 1) != out.size()) wrong();
    size_t oldSeen = 0, newSeen = 0;
    while (k < lines.size() && !lines[k].starts_with("@@")) {
      std::string_view line = lines[k++];
      std::string_view body = line.substr(1);
      if (line[0] == ' ' || line[0] == '-') {
        if (at >= a.size() || a[at] != body) wrong();
        at++;
        oldSeen++;
        if (line[0] == ' ') {
          out.emplace_back(body);
          newSeen++;
        }
      } else if (line[0] == '+') {
        out.emplace_back(body);
        newSeen++;
      } else {
        wrong();
      }
    }
    if (oldSeen != oldCount || newSeen != newCount) wrong();
  }
  out.insert(out.end(), a.begin() + at, a.end());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int context = in.ConsumeIntegralInRange(0, 4);
  // Few distinct bytes, so that lines repeat and match.
  auto text = [&in] {
    std::string s = in.ConsumeRandomLengthString(2048);
    for (char& c : s) c = "ab\nc\n"[static_cast<unsigned char>(c) % 5];
    return s;
  };
  const std::string x = text(), y = text();
  const size_t pieceSize = in.ConsumeIntegralInRange<size_t>(1, 64);
  const std::vector<std::string> a = textdiff::SplitLines(x);
  const std::vector<std::string> b = textdiff::SplitLines(y);
  const std::string diff = textdiff::UnifiedDiff(a, b, "a", "", "b", "", "", context);
  if (textdiff::UnifiedDiffOfTexts(x, y, "a", "", "b", "", "", context) != diff) wrong();
  auto pieces = [pieceSize](const std::string& whole) {
    return [&whole, pieceSize](const textdiff::TextSink& sink) {
      for (size_t at = 0; at < whole.size(); at += pieceSize) {
        sink(std::string_view(whole).substr(at, pieceSize));
      }
    };
  };
  if (textdiff::UnifiedDiffOfProducers(pieces(x), pieces(y), "a", "", "b", "", "", context, 0) !=
      diff) {
    wrong();
  }
  if (diff.empty()) {
    if (a != b) wrong();
    return 0;
  }
  if (patch(a, diff) != b) wrong();
  return 0;
}
