// A user's code under test: a shelf of named items with counts.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace shelf {

class Shelf {
 public:
  // Adds `count` of `name`; a count below one is refused and returns false.
  bool Put(const std::string& name, int count);
  // Removes up to `count` of `name`; returns how many were removed.
  int Take(const std::string& name, int count);
  int Count(const std::string& name) const;
  // The names on the shelf, in order.
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, int> items_;
};

}  // namespace shelf
