#include "textdiff/internal/produced_lines.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "textdiff/internal/line_index.h"

namespace textdiff::detail {

namespace {

// Each word is mixed on its own before it joins the state, so that changes in a few bits of two
// words do not cancel out; the rotations carry high bits down.
uint64_t step(uint64_t state, uint64_t word) {
  word = std::rotl(word * 0x87c37b91114253d5ULL, 31) * 0x4cf5ad432745937fULL;
  return std::rotl(state ^ word, 27) * 5 + 0x52dce729;
}

}  // namespace

// The text's bytes in words of 8, whichever piece each byte came in.
void TextDigest::Add(std::string_view piece) {
  size_ += piece.size();
  if (piece.empty()) return;  // its data may be null, which memcpy must not get
  const char* p = piece.data();
  size_t n = piece.size();
  if (pendingSize_ > 0) {
    const size_t fill = std::min(n, sizeof pending_ - pendingSize_);
    std::memcpy(pending_ + pendingSize_, p, fill);
    pendingSize_ += fill;
    p += fill;
    n -= fill;
    if (pendingSize_ < sizeof pending_) return;
    uint64_t word;
    std::memcpy(&word, pending_, sizeof word);
    state_ = step(state_, word);
    pendingSize_ = 0;
  }
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    state_ = step(state_, word);
  }
  if (n > 0) std::memcpy(pending_, p, n);
  pendingSize_ = n;
}

uint64_t TextDigest::Value() const {
  // The last bytes padded to a word, then the size, which tells the padding from the text.
  uint64_t word = 0;
  if (pendingSize_ > 0) std::memcpy(&word, pending_, pendingSize_);
  uint64_t h = step(step(state_, word), size_);
  h = (h ^ (h >> 33)) * 0xff51afd7ed558ccdULL;
  h = (h ^ (h >> 33)) * 0xc4ceb9fe1a85ec53ULL;
  return h ^ (h >> 33);
}

KeptLines::KeptLines(const TextProducer& produce, const std::vector<LineRange>& ranges) {
  auto range = ranges.begin();
  auto keep = [&](std::string_view line) {
    const size_t k = count_++;
    while (range != ranges.end() && range->stop <= k) ++range;
    if (range == ranges.end() || k < range->first) return;
    if (kept_.empty() || kept_.back().first != range->first) {
      kept_.push_back({range->first, starts_.size()});
    }
    starts_.push_back(text_.size());
    text_.append(line);
  };
  LineSplitter split;
  produce([&](std::string_view piece) {
    // A piece whose lines all come before the next range is only counted.
    while (range != ranges.end() && range->stop <= count_) ++range;
    const size_t ends = CountBreaks(piece);
    if (range == ranges.end() || count_ + ends <= range->first) {
      split.Pass(piece);
      count_ += ends;
    } else {
      split.Feed(piece, keep);
    }
  });
  split.Finish(keep);
  // Closing entry, so the last kept line has an end at starts_[at + 1].
  starts_.push_back(text_.size());
}

std::string_view KeptLines::operator[](size_t k) const {
  // The last range that starts at or before k holds it.
  const auto after = std::upper_bound(kept_.begin(), kept_.end(), k,
                                      [](size_t line, const Kept& r) { return line < r.first; });
  const size_t at = std::prev(after)->at + (k - std::prev(after)->first);
  return std::string_view(text_).substr(starts_[at], starts_[at + 1] - starts_[at]);
}

}  // namespace textdiff::detail
