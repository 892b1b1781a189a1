#include "textdiff/sequence_matcher.h"

#include <algorithm>
#include <cstdint>

#include "textdiff/internal/line_index.h"

namespace textdiff {
namespace {

using internal::LineIds;
using internal::PositionIndex;

struct Range {
  size_t alo, ahi, blo, bhi;
};

// Finds longest matches between ranges of the two lists. The scan's run lengths (row i records
// for j the length of the match ending at a[i] and b[j]) live in one array indexed by j, stamped
// with the row that wrote them, so a new row needs no clearing and the array serves every call.
class LongestMatcher {
 public:
  LongestMatcher(const LineIds& ids, const PositionIndex& index)
      : a_(ids.a), b_(ids.b), index_(index), runs_(ids.b.size()) {}

  MatchingBlock Find(const Range& r) {
    startRows(r.ahi - r.alo);
    MatchingBlock best{r.alo, r.blo, 0};
    for (size_t i = r.alo; i < r.ahi; i++) {
      const uint32_t row = ++row_;
      std::span<const uint32_t> at = index_.Positions(a_[i]);
      // Run lengths of the previous row stay readable in `runs_` except at the slot this row
      // wrote last: its old value is kept aside, for the position right after it.
      size_t lastWritten = SIZE_MAX;
      Run overwritten;
      for (auto it = std::lower_bound(at.begin(), at.end(), r.blo); it != at.end() && *it < r.bhi;
           ++it) {
        const size_t j = *it;
        uint32_t k = 1;
        if (j > r.blo) {
          const Run& before = lastWritten == j - 1 ? overwritten : runs_[j - 1];
          if (before.row == row - 1) k = before.length + 1;
        }
        overwritten = runs_[j];
        lastWritten = j;
        runs_[j] = {row, k};
        // Strictly greater: among equally long matches the first found stays.
        if (k > best.size) best = {i + 1 - k, j + 1 - k, k};
      }
    }
    // Lines left out of the index (popular ones) join the match here, as does any match that
    // the scan could not start (best.size == 0 grows from the ranges' starts).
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
  struct Run {
    uint32_t row = 0;
    uint32_t length = 0;
  };

  // Skips one stamp so that the first row of a call sees an empty previous row, and restamps
  // everything before the counter could wrap.
  void startRows(size_t rows) {
    if (uint64_t{row_} + rows + 2 > UINT32_MAX) {
      std::fill(runs_.begin(), runs_.end(), Run{});
      row_ = 0;
    }
    ++row_;
  }

  const std::vector<uint32_t>& a_;
  const std::vector<uint32_t>& b_;
  const PositionIndex& index_;
  std::vector<Run> runs_;
  uint32_t row_ = 0;
};

}  // namespace

namespace internal {

std::vector<MatchingBlock> MatchingBlocksOf(const LineIds& ids) {
  const PositionIndex index(ids.b);
  LongestMatcher matcher(ids, index);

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

}  // namespace internal

std::vector<MatchingBlock> MatchingBlocks(const std::vector<std::string>& a,
                                          const std::vector<std::string>& b) {
  return internal::MatchingBlocksOf(internal::InternLines(a, b));
}

}  // namespace textdiff
