#include "textdiff/unified_diff.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "textdiff/internal/line_index.h"
#include "textdiff/internal/produced_lines.h"

namespace textdiff {
namespace {

void appendNumber(std::string& out, size_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// [start, stop) counted from 0, written counted from 1; an empty range names the line before it.
void appendRange(std::string& out, size_t start, size_t stop) {
  const size_t length = stop - start;
  if (length == 1) {
    appendNumber(out, start + 1);
    return;
  }
  appendNumber(out, length == 0 ? start : start + 1);
  out += ',';
  appendNumber(out, length);
}

void appendFileLine(std::string& out, std::string_view marker, std::string_view name,
                    std::string_view date, std::string_view lineEnd) {
  out.append(marker).append(name);
  if (!date.empty()) out.append("\t").append(date);
  out.append(lineEnd);
}

// Calls visit(prefix, line) for every line the hunk prints, in order.
template <class Lines, class Visit>
void forEachLine(const Hunk& hunk, const Lines& a, const Lines& b, Visit visit) {
  for (const EditRun& r : hunk) {
    const char aPrefix = r.tag == Tag::Equal ? ' ' : '-';
    for (size_t k = r.i1; k < r.i2; k++) visit(aPrefix, a[k]);  // empty for an insert run
    if (r.tag != Tag::Equal) {
      for (size_t k = r.j1; k < r.j2; k++) visit('+', b[k]);  // empty for a delete run
    }
  }
}

// The lines SplitLines cuts, as views; the last one, which gets a break of its own, is kept in
// `last`.
std::vector<std::string_view> lineViews(std::string_view text, std::string& last) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
    lines.push_back(text.substr(start, end + 1 - start));
  last.assign(text.substr(start)).push_back('\n');
  lines.push_back(last);
  return lines;
}

}  // namespace

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  lines.reserve(detail::CountBreaks(text) + 1);
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
    lines.emplace_back(text.substr(start, end + 1 - start));
  }
  lines.emplace_back(text.substr(start)).push_back('\n');
  return lines;
}

namespace {

// The ids are taken by value so that they go as soon as the lines are matched, before the diff
// text is written: for lists of millions of lines they are as large as the lines' starts.
std::vector<Hunk> hunksOf(detail::LineIds ids, int context) {
  return GroupHunks(EditRuns(detail::MatchingBlocksOf(ids)), context);
}

template <class Lines>
std::string writeDiff(const std::vector<Hunk>& hunks, const Lines& a, const Lines& b,
                      std::string_view fromName, std::string_view fromDate, std::string_view toName,
                      std::string_view toDate, std::string_view lineEnd) {
  if (lineEnd.empty()) lineEnd = "\n";
  std::string out;
  if (hunks.empty()) return out;
  // Diffs of long lists run to megabytes; growing the text step by step would copy it each time.
  // The range lines are estimated; the rest is exact.
  size_t size =
      16 + fromName.size() + fromDate.size() + toName.size() + toDate.size() + 2 * lineEnd.size();
  for (const Hunk& hunk : hunks) {
    size += 32 + lineEnd.size();
    forEachLine(hunk, a, b, [&](char, std::string_view line) { size += 1 + line.size(); });
  }
  out.reserve(size);
  appendFileLine(out, "--- ", fromName, fromDate, lineEnd);
  appendFileLine(out, "+++ ", toName, toDate, lineEnd);
  for (const Hunk& hunk : hunks) {
    out += "@@ -";
    appendRange(out, hunk.front().i1, hunk.back().i2);
    out += " +";
    appendRange(out, hunk.front().j1, hunk.back().j2);
    out.append(" @@").append(lineEnd);
    forEachLine(hunk, a, b, [&](char prefix, std::string_view line) {
      out += prefix;
      out += line;
    });
  }
  return out;
}

template <class Lines>
std::string unifiedDiff(const Lines& a, const Lines& b, std::string_view fromName,
                        std::string_view fromDate, std::string_view toName, std::string_view toDate,
                        std::string_view lineEnd, int context) {
  return writeDiff(hunksOf(detail::InternLines(a, b), context), a, b, fromName, fromDate, toName,
                   toDate, lineEnd);
}

}  // namespace

std::string UnifiedDiff(const std::vector<std::string>& a, const std::vector<std::string>& b,
                        std::string_view fromName, std::string_view fromDate,
                        std::string_view toName, std::string_view toDate, std::string_view lineEnd,
                        int context) {
  return unifiedDiff(a, b, fromName, fromDate, toName, toDate, lineEnd, context);
}

std::string UnifiedDiffOfViews(const std::vector<std::string_view>& a,
                               const std::vector<std::string_view>& b, std::string_view fromName,
                               std::string_view fromDate, std::string_view toName,
                               std::string_view toDate, std::string_view lineEnd, int context) {
  return unifiedDiff(a, b, fromName, fromDate, toName, toDate, lineEnd, context);
}

