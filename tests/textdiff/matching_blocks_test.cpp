// The matching blocks against the matcher's definition, worked out the slow way: the longest
// match of each range by comparing every pair of lines, recursively on both sides of it. The
// matcher finds the same blocks by scanning rows or from its list of runs, whichever is cheaper
// for a range; each way is checked alone as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "textdiff/internal/line_index.h"
#include "textdiff/sequence_matcher.h"

namespace {

using textdiff::MatchingBlock;
using textdiff::detail::MatchWay;
using Lines = std::vector<std::string>;

struct Slow {
  const Lines& a;
  const Lines& b;
  std::map<std::string, size_t> counts;
  size_t popularAbove = SIZE_MAX;

  Slow(const Lines& a, const Lines& b) : a(a), b(b) {
    for (const std::string& line : b) counts[line]++;
    if (b.size() >= 200) popularAbove = b.size() / 100 + 1;
  }

  bool starts(size_t i, size_t j) const { return a[i] == b[j] && counts.at(b[j]) <= popularAbove; }

  // The longest run of pairs that may start a match, first in row order among equals, then
  // grown over any equal lines at both ends.
  MatchingBlock longest(size_t alo, size_t ahi, size_t blo, size_t bhi) const {
    MatchingBlock best{alo, blo, 0};
    for (size_t i = alo; i < ahi; i++) {
      for (size_t j = blo; j < bhi; j++) {
        size_t k = 0;
        while (i >= alo + k && j >= blo + k && starts(i - k, j - k)) k++;
        if (k > best.size) best = {i + 1 - k, j + 1 - k, k};
      }
    }
    while (best.i > alo && best.j > blo && a[best.i - 1] == b[best.j - 1]) {
      best.i--, best.j--, best.size++;
    }
    while (best.i + best.size < ahi && best.j + best.size < bhi &&
           a[best.i + best.size] == b[best.j + best.size]) {
      best.size++;
    }
    return best;
  }

  void blocks(size_t alo, size_t ahi, size_t blo, size_t bhi, std::vector<MatchingBlock>& out) {
    const MatchingBlock m = longest(alo, ahi, blo, bhi);
    if (m.size == 0) return;
    if (alo < m.i && blo < m.j) blocks(alo, m.i, blo, m.j, out);
    out.push_back(m);
    if (m.i + m.size < ahi && m.j + m.size < bhi) blocks(m.i + m.size, ahi, m.j + m.size, bhi, out);
  }

  std::vector<MatchingBlock> All() {
    std::vector<MatchingBlock> found, merged;
    blocks(0, a.size(), 0, b.size(), found);
    for (const MatchingBlock& m : found) {
      if (!merged.empty() && merged.back().i + merged.back().size == m.i &&
          merged.back().j + merged.back().size == m.j) {
        merged.back().size += m.size;
      } else {
        merged.push_back(m);
      }
    }
    merged.push_back({a.size(), b.size(), 0});
    return merged;
  }
};

TEST(MatchingBlocks, AreTheLongestMatchesFoundRecursively) {
  std::mt19937 random(7);
  auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
  for (int round = 0; round < 600; round++) {
    const size_t size = 1 + below(round < 550 ? 30 : 260);  // some past the popular-line bound
    const size_t distinct = 1 + below(round % 2 ? size : 6);
    Lines a, b;
    for (size_t k = 0; k < size; k++) a.push_back(std::to_string(below(distinct)));
    if (round % 3 == 0) {
      // A few changes, insertions and deletions in a copy: a few long runs.
      b = a;
      for (size_t edits = below(5); edits > 0; edits--) {
        const size_t at = below(b.size() + 1);
        switch (below(3)) {
          case 0:
            b.insert(b.begin() + static_cast<long>(at), "new");
            break;
          case 1:
            if (at < b.size()) b.erase(b.begin() + static_cast<long>(at));
            break;
          default:
            if (at < b.size()) b[at] = "changed";
        }
      }
    } else {
      for (size_t k = 0, n = 1 + below(size + 10); k < n; k++)
        b.push_back(std::to_string(below(distinct)));
    }
    const std::vector<MatchingBlock> want = Slow(a, b).All();
    ASSERT_EQ(textdiff::MatchingBlocks(a, b), want) << "round " << round;
    const textdiff::detail::LineIds ids = textdiff::detail::InternLines(a, b);
    for (MatchWay way : {MatchWay::Scan, MatchWay::Runs})
      ASSERT_EQ(textdiff::detail::MatchingBlocksOf(ids, way), want) << "round " << round;
  }
}

}  // namespace
