#include "textdiff/internal/line_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace textdiff::detail {
namespace {

uint64_t load8(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

uint64_t mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  return h ^ (h >> 33);
}

// Word at a time. The last word of a line of 8 bytes or more overlaps the one before it rather
// than being assembled from a partial copy, which would stall the load that follows.
uint64_t hashLine(std::string_view line) {
  const char* p = line.data();
  const size_t n = line.size();
  uint64_t h = 0x9e3779b97f4a7c15ULL ^ n;
  if (n < 8) {
    uint64_t word = 0;
    // An empty line may be a view with no data at all, which memcpy takes not even for no bytes.
    if (n > 0) std::memcpy(&word, p, n);
    return mix(h ^ word);
  }
  for (size_t k = 0; k + 8 < n; k += 8) h = (h ^ load8(p + k)) * 0x9e3779b97f4a7c15ULL;
  return mix(h ^ load8(p + n - 8));
}

// A slot of the line table: the line's id plus one (0: an empty slot) beside a tag made of high
// bits of the line's hash, so that most mismatches are rejected without touching a text.
struct WideSlot {
  uint32_t tag = 0;
  uint32_t idPlusOne = 0;

  static WideSlot Of(uint64_t h, uint32_t idPlusOne) {
    return {static_cast<uint32_t>(h >> 32), idPlusOne};
  }
  uint32_t IdPlusOne() const { return idPlusOne; }
  bool Tags(uint64_t h) const { return tag == static_cast<uint32_t>(h >> 32); }
};

// Half the size, for lists of up to kMaxIdPlusOne lines (millions of them): an 8-bit tag and a
// 24-bit id in one word. A tag that matches by chance (1 in 256) costs one text comparison.
struct NarrowSlot {
  static constexpr uint32_t kMaxIdPlusOne = (uint32_t{1} << 24) - 1;
  uint32_t bits = 0;

  static NarrowSlot Of(uint64_t h, uint32_t idPlusOne) {
    return {static_cast<uint32_t>(h >> 56) << 24 | idPlusOne};
  }
  uint32_t IdPlusOne() const { return bits & kMaxIdPlusOne; }
  bool Tags(uint64_t h) const { return bits >> 24 == h >> 56; }
};

// The distinct lines of the second list in an open-addressing table of slots (above); a line's
// id is also where its text is.
template <class Lines, class Slot>
class LineTable {
 public:
  // Half as many slots again as lines, not rounded up to a power of two: for millions of lines
  // the rounding would cost up to a third more memory.
  explicit LineTable(const Lines& b) : b_(b), slots_(b.size() + b.size() / 2 + 16) {}

  // The id of the line at position j of the second list, which becomes the id when the line has
  // none yet.
  uint32_t Add(uint32_t j, uint64_t h) {
    Slot& slot = slots_[slotOf(b_[j], h)];
    if (slot.IdPlusOne() == 0) slot = Slot::Of(h, j + 1);
    return slot.IdPlusOne() - 1;
  }

  // Starts loading the first slot a line of this hash probes.
  void Prefetch(uint64_t h) const { __builtin_prefetch(&slots_[firstSlot(h)]); }

  // The id of a line, or kAbsentLine when the second list lacks it.
  uint32_t Find(std::string_view line, uint64_t h) const {
    const Slot& slot = slots_[slotOf(line, h)];
    return slot.IdPlusOne() == 0 ? kAbsentLine : slot.IdPlusOne() - 1;
  }

 private:
  // The hash's low half scaled to the table (the tags come from its high bits), by a
  // multiplication rather than a division.
  size_t firstSlot(uint64_t h) const {
    return static_cast<size_t>((static_cast<unsigned __int128>(std::rotl(h, 32)) * slots_.size()) >>
                               64);
  }

  // The slot holding the line, or the empty one where it belongs.
  size_t slotOf(std::string_view line, uint64_t h) const {
    for (size_t s = firstSlot(h);; s = s + 1 == slots_.size() ? 0 : s + 1) {
      const Slot& slot = slots_[s];
      if (slot.IdPlusOne() == 0) return s;
      if (slot.Tags(h) && b_[slot.IdPlusOne() - 1] == line) return s;
    }
  }

