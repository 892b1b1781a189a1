// HashIndex: the key index of dyn::Map, from key hashes to the positions of the entries in the
// map's entry list.
//
// Open addressing with linear probing over a power-of-two table of (hash, position) slots, kept at
// most half full: one array for the whole index, so that building a map of n entries allocates a
// few times rather than n times, and a lookup reads neighbouring slots. Positions are only ever
// added; the map never removes an entry, and adds a key only when Find does not match it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dyn::detail {

class HashIndex {
 public:
  HashIndex() = default;
  HashIndex(const HashIndex&) = delete;
  HashIndex& operator=(const HashIndex&) = delete;
  ~HashIndex();

  // The position of an entry added with `hash` for which `matches(position)` holds, or -1.
  template <class Matches>
  int64_t Find(uint64_t hash, Matches&& matches) const {
    if (size_ == 0) return -1;
    for (size_t i = home(hash);; i = (i + 1) & mask()) {
      const Slot& s = slots_[i];
      if (s.position == 0) return -1;
      if (s.hash == hash && matches(static_cast<int64_t>(s.position - 1)))
        return static_cast<int64_t>(s.position - 1);
    }
  }
  // Records the entry at `position` under `hash`.
  void Add(uint64_t hash, size_t position);
  // Makes room for `n` entries in all without growing again.
  void Reserve(size_t n);

 private:
  struct Slot {
    uint64_t hash;
    size_t position;  // the entry's position + 1; 0 marks a free slot
  };
  size_t mask() const { return size_ - 1; }
  // Multiplicative hashing on the top bits: hashes of integer keys are the integers themselves,
  // whose low bits alone would crowd neighbouring slots.
  size_t home(uint64_t hash) const {
    return static_cast<size_t>((hash * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  void place(const Slot& slot);
  void rebuild(size_t slots);

  // An array of its own rather than a std::vector, whose members every file that includes the
  // containers would compile.
  Slot* slots_ = nullptr;
  size_t size_ = 0;  // the number of slots: 0, or a power of two
  size_t count_ = 0;
  int shift_ = 63;  // 64 - log2 of the table's size
};

}  // namespace dyn::detail
