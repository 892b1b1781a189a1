#include "harness/internal/thread_starters.h"

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace harness::detail {

namespace {

struct Starters {
  std::mutex mu;
  bool listed = false;  // the threads before the first entry are
  std::unordered_map<pid_t, const T*> of;
};

// Never destroyed: a thread may panic while the process ends.
Starters& starters() {
  static Starters* const s = new Starters();
  return *s;
}

// One reading of /proc/self/task, sorted.
std::vector<pid_t> readThreadIds() {
  std::vector<pid_t> ids;
  DIR* dir = opendir("/proc/self/task");
  if (!dir) return ids;
  while (const dirent* entry = readdir(dir)) {
    pid_t id = 0;
    const char* end = entry->d_name + std::strlen(entry->d_name);
    auto [ptr, ec] = std::from_chars(entry->d_name, end, id);
    if (ec == std::errc() && ptr == end && ptr != entry->d_name) ids.push_back(id);
  }
  closedir(dir);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// The ids of the process's threads alive now; empty when /proc cannot be read. The kernel lists a
// task directory by position, so a thread that leaves the list while it is read (one just joined
// is still there for a moment) can make it skip another thread: read it until two readings agree.
std::vector<pid_t> aliveThreads() {
  std::vector<pid_t> ids = readThreadIds();
  for (int reading = 0; reading < 16; ++reading) {
    std::vector<pid_t> again = readThreadIds();
    if (again == ids) break;
    ids = std::move(again);
  }
  return ids;
}

// Lists the threads alive that are not listed yet as `starter`'s, and forgets those that ended.
// Call with the lock held.
void listAlive(Starters& s, const T* starter) {
  std::unordered_map<pid_t, const T*> of;
  for (pid_t id : aliveThreads()) {
    auto known = s.of.find(id);
    of.emplace(id, known == s.of.end() ? starter : known->second);
  }
  s.of = std::move(of);
}

}  // namespace

void ListThreadsBeforeFirstEntry() {
  Starters& s = starters();
  std::lock_guard lock(s.mu);
  if (s.listed) return;
  s.listed = true;
  listAlive(s, nullptr);
}

void ListThreadsLeftBy(const T& t) {
  Starters& s = starters();
  std::lock_guard lock(s.mu);
  listAlive(s, &t);
}

const T* StarterOfThisThread(const T* running) {
  Starters& s = starters();
  std::lock_guard lock(s.mu);
  auto known = s.of.find(gettid());
  return known == s.of.end() ? running : known->second;
}

}  // namespace harness::detail
