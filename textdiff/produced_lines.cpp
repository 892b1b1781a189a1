/*
 * Runs the producer once, copies only lines inside the given ranges into one buffer, and finds
 * them by their original numbers. Ranges must ascend, since the cursor over them only moves
 * forward. Other lines are counted but cannot be looked up.
 */
#include "textdiff/internal/produced_lines.h"

#include <algorithm>

#include "textdiff/internal/line_index.h"

namespace textdiff::internal {

KeptLines::KeptLines(const TextProducer& produce, const std::vector<LineRange>& ranges) {
  auto range = ranges.begin();
  auto keep = [&](std::string_view line) {
    const size_t k = count_++;
    while (range != ranges.end() && range->stop <= k) ++range;
    if (range == ranges.end() || k < range->first) return;
    if (kept_.empty() || kept_.back().first != range->first) {
      kept_.push_back({range->first, starts_.size()});
    }
    starts_.push_back(text_.size());
    text_.append(line);
  };
  LineSplitter split;
  produce([&](std::string_view piece) {
    // A piece whose lines all come before the next range is only counted.
    while (range != ranges.end() && range->stop <= count_) ++range;
    const size_t ends = CountBreaks(piece);
    if (range == ranges.end() || count_ + ends <= range->first) {
      split.Pass(piece);
      count_ += ends;
    } else {
      split.Feed(piece, keep);
    }
  });
  split.Finish(keep);
  // Closing entry, so the last kept line has an end at starts_[at + 1].
  starts_.push_back(text_.size());
}

std::string_view KeptLines::operator[](size_t k) const {
  // The last range that starts at or before k holds it.
  const auto after = std::upper_bound(kept_.begin(), kept_.end(), k,
                                      [](size_t line, const Kept& r) { return line < r.first; });
  const size_t at = std::prev(after)->at + (k - std::prev(after)->first);
  return std::string_view(text_).substr(starts_[at], starts_[at + 1] - starts_[at]);
}

}  // namespace textdiff::internal
