/*
 * Keeps counts by name in a sorted map; Put refuses counts below one and Take erases an entry that
 * reaches zero, so Names does not list used-up items.
 */
#include "shelf.h"

#include <algorithm>

namespace shelf {

bool Shelf::Put(const std::string& name, int count) {
  if (count < 1) return false;
  // A new name starts from the zero that operator[] inserts.
  items_[name] += count;
  return true;
}

int Shelf::Take(const std::string& name, int count) {
  auto it = items_.find(name);
  if (it == items_.end()) return 0;
  int taken = std::min(count, it->second);
  it->second -= taken;
  if (it->second == 0) items_.erase(it);
  return taken;
}

int Shelf::Count(const std::string& name) const {
  auto it = items_.find(name);
  return it == items_.end() ? 0 : it->second;
}

std::vector<std::string> Shelf::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, count] : items_) names.push_back(name);
  return names;
}

}  // namespace shelf
