/*
 * Turns matching blocks into runs that cover both lists in order, then cuts the runs into hunks
 * with context lines around the changes. EditRuns emits the gap before each block and then the
 * block itself, so lines after the last match get a run only if a closing block of size 0 sits at
 * the ends of both lists.
 */
#include <algorithm>

#include "textdiff/sequence_matcher.h"

namespace textdiff {

std::vector<EditRun> EditRuns(const std::vector<MatchingBlock>& blocks) {
  std::vector<EditRun> runs;
  runs.reserve(2 * blocks.size());
  size_t i = 0, j = 0;
  for (const MatchingBlock& m : blocks) {
    if (i < m.i && j < m.j) {
      runs.push_back({Tag::Replace, i, m.i, j, m.j});
    } else if (i < m.i) {
      runs.push_back({Tag::Delete, i, m.i, j, j});
    } else if (j < m.j) {
      runs.push_back({Tag::Insert, i, i, j, m.j});
    }
    if (m.size > 0) runs.push_back({Tag::Equal, m.i, m.i + m.size, m.j, m.j + m.size});
    i = m.i + m.size;
    j = m.j + m.size;
  }
  return runs;
}

std::vector<Hunk> GroupHunks(std::vector<EditRun> runs, int context) {
  const size_t n = context < 0 ? 3 : static_cast<size_t>(context);
  // Two empty lists: one equal line stands in, and yields no hunk below.
  if (runs.empty()) runs.push_back({Tag::Equal, 0, 1, 0, 1});
  // Equal runs have as many lines on both sides.
  if (EditRun& first = runs.front(); first.tag == Tag::Equal) {
    const size_t keep = std::min(n, first.i2 - first.i1);
    first.i1 = first.i2 - keep;
    first.j1 = first.j2 - keep;
  }
  if (EditRun& last = runs.back(); last.tag == Tag::Equal) {
    const size_t keep = std::min(n, last.i2 - last.i1);
    last.i2 = last.i1 + keep;
    last.j2 = last.j1 + keep;
  }

  std::vector<Hunk> hunks;
  Hunk current;
  for (const EditRun& r : runs) {
    // With n = 3, equal lines [5, 15) end one hunk with [5, 8) and start the next with [12, 15).
    // An equal run at either end was cut to n lines above, so it never splits.
    if (r.tag == Tag::Equal && r.i2 - r.i1 > 2 * n) {
      current.push_back({Tag::Equal, r.i1, r.i1 + n, r.j1, r.j1 + n});
      hunks.push_back(std::move(current));
      current = {{Tag::Equal, r.i2 - n, r.i2, r.j2 - n, r.j2}};
    } else {
      current.push_back(r);
    }
  }
  if (!current.empty() && !(current.size() == 1 && current[0].tag == Tag::Equal)) {
    hunks.push_back(std::move(current));
  }
  return hunks;
}

}  // namespace textdiff
