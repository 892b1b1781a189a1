#include "textdiff/sequence_matcher.h"

#include <algorithm>
#include <cstdint>

#include "textdiff/internal/line_index.h"

namespace textdiff {
namespace {

using detail::LineIds;
using detail::MatchWay;
using detail::PositionIndex;

struct Range {
  size_t alo, ahi, blo, bhi;
};

// A diagonal stretch of matching lines that cannot grow at either end: a[i + t] and b[j + t]
// match for t below length. Lines match here when they are equal and not popular.
struct Run {
  uint32_t i, j, length;
};

// Finds longest matches between ranges of the two lists, in one of two ways that give the same
// match. The scan reads the range row by row: row i records for each j the length of the match
// ending at a[i] and b[j]. When the lists differ in a few places, their matching lines form a few
// long runs, listed once for all ranges; a range's longest match is then its longest run cut to
// the range, which costs the number of runs rather than the range's rows.
class LongestMatcher {
 public:
  LongestMatcher(const LineIds& ids, const PositionIndex& index, MatchWay way)
      : a_(ids.a), b_(ids.b), index_(index), way_(way) {
    if (way != MatchWay::Scan) listRuns();
  }

  MatchingBlock Find(const Range& r) {
    // A few runs are read for any range: a scan, even of one row, needs its array over all of b.
    constexpr size_t kFewRuns = 64;
    const bool byRuns = way_ == MatchWay::Runs || (way_ == MatchWay::Cheaper && !scanOnly_ &&
                                                   runs_.size() <= r.ahi - r.alo + kFewRuns);
    MatchingBlock best = byRuns ? longestRun(r) : scan(r);
    // Lines left out of the index (popular ones) join the match here, as does any match that
    // neither way could start (best.size == 0 grows from the ranges' starts).
    while (best.i > r.alo && best.j > r.blo && a_[best.i - 1] == b_[best.j - 1]) {
      best.i--;
      best.j--;
      best.size++;
    }
    while (best.i + best.size < r.ahi && best.j + best.size < r.bhi &&
           a_[best.i + best.size] == b_[best.j + best.size]) {
      best.size++;
    }
    return best;
  }

 private:
  bool matches(size_t i, size_t j) const {
    return a_[i] == b_[j] && !index_.Positions(b_[j]).empty();
  }

  // The runs, while there are fewer than there are lines in the first list; beyond that, none,
  // and every range is scanned, unless runs are asked for.
  void listRuns() {
    const size_t limit = way_ == MatchWay::Runs ? SIZE_MAX : a_.size();
    for (size_t i = 0; i < a_.size(); i++) {
      for (uint32_t j : index_.Positions(a_[i])) {
        if (i > 0 && j > 0 && matches(i - 1, j - 1)) continue;  // inside a run listed already
        size_t length = 1;
        while (i + length < a_.size() && j + length < b_.size() && matches(i + length, j + length))
          length++;
        if (runs_.size() == limit) {
          runs_ = {};
          scanOnly_ = true;
          return;
        }
        runs_.push_back({static_cast<uint32_t>(i), j, static_cast<uint32_t>(length)});
      }
    }
  }

  // The scan's match: the longest, and among equally long ones the one that ends first in row
  // order (in a, then in b), which for equal lengths is the one that starts first.
  MatchingBlock longestRun(const Range& r) const {
    MatchingBlock best{r.alo, r.blo, 0};
    for (const Run& run : runs_) {
      // The run cut to the range: the part with i in [alo, ahi) and j in [blo, bhi).
      const size_t skip =
          std::max(r.alo > run.i ? r.alo - run.i : 0, r.blo > run.j ? r.blo - run.j : 0);
      const size_t stop = std::min({size_t{run.length}, r.ahi > run.i ? r.ahi - run.i : 0,
                                    r.bhi > run.j ? r.bhi - run.j : 0});
      if (stop <= skip) continue;
      const MatchingBlock cut{run.i + skip, run.j + skip, stop - skip};
      if (cut.size > best.size || (cut.size == best.size && best.size > 0 &&
                                   (cut.i < best.i || (cut.i == best.i && cut.j < best.j)))) {
        best = cut;
      }
    }
    return best;
  }

