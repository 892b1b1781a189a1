#include "dyn/internal/hash_index.h"

#include <utility>

namespace dyn::detail {

void HashIndex::Add(uint64_t hash, size_t position) {
  if ((count_ + 1) * 2 > slots_.size()) rebuild(slots_.empty() ? 8 : slots_.size() * 2);
  place(Slot{hash, position + 1});
  count_++;
}

void HashIndex::Reserve(size_t n) {
  size_t slots = slots_.empty() ? 8 : slots_.size();
  while (n * 2 > slots) slots *= 2;
  if (slots != slots_.size()) rebuild(slots);
}

void HashIndex::place(const Slot& slot) {
  size_t i = home(slot.hash);
  while (slots_[i].position != 0) i = (i + 1) & mask();
  slots_[i] = slot;
}

void HashIndex::rebuild(size_t slots) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(slots, Slot{0, 0});
  shift_ = 64;
  for (size_t s = slots; s > 1; s >>= 1) shift_--;
  for (const Slot& s : old)
    if (s.position != 0) place(s);
}

}  // namespace dyn::detail
