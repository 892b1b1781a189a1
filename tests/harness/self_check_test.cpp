// The self-check executable, run whole: split into two shards, it still runs each of its checks
// exactly once, and both halves pass.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "child_run.h"

namespace {

using harnesstest::ChildRun;
using harnesstest::RunProgram;

// Splits at newlines and drops whatever follows the last one: "a\nb\n" gives {"a", "b"}, while an
// unterminated tail is lost.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    out.push_back(text.substr(start, end - start));
  return out;
}

TEST(SelfCheck, TwoShardsTogetherRunEachCheckOnce) {
  ChildRun list = RunProgram({SELF_CHECK_PATH, "-test.list", "."});
  ASSERT_EQ(list.status, 0) << list.err;
  std::vector<std::string> all = lines(list.out);
  // With no names listed, the comparisons below would hold for shards that ran nothing.
  ASSERT_FALSE(all.empty());

  harnesstest::TempDir dir;
  std::vector<std::string> ran;
  for (int index = 0; index < 2; index++) {
    std::string status = dir.Path("status" + std::to_string(index));
    ChildRun r =
        RunProgram({SELF_CHECK_PATH, "-test.v"}, {{"TEST_TOTAL_SHARDS", "2"},
                                                  {"TEST_SHARD_INDEX", std::to_string(index)},
                                                  {"TEST_SHARD_STATUS_FILE", status}});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(r.out.ends_with("\nPASS\n")) << r.out;
    struct stat st;
    EXPECT_EQ(stat(status.c_str(), &st), 0) << "shard " << index << " left no status file";
    std::vector<std::string> mine = harnesstest::RunNames(r.out);
    // An odd check goes to shard 0: of 7 checks, index 0 must run (7 + 1 - 0) / 2 = 4 and index 1
    // (7 + 1 - 1) / 2 = 3.
    EXPECT_EQ(mine.size(), (all.size() + 1 - index) / 2) << "shard " << index;
    ran.insert(ran.end(), mine.begin(), mine.end());
  }
  // Sorting removes the grouping by shard but keeps duplicates, so a check run twice or by neither
  // shard makes the lists differ.
  std::sort(all.begin(), all.end());
  std::sort(ran.begin(), ran.end());
  EXPECT_EQ(ran, all);
}

}  // namespace
