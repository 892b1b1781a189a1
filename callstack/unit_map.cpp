#include "callstack/internal/unit_map.h"

#include <dwarf.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "callstack/internal/dwarf_bytes.h"

namespace callstack {
namespace {

// The offsets of a unit's header and of its DIE.
struct UnitOffsets {
  Dwarf_Off header, die;
};

// Hands the claims of .debug_aranges to `claim` and marks in `listed` the units it lists (by their
// index in `units`, sorted by offset). A unit is listed by any range of its set, even one of
// discarded code. Section data this reader does not take (a malformed set, a unit that does not
// exist, segmented addresses) lists no unit at all, so that every unit's own ranges count.
template <class Claim>
void readAddressRanges(Dwarf* dwarf, const std::vector<UnitOffsets>& units,
                       std::vector<bool>& listed, const Claim& claim) {
  const std::string_view section = SectionBytes(dwarf, ".debug_aranges");
  struct Range {
    Dwarf_Addr low, length;
    size_t unit;
  };
  std::vector<Range> ranges;
  ranges.reserve(section.size() / 16);
  for (Cursor in(section); !in.AtEnd();) {
    const size_t setStart = in.At();
    size_t offsetSize = 4;
    uint64_t length = in.Fixed(4);
    if (length == 0xffffffff) {
      offsetSize = 8;
      length = in.Fixed(8);
    }
    const size_t setEnd = in.At() + length;
    if (in.Failed() || length > section.size() - in.At() || in.Fixed(2) != 2) return;
    const Dwarf_Off header = in.Fixed(offsetSize);
    const size_t addressSize = in.Fixed(1);
    if (in.Fixed(1) != 0 || (addressSize != 4 && addressSize != 8)) return;
    auto unit = std::lower_bound(units.begin(), units.end(), header,
                                 [](const UnitOffsets& u, Dwarf_Off h) { return u.header < h; });
    if (unit == units.end() || unit->header != header) return;
    const size_t tuple = 2 * addressSize;
    Cursor tuples(section.substr(0, setEnd),
                  in.At() + (tuple - (in.At() - setStart) % tuple) % tuple);
    while (!tuples.AtEnd()) {
      const Dwarf_Addr low = tuples.Fixed(addressSize), rangeLength = tuples.Fixed(addressSize);
      if (tuples.Failed()) return;
      if (low == 0 && rangeLength == 0) break;
      ranges.push_back({low, rangeLength, static_cast<size_t>(unit - units.begin())});
    }
    in = Cursor(section, setEnd);
  }
  for (const Range& range : ranges) {
    listed[range.unit] = true;
    claim(range.low, range.low + range.length, units[range.unit].die);
  }
}

// The offsets of the units of .debug_info, read from the file by pread rather than through the
// mapping libdw reads it by: the headers lie far apart, and the first touch of each page of the
// mapping is a page fault that maps the pages around it too, which cost more than the rest of the
// first lookup's setting up. Empty where this reader does not take the file so (a section that is
// not the file's own bytes, a unit of a kind it does not know, a file that is not the one mapped),
// and libdw walks the units instead.
std::vector<UnitOffsets> unitsFromFile(Dwfl_Module* module, Dwarf* dwarf) {
  uint64_t sectionOffset = 0;
  const std::string_view info = SectionBytes(dwarf, ".debug_info", &sectionOffset);
  // The file the debug info was read from: the separate debug file, else the module's own.
  const char *mainFile = nullptr, *debugFile = nullptr;
  dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, &mainFile, &debugFile);
  const char* path = debugFile != nullptr ? debugFile : mainFile;
  if (sectionOffset == 0 || info.size() < 24 || path == nullptr) return {};
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::vector<UnitOffsets> units;
  unsigned char header[24];
  // The file is the one mapped where its first unit's header reads the same.
  bool ok = pread(fd, header, sizeof header, static_cast<off_t>(sectionOffset)) ==
                static_cast<ssize_t>(sizeof header) &&
            std::memcmp(header, info.data(), sizeof header) == 0;
  for (size_t at = 0; ok && at + 4 < info.size();) {
    const size_t want = std::min(sizeof header, info.size() - at);
    ok = pread(fd, header, want, static_cast<off_t>(sectionOffset + at)) ==
         static_cast<ssize_t>(want);
    Cursor in(std::string_view(reinterpret_cast<const char*>(header), want));
    uint64_t length = in.Fixed(4);
    size_t offsetSize = 4;
    if (length == 0xffffffff) {
      offsetSize = 8;
      length = in.Fixed(8);
    } else if (length >= 0xfffffff0) {
      ok = false;
    }
    const uint64_t version = in.Fixed(2);
    size_t headerSize = in.At() + offsetSize + 1;  // the abbreviations' offset, the address size
    if (version == 5) {
      const uint64_t type = in.Fixed(1);
      headerSize++;
      ok = ok && (type == DW_UT_compile || type == DW_UT_partial);
    }
    const size_t lengthSize = offsetSize == 8 ? 12 : 4;
    ok = ok && !in.Failed() && version >= 2 && version <= 5 &&
         length <= info.size() - at - lengthSize && lengthSize + length >= headerSize;
    if (ok) units.push_back({at, at + headerSize});
    at += lengthSize + length;
  }
  close(fd);
  if (!ok) units.clear();
  return units;
}

}  // namespace