  const Lines& b_;
  std::vector<Slot> slots_;
};

// Appends the ids of all lines to `ids`, each from idOf(position in lines, hash). Slots are
// fetched some lines ahead of their use: in a table larger than the caches, waiting for each slot
// in turn would dominate. Only the hashes of the lines between the one looked up and the one
// fetched are kept, in a ring: a hash per line would cost twice the ids for lists of millions of
// lines.
template <class Table, class Lines, class IdOf>
void lookUp(const Table& table, const Lines& lines, IdOf idOf, std::vector<uint32_t>& ids) {
  constexpr size_t kAhead = 16;  // a power of two: the ring is indexed by the low bits
  const size_t n = lines.size();
  uint64_t ahead[kAhead];
  const size_t first = std::min(n, kAhead);
  for (size_t k = 0; k < first; k++) ahead[k] = hashLine(lines[k]);
  const size_t at = ids.size();
  ids.resize(at + n);
  uint32_t* out = ids.data() + at;
  for (size_t k = 0; k < n; k++) {
    const uint64_t h = ahead[k % kAhead];
    if (k + kAhead < n) {
      const uint64_t later = hashLine(lines[k + kAhead]);
      table.Prefetch(later);
      ahead[k % kAhead] = later;
    }
    out[k] = idOf(static_cast<uint32_t>(k), h);
  }
}

void checkLength(size_t lines) {
  if (lines > kMaxLines)
    throw std::length_error("textdiff: a line list has more than 2^32 - 3 lines");
}

// The ids of the second list, each line entered into the table.
template <class Lines, class Slot>
std::vector<uint32_t> addAll(LineTable<Lines, Slot>& table, const Lines& b) {
  std::vector<uint32_t> ids;
  ids.reserve(b.size());
  lookUp(
      table, b, [&](uint32_t j, uint64_t h) { return table.Add(j, h); }, ids);
  return ids;
}

}  // namespace

TextLines::TextLines(std::string_view text) : text_(text) {
  // Counted first: the starts of millions of lines are not copied as their vector grows.
  starts_.resize(CountBreaks(text) + 1);
  uint32_t* next = starts_.data();
  *next = 0;
  ForEachBreak(text, [&](size_t end) { *++next = static_cast<uint32_t>(end + 1); });
  last_.assign(text.substr(starts_.back())).push_back('\n');
}

namespace {

template <class Slot, class Lines>
LineIds internWith(const Lines& a, const Lines& b) {
  LineTable<Lines, Slot> table(b);
  LineIds ids;
  ids.b = addAll(table, b);
  ids.a.reserve(a.size());
  lookUp(
      table, a, [&](uint32_t i, uint64_t h) { return table.Find(a[i], h); }, ids.a);
  return ids;
}

template <class Slot>
LineIds producedWith(const TextProducer& a, const TextLines& b) {
  LineTable<TextLines, Slot> table(b);
  LineIds ids;
  ids.b = addAll(table, b);
  // A guess that saves growing the ids step by step when the lists are about as long; capacity
  // that is never written costs no memory.
  ids.a.reserve(b.size());
  // The lines of each piece are looked up together, while the piece (and the line it completes)
  // is still there.
  std::vector<std::string_view> batch;
  auto lookUpBatch = [&] {
    lookUp(
        table, batch, [&](uint32_t k, uint64_t h) { return table.Find(batch[k], h); }, ids.a);
    batch.clear();
    checkLength(ids.a.size());
  };
  auto collect = [&](std::string_view line) { batch.push_back(line); };
  LineSplitter split;
  a([&](std::string_view piece) {
    split.Feed(piece, collect);
    lookUpBatch();
  });
  split.Finish(collect);
  lookUpBatch();
  return ids;
}

}  // namespace

template <class Lines>
LineIds InternLines(const Lines& a, const Lines& b) {
  checkLength(a.size());
  checkLength(b.size());
  return b.size() <= NarrowSlot::kMaxIdPlusOne ? internWith<NarrowSlot>(a, b)
                                               : internWith<WideSlot>(a, b);
}

LineIds InternProduced(const TextProducer& a, const TextLines& b) {
  checkLength(b.size());
  return b.size() <= NarrowSlot::kMaxIdPlusOne ? producedWith<NarrowSlot>(a, b)
                                               : producedWith<WideSlot>(a, b);
}

template LineIds InternLines(const std::vector<std::string>&, const std::vector<std::string>&);
template LineIds InternLines(const std::vector<std::string_view>&,
                             const std::vector<std::string_view>&);
template LineIds InternLines(const TextLines&, const TextLines&);

PositionIndex::PositionIndex(const std::vector<uint32_t>& b) : b_(b) {
  const size_t n = b.size();
  std::vector<uint32_t> count(n, 0);
  for (uint32_t id : b) count[id]++;
  // Lines this frequent would make every row of the longest-match scan long; they only join
  // matches by extension.
  if (n >= 200) {
    const size_t popular = n / 100 + 1;
    for (uint32_t& c : count) {
      if (c > popular) c = 0;
    }
  }
  offsets_.resize(n + 1);
  once_.resize(n);
  uint32_t total = 0;
  for (size_t id = 0; id < n; id++) {
    offsets_[id] = total;
    if (count[id] == 1) once_[id] = true;
    if (count[id] > 1) total += count[id];
  }
  offsets_[n] = total;
  repeated_.resize(total);
  // The counts are done with: their array holds each repeated id's next free position instead.
  std::vector<uint32_t> next = std::move(count);
  std::copy(offsets_.begin(), offsets_.end() - 1, next.begin());
  for (uint32_t j = 0; j < n; j++) {
    const uint32_t id = b[j];
    if (offsets_[id] != offsets_[id + 1]) repeated_[next[id]++] = j;
  }
}

}  // namespace textdiff::detail
