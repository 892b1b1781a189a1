#include "textdiff/internal/line_index.h"

#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace textdiff::internal {

LineIds InternLines(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() > kMaxLines || b.size() > kMaxLines) {
    throw std::length_error("textdiff: a line list has more than 2^32 - 3 lines");
  }
  LineIds ids;
  std::unordered_map<std::string_view, uint32_t> idOf;
  idOf.reserve(b.size());
  ids.b.reserve(b.size());
  for (const std::string& line : b) {
    auto [it, added] = idOf.try_emplace(line, ids.distinct);
    if (added) ids.distinct++;
    ids.b.push_back(it->second);
  }
  ids.a.reserve(a.size());
  for (const std::string& line : a) {
    auto it = idOf.find(line);
    ids.a.push_back(it == idOf.end() ? kAbsentLine : it->second);
  }
  return ids;
}

PositionIndex::PositionIndex(const LineIds& ids) : distinct_(ids.distinct) {
  const size_t n = ids.b.size();
  std::vector<uint32_t> count(distinct_, 0);
  for (uint32_t id : ids.b) count[id]++;
  // Lines this frequent would make every row of the longest-match scan long; they only join
  // matches by extension.
  if (n >= 200) {
    const size_t popular = n / 100 + 1;
    for (uint32_t& c : count) {
      if (c > popular) c = 0;
    }
  }
  offsets_.resize(size_t{distinct_} + 1);
  uint32_t total = 0;
  for (uint32_t id = 0; id < distinct_; id++) {
    offsets_[id] = total;
    total += count[id];
  }
  offsets_[distinct_] = total;
  positions_.resize(total);
  std::vector<uint32_t> next(offsets_.begin(), offsets_.end() - 1);
  for (uint32_t j = 0; j < n; j++) {
    const uint32_t id = ids.b[j];
    if (offsets_[id] != offsets_[id + 1]) positions_[next[id]++] = j;
  }
}

}  // namespace textdiff::internal
