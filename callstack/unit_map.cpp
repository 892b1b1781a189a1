#include "callstack/internal/unit_map.h"

#include <algorithm>
#include <cstddef>

namespace callstack {
namespace {

// An address range that a unit claims, in the module's file addresses.
struct Claim {
  Dwarf_Addr low, high;
  Dwarf_Off unit;
};

}  // namespace

UnitMap::UnitMap(Dwfl_Module* module) {
  dwarf_ = dwfl_module_getdwarf(module, &bias_);
  if (dwarf_ == nullptr) return;
  std::vector<Claim> claims;
  auto claim = [&claims](Dwarf_Addr low, Dwarf_Addr high, Dwarf_Off unit) {
    if (low != 0 && high > low) claims.push_back({low, high, unit});  // else code discarded
  };
  std::vector<Dwarf_Off> listed;
  Dwarf_Aranges* aranges = nullptr;
  size_t count = 0;
  if (dwarf_getaranges(dwarf_, &aranges, &count) == 0) {
    for (size_t i = 0; i < count; i++) {
      Dwarf_Addr start = 0;
      Dwarf_Word length = 0;
      Dwarf_Off unit = 0;
      if (dwarf_getarangeinfo(dwarf_onearange(aranges, i), &start, &length, &unit) != 0) continue;
      claim(start, start + length, unit);
      if (listed.empty() || listed.back() != unit) listed.push_back(unit);
    }
  }
  std::sort(listed.begin(), listed.end());
  Dwarf_Off offset = 0, next = 0;
  size_t headerSize = 0;
  for (; dwarf_nextcu(dwarf_, offset, &next, &headerSize, nullptr, nullptr, nullptr) == 0;
       offset = next) {
    const Dwarf_Off unitOffset = offset + headerSize;
    Dwarf_Die unit;
    if (std::binary_search(listed.begin(), listed.end(), unitOffset) ||
        dwarf_offdie(dwarf_, unitOffset, &unit) == nullptr)
      continue;
    Dwarf_Addr base = 0, low = 0, high = 0;
    for (ptrdiff_t at = 0; (at = dwarf_ranges(&unit, at, &base, &low, &high)) > 0;)
      claim(low, high, unitOffset);
  }

  // libdw gives the aranges in address order; the claims of units not listed there come after.
  auto byLow = [](const Claim& a, const Claim& b) { return a.low < b.low; };
  if (!std::is_sorted(claims.begin(), claims.end(), byLow))
    std::sort(claims.begin(), claims.end(), byLow);
  // Claims that overlap come in small clusters, each swept on its own: bounds in address order,
  // with the units that claim the stretch between two of them.
  struct Bound {
    Dwarf_Addr address;
    bool opens;  // a claim starts here, else one ends
    Dwarf_Off unit;
  };
  std::vector<Bound> bounds;
  std::vector<Dwarf_Off> claiming;
  for (size_t first = 0, end = 0; first < claims.size(); first = end) {
    Dwarf_Addr clusterHigh = claims[first].high;
    for (end = first + 1; end < claims.size() && claims[end].low < clusterHigh; end++)
      clusterHigh = std::max(clusterHigh, claims[end].high);
    bounds.clear();
    for (size_t i = first; i < end; i++) {
      bounds.push_back({claims[i].low, true, claims[i].unit});
      bounds.push_back({claims[i].high, false, claims[i].unit});
    }
    std::sort(bounds.begin(), bounds.end(),
              [](const Bound& a, const Bound& b) { return a.address < b.address; });
    Dwarf_Addr previous = bounds.front().address;
    for (const Bound& bound : bounds) {
      if (!claiming.empty() && previous < bound.address) {
        const Dwarf_Addr low = previous + bias_, high = bound.address + bias_;
        if (!stretches_.empty() && stretches_.back().high == low &&
            std::find(claiming.begin(), claiming.end(), stretches_.back().unit) != claiming.end()) {
          stretches_.back().high = high;
        } else {
          stretches_.push_back({low, high, *std::min_element(claiming.begin(), claiming.end())});
        }
      }
      if (bound.opens) {
        claiming.push_back(bound.unit);
      } else {
        claiming.erase(std::find(claiming.begin(), claiming.end(), bound.unit));
      }
      previous = bound.address;
    }
  }
}

bool UnitMap::At(Dwarf_Addr pc, Dwarf_Die& unit, Dwarf_Addr& bias) const {
  auto next =
      std::upper_bound(stretches_.begin(), stretches_.end(), pc,
                       [](Dwarf_Addr a, const Stretch& stretch) { return a < stretch.low; });
  if (next == stretches_.begin() || pc >= std::prev(next)->high) return false;
  bias = bias_;
  return dwarf_offdie(dwarf_, std::prev(next)->unit, &unit) != nullptr;
}

}  // namespace callstack
