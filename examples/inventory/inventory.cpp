// A failed Equal on two lists of a user's own records: `example_inventory` runs the check below,
// whose report ends with the diff of the two lists' dumps. The check fails on purpose, so the
// program exits with status 1.
#include <string>
#include <vector>

#include "assert/assert.h"
#include "dyn/register.h"
#include "harness/harness.h"
#include "harness/main.h"

namespace inventory {

struct Item {
  std::string Name;
  int Count;
  double Price;
};
DYN_STRUCT(Item, "inventory", Name, Count, Price);

// Adds a delivery to the stock: meant to add `count` to every item, it forgets the last one.
std::vector<Item> restock(std::vector<Item> items, int count) {
  for (size_t i = 0; i + 1 < items.size(); ++i) items[i].Count += count;
  return items;
}

void TestRestock(harness::T& t) {
  std::vector<Item> stock{{"bolt", 100, 0.25}, {"nut", 190, 0.1}, {"washer", 65, 0.05}};
  std::vector<Item> want{{"bolt", 110, 0.25}, {"nut", 200, 0.1}, {"washer", 75, 0.05}};
  assert::Equal(t, want, restock(stock, 10), "after a delivery of %d", 10);
}

}  // namespace inventory

int main(int argc, char** argv) {
  return harness::Main(argc, argv, {{"TestRestock", &inventory::TestRestock}});
}