UnitMap::UnitMap(Dwfl_Module* module) {
  dwarf_ = dwfl_module_getdwarf(module, &bias_);
  if (dwarf_ == nullptr) return;
  auto claim = [this](Dwarf_Addr low, Dwarf_Addr high, Dwarf_Off unit) {
    if (low != 0 && high > low) claims_.push_back({low, high, unit});  // else code discarded
  };
  // The units, which the address-range sets name by the offsets of their headers.
  std::vector<UnitOffsets> units = unitsFromFile(module, dwarf_);
  if (units.empty()) {
    Dwarf_Off offset = 0, next = 0;
    size_t headerSize = 0;
    for (; dwarf_nextcu(dwarf_, offset, &next, &headerSize, nullptr, nullptr, nullptr) == 0;
         offset = next)
      units.push_back({offset, offset + headerSize});
  }
  std::vector<bool> listed(units.size(), false);
  readAddressRanges(dwarf_, units, listed, claim);
  for (size_t i = 0; i < units.size(); i++) {
    Dwarf_Die unit;
    if (listed[i] || dwarf_offdie(dwarf_, units[i].die, &unit) == nullptr) continue;
    Dwarf_Addr base = 0, low = 0, high = 0;
    for (ptrdiff_t at = 0; (at = dwarf_ranges(&unit, at, &base, &low, &high)) > 0;)
      claim(low, high, units[i].die);
  }
}

void UnitMap::buildStretches() {
  std::vector<Claim> claims = std::move(claims_);
  claims_.clear();
  // The address-range sets come in address order as compilers write them; the claims of units not
  // listed there come after.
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

bool UnitMap::At(Dwarf_Addr pc, Dwarf_Die& unit, Dwarf_Addr& bias) {
  if (!built_ && ++lookups_ > kLookupsBeforeBuilding) {
    buildStretches();
    built_ = true;
  }
  Dwarf_Off found = 0;
  if (built_) {
    auto next =
        std::upper_bound(stretches_.begin(), stretches_.end(), pc,
                         [](Dwarf_Addr a, const Stretch& stretch) { return a < stretch.low; });
    if (next == stretches_.begin() || pc >= std::prev(next)->high) return false;
    found = std::prev(next)->unit;
  } else {
    // The claims that hold the address: one unit's alone is its stretch's unit whatever the
    // stretches around it; where several units claim it, the stretches decide.
    const Dwarf_Addr address = pc - bias_;
    for (const Claim& claim : claims_) {
      if (address < claim.low || address >= claim.high || claim.unit == found) continue;
      if (found != 0) {
        buildStretches();
        built_ = true;
        return At(pc, unit, bias);
      }
      found = claim.unit;
    }
    if (found == 0) return false;
  }
  bias = bias_;
  return dwarf_offdie(dwarf_, found, &unit) != nullptr;
}

}  // namespace callstack
