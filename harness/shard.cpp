/*
 * Reads the shard settings from the environment, thins a list of checks to one shard's portion,
 * and puts such a list in a seeded order. ReadShard validates both numbers and fills the Shard
 * that KeepShard takes. It and TouchShardStatusFile return a printable message on failure and an
 * empty string otherwise.
 */
#include "harness/internal/shard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>

namespace harness::detail {

namespace {

// The variable's value; an empty one counts as not set.
const char* variable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

// The whole text has to be the number: "3x", " 3" and "+3" fail, as does a value too large for
// long long.
bool parseInteger(std::string_view text, long long& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

std::string quoted(const char* text) { return std::string("\"") + text + "\""; }

}  // namespace

std::string ReadShard(Shard& shard) {
  const char* total = variable("TEST_TOTAL_SHARDS");
  const char* index = variable("TEST_SHARD_INDEX");
  shard = Shard{};
  if (!total && !index) return "";
  if (!total) return "testing: TEST_SHARD_INDEX is set but TEST_TOTAL_SHARDS is not\n";
  if (!index) return "testing: TEST_TOTAL_SHARDS is set but TEST_SHARD_INDEX is not\n";
  if (!parseInteger(total, shard.total) || shard.total < 1)
    return "testing: invalid TEST_TOTAL_SHARDS " + quoted(total) +
           ": want a number of shards, 1 or more\n";
  // Needs total parsed first: with a total of 4, index 4 is refused and the message asks for 0 to
  // 3.
  if (!parseInteger(index, shard.index) || shard.index < 0 || shard.index >= shard.total)
    return "testing: invalid TEST_SHARD_INDEX " + quoted(index) + ": want a shard from 0 to " +
           std::to_string(shard.total - 1) + " (TEST_TOTAL_SHARDS is " + total + ")\n";
  return "";
}

std::string TouchShardStatusFile() {
  const char* path = variable("TEST_SHARD_STATUS_FILE");
  if (!path) return "";
  int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  // Opening an existing file leaves its modification time alone; futimens with null sets it to
  // now.
  if (fd < 0 || futimens(fd, nullptr) != 0) {
    // Read before close, which may change errno.
    std::string reason = std::strerror(errno);
    if (fd >= 0) close(fd);
    return "testing: cannot write TEST_SHARD_STATUS_FILE " + quoted(path) + ": " + reason + "\n";
  }
  close(fd);
  return "";
}

// Compacts in place: with 7 entries, index 1 of 3 keeps entries 1 and 4. kept never passes i, so
// no unread entry is overwritten. Shards are disjoint and complete only if each process starts
// from the same order.
void KeepShard(std::vector<Check>& entries, const Shard& shard) {
  size_t kept = 0;
  for (size_t i = static_cast<size_t>(shard.index); i < entries.size();
       i += static_cast<size_t>(shard.total), kept++)
    if (kept != i) entries[kept] = std::move(entries[i]);
  entries.resize(kept);
}

void Shuffle(std::vector<Check>& entries, int64_t seed) {
  // The standard fixes this generator's sequence, so the same seed and the same starting list give
  // the same order again.
  std::mt19937_64 random(static_cast<uint64_t>(seed));
  // Fisher-Yates; the bias of the modulo, about i / 2^64, is far below anything observable.
  for (size_t i = entries.size(); i > 1; i--) std::swap(entries[i - 1], entries[random() % i]);
}

int64_t SeedFromClock() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace harness::detail
