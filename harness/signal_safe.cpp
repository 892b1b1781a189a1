/*
 * Formats and writes text using fixed-size buffers, without allocating, so that a signal handler
 * can report through it. Text goes into a Sink: BufferSink fills the caller's array, while FdSink
 * collects blocks and passes them to WriteAll. AppendUnsigned and AppendSeconds build their digits
 * on the stack before appending them, and FormatUTCNow works out the calendar date by arithmetic
 * alone.
 */
#include "harness/internal/signal_safe.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>

namespace harness::detail {

// Text beyond the buffer's size is cut off silently; no terminating NUL is added.
void BufferSink::put(std::string_view text) {
  size_t n = std::min(text.size(), size_ - used_);
  std::memcpy(buffer_ + used_, text.data(), n);
  used_ += n;
}

void FdSink::put(std::string_view text) {
  while (!text.empty()) {
    // Flushes only when more text is waiting, so the last block, even a full one, stays buffered
    // until the next put or Flush.
    if (used_ == sizeof buffer_) Flush();
    size_t n = std::min(text.size(), sizeof buffer_ - used_);
    std::memcpy(buffer_ + used_, text.data(), n);
    used_ += n;
    text.remove_prefix(n);
  }
}

void FdSink::Flush() {
  // The first error sticks: later blocks are dropped unwritten. used_ is still reset, or put would
  // loop forever on a full buffer.
  if (used_ > 0 && error_ == 0) error_ = WriteAll(fd_, std::string_view(buffer_, used_), offset_);
  if (offset_ >= 0) offset_ += static_cast<off_t>(used_);
  used_ = 0;
}

// Returns 0 or an errno value. A negative offset means writing at the descriptor's own position;
// otherwise pwrite is used and the offset follows each partial write.
int WriteAll(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    ssize_t n = offset >= 0 ? pwrite(fd, bytes.data(), bytes.size(), offset)
                            : write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // No progress on a non-empty block counts as an error, since retrying could loop forever.
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<size_t>(n));
    if (offset >= 0) offset += n;
  }
  return 0;
}

void AppendUnsigned(Sink& out, uint64_t n) {
  // 20 digits hold the largest uint64_t. They are filled from the right, and the do-while gives
  // "0" for zero.
  char digits[20];
  size_t i = sizeof digits;
  do {
    digits[--i] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  out.Append(std::string_view(digits + i, sizeof digits - i));
}

void AppendSeconds(Sink& out, double seconds, int digits) {
  static constexpr uint64_t kScales[] = {1,      10,      100,      1000,      10000,
                                         100000, 1000000, 10000000, 100000000, 1000000000};
  digits = digits < 0 ? 0 : digits > 9 ? 9 : digits;
  const uint64_t scale = kScales[digits];
  // Written as a negation so that NaN becomes 0 along with negative values.
  if (!(seconds > 0)) seconds = 0;
  if (seconds > 1e12) seconds = 1e12;
  // Halves to even, as printf rounds.
  const auto units = static_cast<uint64_t>(std::nearbyint(seconds * static_cast<double>(scale)));
  // Rounding came before the split, so a carry reaches the whole seconds: 0.999 with 2 digits is
  // 100 units, "1.00". The fraction keeps its leading zeros: 205 units give "2.05".
  AppendUnsigned(out, units / scale);
  if (digits == 0) return;
  char fraction[10];
  uint64_t rest = units % scale;
  for (int i = digits - 1; i >= 0; i--, rest /= 10)
    fraction[i] = static_cast<char>('0' + rest % 10);
  out.Append('.');
  out.Append(std::string_view(fraction, static_cast<size_t>(digits)));
}

size_t FormatUTCNow(char (&out)[kTimeTextSize], bool precise) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Days since the epoch to a civil date, after Howard Hinnant's days_from_civil inverse.
  int64_t days = now.tv_sec / 86400, secondOfDay = now.tv_sec % 86400;
  // Division truncates toward zero, so a clock before 1970 needs adjusting: -1 becomes second
  // 86399 of day -1.
  if (secondOfDay < 0) {
    secondOfDay += 86400;
    days--;
  }
  // Counts from 1 March of year 0, which puts a leap day last in its year. For 1970-01-01, 719468
  // gives era 4, yearOfEra 369, dayOfYear 306 and shiftedMonth 10: January, so the year moves up
  // by one to 1970.
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  const int64_t day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  const int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  const int64_t year = yearOfEra + era * 400 + (month <= 2);
  // Each field: its value, its width in digits, and the character after it (none at the end);
  // the microseconds only when precise.
  const int64_t microseconds = now.tv_nsec / 1000;
  const struct {
    int64_t value;
    int width;
    char after;
  } fields[] = {{year, 4, '-'},
                {month, 2, '-'},
                {day, 2, 'T'},
                {secondOfDay / 3600, 2, ':'},
                {secondOfDay / 60 % 60, 2, ':'},
                {secondOfDay % 60, 2, precise ? '.' : '\0'},
                {microseconds, 6, 'Z'}};
  size_t n = 0;
  for (size_t k = 0; k < (precise ? 7 : 6); k++) {
    const auto& f = fields[k];
    int64_t value = f.value;
    // Digits go in from the right, padding with zeros: day 7 becomes "07".
    for (int i = f.width - 1; i >= 0; i--, value /= 10)
      out[n + static_cast<size_t>(i)] = static_cast<char>('0' + value % 10);
    n += static_cast<size_t>(f.width);
    if (f.after) out[n++] = f.after;
  }
  out[n] = '\0';
  // The length leaves out the NUL: 19, or 27 when precise.
  return n;
}

// The kernel's id for the calling thread; it is never 0, so onSignal can use 0 for "no thread
// yet".
pid_t ThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

}  // namespace harness::detail
