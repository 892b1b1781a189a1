/*
 * Grows the table before an insertion would take it past half full, so the probe loops here and in
 * Find reach a free slot and end.
 */
#include "dyn/internal/hash_index.h"

#include <utility>

namespace dyn::detail {

HashIndex::~HashIndex() { delete[] slots_; }

void HashIndex::Add(uint64_t hash, size_t position) {
  if ((count_ + 1) * 2 > size_) rebuild(size_ == 0 ? 8 : size_ * 2);
  place(Slot{hash, position + 1});
  count_++;
}

void HashIndex::Reserve(size_t n) {
  size_t slots = size_ == 0 ? 8 : size_;
  while (n * 2 > slots) slots *= 2;
  if (slots != size_) rebuild(slots);
}

void HashIndex::place(const Slot& slot) {
  size_t i = home(slot.hash);
  while (slots_[i].position != 0) i = (i + 1) & mask();
  slots_[i] = slot;
}

void HashIndex::rebuild(size_t slots) {
  Slot* old = slots_;
  const size_t oldSize = size_;
  slots_ = new Slot[slots]();
  size_ = slots;
  shift_ = 64;
  // Must precede the place() calls, whose home() reads shift_: 8 slots give 61, leaving the top 3
  // bits as an index.
  for (size_t s = slots; s > 1; s >>= 1) shift_--;
  for (size_t i = 0; i < oldSize; ++i)
    if (old[i].position != 0) place(old[i]);
  delete[] old;
}

}  // namespace dyn::detail
