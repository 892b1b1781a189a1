#include "callstack/internal/unit_map.h"

#include <algorithm>
#include <cstddef>
#include <set>
#include <unordered_set>

namespace callstack {

UnitMap::UnitMap(Dwfl_Module* module) {
  dwarf_ = dwfl_module_getdwarf(module, &bias_);
  if (dwarf_ == nullptr) return;
  struct Bound {
    Dwarf_Addr address;
    bool opens;  // a claim starts here, else one ends
    Dwarf_Off unit;
  };
  std::vector<Bound> bounds;
  auto claim = [&bounds](Dwarf_Addr low, Dwarf_Addr high, Dwarf_Off unit) {
    if (low == 0 || high <= low) return;  // code the linker discarded
    bounds.push_back({low, true, unit});
    bounds.push_back({high, false, unit});
  };
  std::unordered_set<Dwarf_Off> listed;
  Dwarf_Aranges* aranges = nullptr;
  size_t count = 0;
  if (dwarf_getaranges(dwarf_, &aranges, &count) == 0) {
    for (size_t i = 0; i < count; i++) {
      Dwarf_Addr start = 0;
      Dwarf_Word length = 0;
      Dwarf_Off unit = 0;
      if (dwarf_getarangeinfo(dwarf_onearange(aranges, i), &start, &length, &unit) != 0) continue;
      claim(start, start + length, unit);
      listed.insert(unit);
    }
  }
  Dwarf_Off offset = 0, next = 0;
  size_t headerSize = 0;
  for (; dwarf_nextcu(dwarf_, offset, &next, &headerSize, nullptr, nullptr, nullptr) == 0;
       offset = next) {
    const Dwarf_Off unitOffset = offset + headerSize;
    Dwarf_Die unit;
    if (listed.contains(unitOffset) || dwarf_offdie(dwarf_, unitOffset, &unit) == nullptr) continue;
    Dwarf_Addr base = 0, low = 0, high = 0;
    for (ptrdiff_t at = 0; (at = dwarf_ranges(&unit, at, &base, &low, &high)) > 0;)
      claim(low, high, unitOffset);
  }

  // One sweep over the bounds in address order, with the units that claim the stretch between two
  // of them.
  std::sort(bounds.begin(), bounds.end(),
            [](const Bound& a, const Bound& b) { return a.address < b.address; });
  std::multiset<Dwarf_Off> claiming;
  Dwarf_Addr previous = 0;
  for (const Bound& bound : bounds) {
    if (!claiming.empty() && previous < bound.address) {
      const Dwarf_Addr low = previous + bias_, high = bound.address + bias_;
      if (!stretches_.empty() && stretches_.back().high == low &&
          claiming.contains(stretches_.back().unit)) {
        stretches_.back().high = high;
      } else {
        stretches_.push_back({low, high, *claiming.begin()});
      }
    }
    if (bound.opens) {
      claiming.insert(bound.unit);
    } else {
      claiming.erase(claiming.find(bound.unit));
    }
    previous = bound.address;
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
