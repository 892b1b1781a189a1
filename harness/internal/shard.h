// Spreading one executable's checks over several runs, and shuffling their order.
//
// Sharding follows the protocol of Bazel's test sharding, which CTest-driven CI scripts can speak
// too: TEST_TOTAL_SHARDS=N and TEST_SHARD_INDEX=I (0 <= I < N) make the run keep the selected
// entries I, I+N, I+2N, ... of the selection in table order, so N runs with the indexes 0 to N-1
// together run each selected entry exactly once. When TEST_SHARD_STATUS_FILE names a file, the run
// creates it or updates its time, saying that it honours sharding. A variable set to the empty
// text counts as not set.
//
// -test.shuffle orders the kept entries by a seed; the same seed and the same entries give the
// same order on every machine (a 64-bit Mersenne Twister and a Fisher-Yates shuffle of our own,
// not the standard library's unspecified distributions).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace harness::detail {

struct Shard {
  long long total = 1;
  long long index = 0;
};

// Reads TEST_TOTAL_SHARDS and TEST_SHARD_INDEX into `shard` (1 and 0 when neither is set).
// Returns a complaint ending in a newline when they are malformed, out of range or only one of
// them is set, else "".
std::string ReadShard(Shard& shard);

// Touches the file TEST_SHARD_STATUS_FILE names, if any; returns a complaint when it cannot.
std::string TouchShardStatusFile();

// Keeps the entries of `shard` (see above), in their order.
void KeepShard(std::vector<Check>& entries, const Shard& shard);

void Shuffle(std::vector<Check>& entries, int64_t seed);

// A seed for -test.shuffle=on: the clock's nanoseconds.
int64_t SeedFromClock();

}  // namespace harness::detail
