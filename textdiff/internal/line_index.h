// The two line lists as integer ids, and where each line of the second list occurs, so that the
// matcher compares integers and never touches the texts again.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textdiff/internal/produced_lines.h"
#include "textdiff/sequence_matcher.h"
#include "textdiff/unified_diff.h"

namespace textdiff::detail {

// The bytes of an 8-byte word of text that are line breaks: the high bit of each such byte set,
// every other bit clear. Exact (no carry crosses a byte), so the marks can be counted and located.
inline uint64_t BreakMarks(const char* word) {
  constexpr uint64_t kBreaks = 0x0a0a0a0a0a0a0a0aULL;
  constexpr uint64_t kLow = 0x7f7f7f7f7f7f7f7fULL;
  uint64_t w;
  std::memcpy(&w, word, sizeof w);
  const uint64_t x = w ^ kBreaks;  // a zero byte where a break was
  return ~(((x & kLow) + kLow) | x) & ~kLow;
}

// Calls found(position) for each line break of the text, in order. Dumps are mostly lines of a
// dozen bytes, for which a memchr call per line costs several times this word-at-a-time scan.
template <class Found>
void ForEachBreak(std::string_view text, Found&& found) {
  const char* p = text.data();
  const size_t n = text.size();
  size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    for (uint64_t marks = BreakMarks(p + k); marks != 0; marks &= marks - 1) {
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(marks)
                                                                 : std::countl_zero(marks);
      found(k + static_cast<size_t>(bit) / 8);
    }
  }
  for (; k < n; k++) {
    if (p[k] == '\n') found(k);
  }
}

// Without a population-count instruction in the target, std::popcount is a library call per
// word: the marks are added up bytewise instead (a byte of the sum counts up to 255 words) and
// the bytes of the sum added together now and then.
inline size_t CountBreaks(std::string_view text) {
  constexpr uint64_t kLanes = 0x00ff00ff00ff00ffULL;
  const char* p = text.data();
  const size_t n = text.size();
  size_t count = 0, k = 0;
  while (k + 8 <= n) {
    uint64_t bytes = 0;
    for (int words = 0; words < 255 && k + 8 <= n; words++, k += 8) bytes += BreakMarks(p + k) >> 7;
    const uint64_t pairs = (bytes & kLanes) + ((bytes >> 8) & kLanes);
    count += static_cast<size_t>((pairs * 0x0001000100010001ULL) >> 48);
  }
  for (; k < n; k++) count += p[k] == '\n';
  return count;
}

// A line of the first list that the second list does not hold. It equals no id of the second list.
inline constexpr uint32_t kAbsentLine = UINT32_MAX;

// The longest list handled: positions, ids and the matcher's row stamps are 32-bit.
inline constexpr size_t kMaxLines = UINT32_MAX - 2;

// Equal texts get equal ids: a line's id is the position of its first occurrence in the second
// list, so ids are below b.size() and lines near each other have ids near each other. Lines of
// the first list that the second lacks are kAbsentLine.
struct LineIds {
  std::vector<uint32_t> a;
  std::vector<uint32_t> b;
};

// The lines of a text as SplitLines cuts them, viewed where they are: a 32-bit start per line
// rather than a view (16 bytes) or a string per line, for dumps of millions of short lines. The
// text must outlive it and be shorter than 4 GiB (Fits).
class TextLines {
 public:
  static bool Fits(std::string_view text) { return text.size() < UINT32_MAX; }
  explicit TextLines(std::string_view text);

  size_t size() const { return starts_.size(); }
  std::string_view operator[](size_t k) const {
    if (k + 1 == starts_.size()) return last_;
    return {text_.data() + starts_[k], starts_[k + 1] - starts_[k]};
  }

 private:
  std::string_view text_;
  std::vector<uint32_t> starts_;
  std::string last_;  // the rest after the last break, with a break of its own
};

// Throws std::length_error for a list longer than kMaxLines. Lines are texts or views of texts,
// in a vector or a TextLines.
template <class Lines>
LineIds InternLines(const Lines& a, const Lines& b);
extern template LineIds InternLines(const std::vector<std::string>&,
                                    const std::vector<std::string>&);
extern template LineIds InternLines(const std::vector<std::string_view>&,
                                    const std::vector<std::string_view>&);
extern template LineIds InternLines(const TextLines&, const TextLines&);

// The same with the first list's text produced by `a` and read piece by piece: its lines are
// looked up as they come and never kept.
LineIds InternProduced(const TextProducer& a, const TextLines& b);

// How the longest match of a range is found: each way gives the same blocks (see
// sequence_matcher.cpp); the matcher takes the cheaper one for each range, tests take either.
enum class MatchWay { Cheaper, Scan, Runs };

// The matching blocks (sequence_matcher.h) of the two lists the ids were made from.
std::vector<MatchingBlock> MatchingBlocksOf(const LineIds& ids, MatchWay way = MatchWay::Cheaper);

// For each id of the second list, its positions in that list, ascending. Popular lines (see
// sequence_matcher.h) have none, nor has kAbsentLine. `b` must outlive the index.
class PositionIndex {
 public:
  explicit PositionIndex(const std::vector<uint32_t>& b);

  std::span<const uint32_t> Positions(uint32_t id) const {
    if (id >= offsets_.size() - 1) return {};
    const uint32_t first = offsets_[id], stop = offsets_[id + 1];
    if (first != stop) return {repeated_.data() + first, repeated_.data() + stop};
    // A line that occurs once is at the position its id names, where `b` holds the id itself.
    if (once_[id]) return {b_.data() + id, 1};
    return {};
  }

 private:
  const std::vector<uint32_t>& b_;
  // The positions of an id that occurs more than once are repeated_[offsets_[id], offsets_[id+1]).
  // Most lines of a dump occur once: a list of their positions would only repeat b, so they are
  // marked in once_ instead.
  std::vector<uint32_t> offsets_;
  std::vector<uint32_t> repeated_;
  std::vector<bool> once_;
};

}  // namespace textdiff::detail