  // The scan's run lengths live in one array indexed by j, stamped with the row that wrote them,
  // so a new row needs no clearing and the array serves every call.
  MatchingBlock scan(const Range& r) {
    if (rows_.empty()) rows_.resize(b_.size());
    startRows(r.ahi - r.alo);
    MatchingBlock best{r.alo, r.blo, 0};
    for (size_t i = r.alo; i < r.ahi; i++) {
      const uint32_t row = ++row_;
      std::span<const uint32_t> at = index_.Positions(a_[i]);
      // Run lengths of the previous row stay readable in `rows_` except at the slot this row
      // wrote last: its old value is kept aside, for the position right after it.
      size_t lastWritten = SIZE_MAX;
      Stamped overwritten;
      for (auto it = std::lower_bound(at.begin(), at.end(), r.blo); it != at.end() && *it < r.bhi;
           ++it) {
        const size_t j = *it;
        uint32_t k = 1;
        if (j > r.blo) {
          const Stamped& before = lastWritten == j - 1 ? overwritten : rows_[j - 1];
          if (before.row == row - 1) k = before.length + 1;
        }
        overwritten = rows_[j];
        lastWritten = j;
        rows_[j] = {row, k};
        // Strictly greater: among equally long matches the first found stays.
        if (k > best.size) best = {i + 1 - k, j + 1 - k, k};
      }
    }
    return best;
  }

  struct Stamped {
    uint32_t row = 0;
    uint32_t length = 0;
  };

  // Skips one stamp so that the first row of a call sees an empty previous row, and restamps
  // everything before the counter could wrap.
  void startRows(size_t rows) {
    if (uint64_t{row_} + rows + 2 > UINT32_MAX) {
      std::fill(rows_.begin(), rows_.end(), Stamped{});
      row_ = 0;
    }
    ++row_;
  }

  const std::vector<uint32_t>& a_;
  const std::vector<uint32_t>& b_;
  const PositionIndex& index_;
  const MatchWay way_;
  std::vector<Run> runs_;
  bool scanOnly_ = false;
  std::vector<Stamped> rows_;  // made on the first scan
  uint32_t row_ = 0;
};

}  // namespace

namespace detail {

std::vector<MatchingBlock> MatchingBlocksOf(const LineIds& ids, MatchWay way) {
  const PositionIndex index(ids.b);
  LongestMatcher matcher(ids, index, way);

  // Each longest match splits its range in two; the parts are matched the same way. A stack of
  // pending ranges instead of recursion: a long list of scattered changes must not exhaust the
  // call stack. Blocks never overlap and ascend together in both lists, so sorting by i restores
  // the order the recursion would have produced.
  std::vector<MatchingBlock> blocks;
  std::vector<Range> pending{{0, ids.a.size(), 0, ids.b.size()}};
  while (!pending.empty()) {
    const Range r = pending.back();
    pending.pop_back();
    const MatchingBlock m = matcher.Find(r);
    if (m.size == 0) continue;
    blocks.push_back(m);
    if (r.alo < m.i && r.blo < m.j) pending.push_back({r.alo, m.i, r.blo, m.j});
    if (m.i + m.size < r.ahi && m.j + m.size < r.bhi) {
      pending.push_back({m.i + m.size, r.ahi, m.j + m.size, r.bhi});
    }
  }
  std::sort(blocks.begin(), blocks.end(),
            [](const MatchingBlock& x, const MatchingBlock& y) { return x.i < y.i; });

  std::vector<MatchingBlock> merged;
  merged.reserve(blocks.size() + 1);
  for (const MatchingBlock& m : blocks) {
    if (!merged.empty()) {
      MatchingBlock& last = merged.back();
      if (last.i + last.size == m.i && last.j + last.size == m.j) {
        last.size += m.size;
        continue;
      }
    }
    merged.push_back(m);
  }
  merged.push_back({ids.a.size(), ids.b.size(), 0});
  return merged;
}

}  // namespace detail

std::vector<MatchingBlock> MatchingBlocks(const std::vector<std::string>& a,
                                          const std::vector<std::string>& b) {
  return detail::MatchingBlocksOf(detail::InternLines(a, b));
}

}  // namespace textdiff
