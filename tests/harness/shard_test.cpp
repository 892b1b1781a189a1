// Sharding by the environment and -test.shuffle, over whole runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "child_run.h"
#include "harness/harness.h"

namespace {

using harnesstest::ChildRun;
using harnesstest::RunInChild;
using harnesstest::RunNames;

void TestPasses(harness::T&) {}
// Reports an error if it ever runs, so a run that should have stopped at its flags or environment
// would show a failure in its output.
void TestMustNotRun(harness::T& t) { t.Error("ran despite bad input"); }

// Builds n passing checks named Test0 up to Test(n-1). Keep n at 10 or below where a test sorts
// the names and compares them with table order: Test10 would sort before Test2.
std::vector<harness::Check> table(int n) {
  std::vector<harness::Check> checks;
  for (int i = 0; i < n; i++) checks.push_back({"Test" + std::to_string(i), TestPasses});
  return checks;
}

std::vector<std::string> names(const std::vector<harness::Check>& checks) {
  std::vector<std::string> out;
  for (const harness::Check& c : checks) out.push_back(c.name);
  return out;
}

// Sets both sharding variables; the index counts from 0, so 3 shards have the indices 0, 1 and 2.
harnesstest::Env shardEnv(int total, int index) {
  return {{"TEST_TOTAL_SHARDS", std::to_string(total)},
          {"TEST_SHARD_INDEX", std::to_string(index)}};
}

// Runs one child per shard index, pools the names that ran and compares them with the whole
// selection. The filtered case also tells the order of the two steps: were the table cut before
// the filter, shard 1 of 2 would get Test1, Test3 and Test5, one more than the bound below allows.
TEST(Shard, TheShardsTogetherRunEachSelectedCheckOnce) {
  struct Case {
    std::vector<std::string> args;
    int total;
    std::vector<std::string> selected;
  };
  const std::vector<harness::Check> checks = table(7);
  const std::vector<std::string> all = names(checks);
  const Case cases[] = {
      {{"prog", "-test.v"}, 1, all},
      {{"prog", "-test.v"}, 2, all},
      {{"prog", "-test.v"}, 3, all},
      {{"prog", "-test.v"}, 7, all},
      {{"prog", "-test.v"}, 9, all},  // more shards than checks: some run nothing
      {{"prog", "-test.v", "-test.run=[1356]"}, 2, {"Test1", "Test3", "Test5", "Test6"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> ran;
    for (int index = 0; index < c.total; index++) {
      // Every shard shuffles with a seed of its own: the cut comes first, by table order.
      std::vector<std::string> args = c.args;
      args.push_back("-test.shuffle=" + std::to_string(index));
      ChildRun r = RunInChild(args, shardEnv(c.total, index), checks);
      // With 9 shards and 7 checks, shards 7 and 8 get nothing and must still exit with 0.
      EXPECT_EQ(r.status, 0) << r.err;
      std::vector<std::string> mine = RunNames(r.out);
      // The division rounds up, so no shard may take more than an even share: 7 checks over 2
      // shards allow (7 + 1) / 2 = 4, and over 9 shards (7 + 8) / 9 = 1.
      EXPECT_LE(mine.size(), (c.selected.size() + c.total - 1) / c.total);
      ran.insert(ran.end(), mine.begin(), mine.end());
    }
    // Sorting undoes the shuffles and the joining by shard but keeps duplicates, so a check run by
    // two shards still makes the lists differ.
    std::sort(ran.begin(), ran.end());
    EXPECT_EQ(ran, c.selected) << c.total << " shards of " << c.args.back();
  }
}

TEST(Shard, AShardKeepsEveryNthCheckInTableOrder) {
  // Shard 1 of 3 takes the table positions whose remainder by 3 is 1: out of 0 to 7 these are 1, 4
  // and 7.
  ChildRun r = RunInChild({"prog", "-test.v"}, shardEnv(3, 1), table(8));
  EXPECT_EQ(RunNames(r.out), (std::vector<std::string>{"Test1", "Test4", "Test7"}));
}

TEST(Shard, TouchesTheStatusFile) {
  harnesstest::TempDir dir;
  std::string status = dir.Path("shard-status");
  // The loop variable is a copy because the elements of the braced list are const and the status
  // variable is appended to it. Both rounds use the same path, so the file is removed before each
  // run; otherwise the second round could pass on the file left by the first.
  for (auto env : {shardEnv(2, 0), harnesstest::Env{}}) {  // with sharding or without
    env.emplace_back("TEST_SHARD_STATUS_FILE", status);
    ::unlink(status.c_str());
    ChildRun r = RunInChild({"prog"}, env, table(2));
    EXPECT_EQ(r.out, "PASS\n");
    struct stat st;
    EXPECT_EQ(stat(status.c_str(), &st), 0) << "no status file";
  }
}

// Each case must print exactly its one message on standard error, nothing on standard output, and
// exit with 2. The index cases cover the first value past the range, a negative one and a word;
// the total cases include 0 and a number with a leading space.
TEST(Shard, BadVariablesEndTheRunBeforeAnyCheck) {
  struct Case {
    harnesstest::Env env;
    std::string err;
  };
  const Case cases[] = {
      {{{"TEST_TOTAL_SHARDS", "2"}, {"TEST_SHARD_INDEX", "2"}},
       "testing: invalid TEST_SHARD_INDEX \"2\": want a shard from 0 to 1 (TEST_TOTAL_SHARDS is "
       "2)\n"},
      {{{"TEST_TOTAL_SHARDS", "2"}, {"TEST_SHARD_INDEX", "-1"}},
       "testing: invalid TEST_SHARD_INDEX \"-1\": want a shard from 0 to 1 (TEST_TOTAL_SHARDS is "
       "2)\n"},
      {{{"TEST_TOTAL_SHARDS", "3"}, {"TEST_SHARD_INDEX", "one"}},
       "testing: invalid TEST_SHARD_INDEX \"one\": want a shard from 0 to 2 (TEST_TOTAL_SHARDS is "
       "3)\n"},
      {{{"TEST_TOTAL_SHARDS", "0"}, {"TEST_SHARD_INDEX", "0"}},
       "testing: invalid TEST_TOTAL_SHARDS \"0\": want a number of shards, 1 or more\n"},
      {{{"TEST_TOTAL_SHARDS", " 2"}, {"TEST_SHARD_INDEX", "0"}},
       "testing: invalid TEST_TOTAL_SHARDS \" 2\": want a number of shards, 1 or more\n"},
      {{{"TEST_SHARD_INDEX", "0"}},
       "testing: TEST_SHARD_INDEX is set but TEST_TOTAL_SHARDS is not\n"},
      {{{"TEST_TOTAL_SHARDS", "2"}, {"TEST_SHARD_INDEX", ""}},
       "testing: TEST_TOTAL_SHARDS is set but TEST_SHARD_INDEX is not\n"},
      {{{"TEST_SHARD_STATUS_FILE", "/nonexistent-dir/status"}},
       "testing: cannot write TEST_SHARD_STATUS_FILE \"/nonexistent-dir/status\": No such file or "
       "directory\n"},
  };
  for (const Case& c : cases) {
    ChildRun r = RunInChild({"prog", "-test.v"}, c.env, {{"TestMustNotRun", TestMustNotRun}});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 2) << c.err;
  }
}

TEST(Shuffle, ASeedGivesTheSameOrderEveryTime) {
  const std::vector<harness::Check> checks = table(8);
  // The seed is passed once as an argument of its own and once after an equals sign; both
  // spellings must give the same order.
  ChildRun first = RunInChild({"prog", "-test.v", "-test.shuffle", "12345"}, checks);
  ChildRun again = RunInChild({"prog", "-test.v", "-test.shuffle=12345"}, checks);
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // output begins with the seed line followed directly by the first check.
  EXPECT_EQ(first.out.rfind("-test.shuffle 12345\n=== RUN   ", 0), 0u) << first.out;
  std::vector<std::string> order = RunNames(first.out);
  EXPECT_EQ(RunNames(again.out), order);
  // Holds only while seed 12345 moves at least one of the 8 checks; a change to the shuffle that
  // left them in place would fail here.
  EXPECT_NE(order, names(checks));
  // Once sorted, the names must equal the table again, which shows that shuffling neither drops
  // nor repeats a check.
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, names(checks));
}

TEST(Shuffle, OnPrintsTheSeedThatRepeatsTheRun) {
  const std::vector<harness::Check> checks = table(8);
  ChildRun on = RunInChild({"prog", "-test.v", "-test.shuffle=on"}, checks);
  // Must stop the test on failure, since the next line cuts at offset 14, the length of the prefix
  // with its space, and substr throws when the output is shorter.
  ASSERT_EQ(on.out.rfind("-test.shuffle ", 0), 0u) << on.out;
  // Takes the text between the prefix and the line break: with "-test.shuffle 42" the break is at
  // 16, so 16 - 14 = 2 characters remain.
  std::string seed = on.out.substr(14, on.out.find('\n') - 14);
  ChildRun repeat = RunInChild({"prog", "-test.v", "-test.shuffle", seed}, checks);
  EXPECT_EQ(RunNames(repeat.out), RunNames(on.out)) << seed;
  EXPECT_EQ(repeat.status, 0);
}

TEST(Shuffle, OffKeepsTableOrder) {
  const std::vector<harness::Check> checks = table(5);
  ChildRun r = RunInChild({"prog", "-test.v", "-test.shuffle=off"}, checks);
  EXPECT_EQ(RunNames(r.out), names(checks));
  // Even a verbose run prints no seed line when shuffling is off.
  EXPECT_EQ(r.out.find("-test.shuffle"), std::string::npos);
}

TEST(Shuffle, AMalformedSeedEndsTheRunBeforeAnyCheck) {
  // The last seed has 20 digits and exceeds the largest unsigned 64-bit number, so overflow has to
  // be refused like a word or a fraction.
  for (std::string seed : {"sometimes", "1.5", "", "99999999999999999999"}) {
    ChildRun r =
        RunInChild({"prog", "-test.shuffle=" + seed}, {{"TestMustNotRun", TestMustNotRun}});
    EXPECT_EQ(r.out, "");
    // Compares only the beginning of standard error, which leaves room for further text after the
    // message.
    EXPECT_EQ(r.err.rfind("invalid value \"" + seed +
                              "\" for flag -test.shuffle: want off, on or a seed number\n",
                          0),
              0u)
        << r.err;
    EXPECT_EQ(r.status, 2);
  }
}

}  // namespace
