// The line matcher behind the unified diff, in its three steps, for users who want the pieces
// alone: the matching blocks of two line lists, the edit runs that turn the first list into the
// second, and the grouping of those runs into hunks with context.
//
// Lines are compared as whole texts, byte for byte; nothing is ignored except that, when the
// second list has 200 lines or more, a line occurring in it more than size / 100 + 1 times
// ("popular") never starts a match. Such lines are still taken into a match that grows over them,
// so long runs of one repeated line cost no quadratic work. Among equally long matches the one
// starting earliest in the first list wins, then the one starting earliest in the second.
//
// Positions count lines from 0; ranges are half-open. Lists of up to 2^32 - 3 lines are handled;
// longer ones throw std::length_error. Nothing recurses, so lists of millions of lines are fine.
// The work is near-linear for lists that differ in a few places; it grows with the number of
// changes and with how often lines recur in the second list below the popular bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace textdiff {

// The `size` lines from `i` in the first list equal the `size` lines from `j` in the second.
struct MatchingBlock {
  std::size_t i = 0;
  std::size_t j = 0;
  std::size_t size = 0;

  bool operator==(const MatchingBlock&) const = default;
};

// The matching blocks of a and b in ascending order, adjacent blocks merged, ended by the block
// (a.size(), b.size(), 0).
std::vector<MatchingBlock> MatchingBlocks(const std::vector<std::string>& a,
                                          const std::vector<std::string>& b);

enum class Tag : uint8_t {
  Equal,    // lines i1..i2 of a equal lines j1..j2 of b
  Replace,  // lines i1..i2 of a give way to lines j1..j2 of b
  Delete,   // lines i1..i2 of a are dropped; j1 == j2
  Insert,   // lines j1..j2 of b are added; i1 == i2
};

// One step of the edit script: a tag and the half-open ranges [i1, i2) of a and [j1, j2) of b.
struct EditRun {
  Tag tag = Tag::Equal;
  std::size_t i1 = 0;
  std::size_t i2 = 0;
  std::size_t j1 = 0;
  std::size_t j2 = 0;

  bool operator==(const EditRun&) const = default;
};

// The runs that turn a into b, in order, from the blocks MatchingBlocks gives for them: the gap
// before each block becomes a Replace, Delete or Insert run, the block itself an Equal run.
// Two lists with no lines at all give no runs.
std::vector<EditRun> EditRuns(const std::vector<MatchingBlock>& blocks);

// Consecutive runs printed under one range header.
using Hunk = std::vector<EditRun>;

// Groups runs, as EditRuns gives them, into hunks that keep `context` equal lines around each
// change (a negative context stands for 3). Leading and trailing equal runs are cut to `context`
// lines; an equal run of more than 2 * context lines splits two hunks, giving each `context` of its
// lines. No change, no hunk. With context 0 a hunk may hold empty Equal runs at its ends; they
// print nothing.
std::vector<Hunk> GroupHunks(std::vector<EditRun> runs, int context);

}  // namespace textdiff
