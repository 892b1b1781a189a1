// A user's value type checked as it is, without registration: shop::Money has operator== and
// operator<<, which is all the assertions need to compare it and to print it in their reports.
// `example_money -test.v`.
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "assert/assert.h"
#include "harness/harness.h"
#include "harness/main.h"

namespace shop {

class Money {
 public:
  explicit Money(long cents) : cents_(cents) {}
  Money operator+(Money o) const { return Money(cents_ + o.cents_); }
  bool operator==(const Money&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const Money& m) {
    return os << "EUR " << m.cents_ / 100 << "." << (m.cents_ % 100 < 10 ? "0" : "")
              << m.cents_ % 100;
  }

 private:
  long cents_;
};

struct Cart {
  std::map<std::string, Money> prices;
  std::vector<std::string> items;

  std::optional<Money> Total() const {
    Money sum(0);
    for (const auto& item : items) {
      auto it = prices.find(item);
      if (it == prices.end()) return std::nullopt;
      sum = sum + it->second;
    }
    return sum;
  }
};

void TestCartTotal(harness::T& t) {
  Cart cart{{{"tea", Money(350)}, {"cake", Money(275)}}, {"tea", "cake", "tea"}};
  assert::Equal(t, std::optional<Money>(Money(975)), cart.Total());
  assert::Contains(t, std::vector<Money>{Money(350), Money(275)}, cart.prices.at("cake"));
  assert::NotEqual(t, cart.prices.at("tea"), Money(275));

  cart.items.push_back("coffee");  // not for sale
  assert::Nil(t, cart.Total(), "no total without a price for every item");
}

}  // namespace shop

int main(int argc, char** argv) {
  return harness::Main(argc, argv, {{"TestCartTotal", &shop::TestCartTotal}});
}
