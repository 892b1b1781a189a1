// Writing text where a signal handler may run: a sink that the report writers render into, kept in
// memory (a std::string) while the run goes on or written straight to a file descriptor with a
// buffer of its own, and the formatting the writers need (numbers, the current time) without
// allocation, locks or locale. Everything here that takes no std::string is async-signal-safe.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace harness::detail {

class Sink {
 public:
  void Append(std::string_view text) {
    written_ += text.size();
    put(text);
  }
  void Append(char c) { Append(std::string_view(&c, 1)); }
  // The bytes appended so far.
  size_t Written() const { return written_; }

 protected:
  ~Sink() = default;

 private:
  virtual void put(std::string_view text) = 0;
  size_t written_ = 0;
};

// Appends to a string (not async-signal-safe: it allocates).
class StringSink final : public Sink {
 public:
  explicit StringSink(std::string& out) : out_(out) {}

 private:
  void put(std::string_view text) override { out_.append(text); }
  std::string& out_;
};

// Fills a buffer of the caller's, cutting what does not fit.
class BufferSink final : public Sink {
 public:
  template <size_t N>
  explicit BufferSink(char (&buffer)[N]) : buffer_(buffer), size_(N) {}
  std::string_view View() const { return std::string_view(buffer_, used_); }

 private:
  void put(std::string_view text) override;
  char* buffer_;
  size_t size_;
  size_t used_ = 0;
};

// Writes to a file descriptor through a buffer on the stack: at `offset` onwards (pwrite) when it
// is not negative, else at the descriptor's own position. The first error stops the writing and
// stays in Error(). Flushes when destroyed.
class FdSink final : public Sink {
 public:
  explicit FdSink(int fd, off_t offset = -1) : fd_(fd), offset_(offset) {}
  ~FdSink() { Flush(); }
  FdSink(const FdSink&) = delete;
  FdSink& operator=(const FdSink&) = delete;

  void Flush();
  int Error() const { return error_; }
  // With an offset: where the next byte goes once flushed.
  off_t Offset() const { return offset_; }

 private:
  void put(std::string_view text) override;
  int fd_;
  off_t offset_;
  int error_ = 0;
  size_t used_ = 0;
  char buffer_[4096];
};

// Writes all of `bytes` (at `offset` when not negative), going on after a signal interrupts
// and after a short write. Returns 0 or the error.
int WriteAll(int fd, std::string_view bytes, off_t offset = -1);

// `n` in decimal.
void AppendUnsigned(Sink& out, uint64_t n);
// A number of seconds with `digits` (at most 9) decimals, rounded: "0.004"; below zero or not a
// number gives 0, and beyond 10^12 the number is held there.
void AppendSeconds(Sink& out, double seconds, int digits);

// The current time in UTC, "2024-05-01T12:34:56", and with `precise` the RFC 3339 form with
// microseconds, "2024-05-01T12:34:56.123456Z". Returns the length written into `out`.
constexpr size_t kTimeTextSize = 32;
size_t FormatUTCNow(char (&out)[kTimeTextSize], bool precise);

// The thread's id, for telling the thread a signal interrupted from another.
pid_t ThreadId();

}  // namespace harness::detail