std::string UnifiedDiffOfTexts(std::string_view a, std::string_view b, std::string_view fromName,
                               std::string_view fromDate, std::string_view toName,
                               std::string_view toDate, std::string_view lineEnd, int context) {
  if (a.size() + b.size() < kWholeTextsBelow) {
    // Texts of up to a few megabytes keep their line starts for the hunks' lines: finding them
    // again costs more than the memory they hold.
    const detail::TextLines aLines(a), bLines(b);
    return unifiedDiff(aLines, bLines, fromName, fromDate, toName, toDate, lineEnd, context);
  }
  if (detail::TextLines::Fits(a) && detail::TextLines::Fits(b)) {
    // Matching needs only the ids: for texts of millions of lines the line starts go meanwhile
    // and are found again for the hunks' lines, which keeps a list's worth of memory free.
    detail::LineIds ids;
    {
      const detail::TextLines aLines(a), bLines(b);
      ids = detail::InternLines(aLines, bLines);
    }
    const std::vector<Hunk> hunks = hunksOf(std::move(ids), context);
    if (hunks.empty()) return "";
    return writeDiff(hunks, detail::TextLines(a), detail::TextLines(b), fromName, fromDate,
                     toName, toDate, lineEnd);
  }
  // Texts of 4 GiB or more: a view per line.
  std::string aLast, bLast;
  return unifiedDiff(lineViews(a, aLast), lineViews(b, bLast), fromName, fromDate, toName, toDate,
                     lineEnd, context);
}

namespace {

std::string produceWhole(const TextProducer& produce) {
  std::string text;
  produce([&](std::string_view piece) { text.append(piece); });
  return text;
}

// `produce`, with each piece also added to `digest`.
TextProducer digesting(const TextProducer& produce, detail::TextDigest& digest) {
  return [&produce, &digest](const TextSink& sink) {
    produce([&](std::string_view piece) {
      digest.Add(piece);
      sink(piece);
    });
  };
}

// The lines of the first (or second) list that the hunks print.
std::vector<detail::LineRange> printedLines(const std::vector<Hunk>& hunks, bool first) {
  std::vector<detail::LineRange> ranges;
  ranges.reserve(hunks.size());
  for (const Hunk& hunk : hunks) {
    if (first) {
      ranges.push_back({hunk.front().i1, hunk.back().i2});
    } else {
      ranges.push_back({hunk.front().j1, hunk.back().j2});
    }
  }
  return ranges;
}

}  // namespace

std::string UnifiedDiffOfProducers(const TextProducer& a, const TextProducer& b,
                                   std::string_view fromName, std::string_view fromDate,
                                   std::string_view toName, std::string_view toDate,
                                   std::string_view lineEnd, int context, size_t wholeBelow) {
  return UnifiedDiffOfProducers(a, b, produceWhole(b), fromName, fromDate, toName, toDate, lineEnd,
                                context, wholeBelow);
}

std::string UnifiedDiffOfProducers(const TextProducer& a, const TextProducer& b, std::string bText,
                                   std::string_view fromName, std::string_view fromDate,
                                   std::string_view toName, std::string_view toDate,
                                   std::string_view lineEnd, int context, size_t wholeBelow) {
  auto whole = [&](const std::string& bText) {
    return UnifiedDiffOfTexts(produceWhole(a), bText, fromName, fromDate, toName, toDate, lineEnd,
                              context);
  };
  detail::LineIds ids;
  detail::TextDigest aMatched, bMatched;
  {
    // The second text, its lines and their table go before the matching, which needs the ids
    // only.
    const std::string held = std::move(bText);
    if (held.size() < wholeBelow || !detail::TextLines::Fits(held)) return whole(held);
    bMatched.Add(held);
    ids = detail::InternProduced(digesting(a, aMatched), detail::TextLines(held));
  }
  const size_t aCount = ids.a.size(), bCount = ids.b.size();
  const std::vector<Hunk> hunks = hunksOf(std::move(ids), context);
  if (hunks.empty()) return "";
  detail::TextDigest aKept, bKept;
  const detail::KeptLines aLines(digesting(a, aKept), printedLines(hunks, true));
  const detail::KeptLines bLines(digesting(b, bKept), printedLines(hunks, false));
  // Lines kept from another text than the one matched would be printed under the wrong hunks.
  if (aLines.Count() != aCount || bLines.Count() != bCount || aKept.Value() != aMatched.Value() ||
      bKept.Value() != bMatched.Value())
    return whole(produceWhole(b));
  return writeDiff(hunks, aLines, bLines, fromName, fromDate, toName, toDate, lineEnd);
}

}  // namespace textdiff
