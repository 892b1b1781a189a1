#include "dyn/containers.h"

namespace dyn::detail {

// Fibonacci hashing: the top bits of the product, so that keys whose hashes differ only in their
// high bits (std::hash of an integer is the integer) still spread over the buckets.
size_t HashIndex::bucket(uint64_t hash) const {
  return static_cast<size_t>((hash * 0x9E3779B97F4A7C15ull) >> shift_);
}

size_t HashIndex::First(uint64_t hash) const {
  if (heads_.empty()) return kNone;
  size_t p = heads_[bucket(hash)];
  while (p != kNone && hashes_[p] != hash) p = next_[p];
  return p;
}

size_t HashIndex::Next(size_t position, uint64_t hash) const {
  size_t p = next_[position];
  while (p != kNone && hashes_[p] != hash) p = next_[p];
  return p;
}

void HashIndex::Add(uint64_t hash) {
  const size_t position = hashes_.size();
  hashes_.push_back(hash);
  next_.push_back(kNone);
  // At most one position per bucket on average.
  if (hashes_.size() > heads_.size()) {
    rehash(heads_.empty() ? 8 : heads_.size() * 2);
    return;
  }
  size_t& head = heads_[bucket(hash)];
  next_[position] = head;
  head = position;
}

void HashIndex::rehash(size_t buckets) {
  heads_.assign(buckets, kNone);
  shift_ = 64;
  for (size_t b = buckets; b > 1; b >>= 1) shift_--;
  for (size_t p = 0; p < hashes_.size(); p++) {
    size_t& head = heads_[bucket(hashes_[p])];
    next_[p] = head;
    head = p;
  }
}

}  // namespace dyn::detail
