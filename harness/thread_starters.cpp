#include "harness/internal/thread_starters.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace harness::detail {

namespace {

struct Starters {
  std::mutex mu;
  bool listed = false;    // the threads before the first entry are
  pid_t entryThread = 0;  // the thread the entries run on (ListEntryThread)
  std::unordered_map<pid_t, const T*> of;
};

// Never destroyed: a thread may panic while the process ends.
Starters& starters() {
  static Starters* const s = new Starters();
  return *s;
}

// One reading of /proc/self/task in a single getdents64 call, in the kernel's order (the thread
// list's), with whether the reading is complete. The kernel lists the directory by walking the
// thread list from one thread to the next, and a walk whose current thread leaves the list stops
// there: a reading is complete when the buffer had room to spare (the walk ended, not the space)
// and the last thread listed is still alive after it (the walk went on from it to the list's end).
// A thread started during the reading may be missing: it started after the listing.
bool readThreadIds(std::vector<pid_t>& ids) {
  ids.clear();
  const int dir = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return true;  // no /proc: nothing to list
  alignas(8) char buffer[32768];
  const long got = syscall(SYS_getdents64, dir, buffer, sizeof buffer);
  close(dir);
  if (got < 0) return true;
  for (long at = 0; at < got;) {
    // The header's fields by their offsets: inode (8 bytes), offset (8), record length (2),
    // type (1), then the name.
    unsigned short length = 0;
    std::memcpy(&length, buffer + at + 16, sizeof length);
    const char* name = buffer + at + 19;
    const char* end = name + std::strlen(name);
    pid_t id = 0;
    auto [ptr, ec] = std::from_chars(name, end, id);
    if (ec == std::errc() && ptr == end && ptr != name) ids.push_back(id);
    at += length;
  }
  constexpr long kLongestEntry = 64;  // a header and a thread id, padded
  if (got > static_cast<long>(sizeof buffer) - kLongestEntry) return false;
  return ids.empty() || syscall(SYS_tgkill, getpid(), ids.back(), 0) == 0 || errno != ESRCH;
}

// The ids of the process's threads alive now, sorted; empty when /proc cannot be read.
std::vector<pid_t> aliveThreads() {
  std::vector<pid_t> ids;
  for (int reading = 0; reading < 16 && !readThreadIds(ids); ++reading) {
  }
  std::sort(ids.begin(), ids.end());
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

void ListEntryThread() {
  Starters& s = starters();
  std::lock_guard lock(s.mu);
  s.entryThread = gettid();
}

const T* StarterOfThisThread(const T* running) {
  Starters& s = starters();
  std::lock_guard lock(s.mu);
  const pid_t self = gettid();
  if (self == s.entryThread) return running;
  auto known = s.of.find(self);
  return known == s.of.end() ? running : known->second;
}

}  // namespace harness::detail
