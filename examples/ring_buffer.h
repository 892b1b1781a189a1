// The buffer the ring_buffer checks test: a bounded FIFO of integers, a plain class with no
// operator== and no registration (the assertions see a pointer to it by its address).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace ring {

// A FIFO of at most Capacity() integers; pushing onto a full buffer drops the oldest.
class RingBuffer {
 public:
  // `capacity` is at least 1 (NewRingBuffer checks it).
  explicit RingBuffer(size_t capacity = 1) : slots_(capacity) { live_++; }
  RingBuffer(const RingBuffer& o) : slots_(o.slots_), head_(o.head_), count_(o.count_) { live_++; }
  RingBuffer& operator=(const RingBuffer&) = default;
  ~RingBuffer() { live_--; }

  void Push(int v) {
    slots_[(head_ + count_) % slots_.size()] = v;
    if (count_ < slots_.size()) {
      count_++;
    } else {
      head_ = (head_ + 1) % slots_.size();
    }
  }
  // The oldest element, removed; 0 when empty.
  int Pop() {
    if (count_ == 0) return 0;
    int v = slots_[head_];
    head_ = (head_ + 1) % slots_.size();
    count_--;
    return v;
  }
#ifdef EXAMPLE_INJECT_BUG
  size_t Size() const { return count_ + 1; }
#else
  size_t Size() const { return count_; }
#endif
  size_t Capacity() const { return slots_.size(); }

  // How many buffers exist, so that a check can see every fixture torn down.
  static int Live() { return live_; }

 private:
  std::vector<int> slots_;
  size_t head_ = 0;
  size_t count_ = 0;
  static inline int live_ = 0;
};

// A buffer of `capacity`, or null for a capacity of 0.
inline std::unique_ptr<RingBuffer> NewRingBuffer(size_t capacity) {
  if (capacity == 0) return nullptr;
  return std::make_unique<RingBuffer>(capacity);
}

}  // namespace ring
