/*
 * Tells which function and inlined instances of one unit hold a code address, and gives the names
 * and call sites of those scopes. ScopesAt takes the enclosing function from functionAt, which
 * consults the sorted functions_ and otherwise reads on from the queue toRead_, then descends
 * through nested blocks to collect inlined instances. Index and queue persist between calls, so a
 * lookup resumes where the previous one stopped. Data the skimmer fails on while working off the
 * queue clears readable_ for good, and libdw answers from then on. Lookups change these members,
 * so concurrent calls on one object need a lock.
 */
#include "callstack/internal/function_index.h"

#include <dwarf.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <vector>

#include "callstack/internal/die_skimmer.h"

namespace callstack {
namespace {

// The address ranges of a DIE's code as libdw reads them.
void libdwRanges(Dwarf_Die* die, std::vector<DieSkimmer::Range>& out) {
  Dwarf_Addr base = 0, low = 0, high = 0;
  // dwarf_ranges returns the offset to pass to the next call, 0 at the end and -1 on an error, so
  // an error ends the loop with the ranges gathered so far.
  ptrdiff_t offset = 0;
  while ((offset = dwarf_ranges(die, offset, &base, &low, &high)) > 0) out.emplace_back(low, high);
}

bool holds(const std::vector<DieSkimmer::Range>& ranges, Dwarf_Addr address) {
  return std::any_of(ranges.begin(), ranges.end(), [address](const auto& range) {
    return address >= range.first && address < range.second;
  });
}

// The scopes a descent enters. A nested DW_TAG_subprogram is not among them, because functionAt
// indexes it as a function of its own.
bool isBlock(unsigned tag) {
  return tag == DW_TAG_inlined_subroutine || tag == DW_TAG_lexical_block ||
         tag == DW_TAG_try_block || tag == DW_TAG_catch_block;
}

// The chain of function-like scopes around `address` found by libdw's search of the whole unit.
std::vector<FunctionIndex::Scope> searchUnit(Dwarf_Die* unit, Dwarf_Addr address) {
  std::vector<FunctionIndex::Scope> chain;
  Dwarf_Die* innermost = nullptr;
  Dwarf_Die* scopes = nullptr;
  int count = 0;
  // Only the innermost DIE of the address search is used; the second call lists the DIEs that
  // enclose it in the tree. If either fails, count stays below 1 and the chain is empty.
  if (dwarf_getscopes(unit, address, &innermost) > 0)
    count = dwarf_getscopes_die(&innermost[0], &scopes);
  for (int i = 0; i < count; i++) {
    const int tag = dwarf_tag(&scopes[i]);
    if (tag == DW_TAG_inlined_subroutine || tag == DW_TAG_subprogram)
      chain.push_back({dwarf_dieoffset(&scopes[i]), tag == DW_TAG_inlined_subroutine});
    // Stops at the nearest function, so a local class's method does not also list the function
    // that defines the class.
    if (tag == DW_TAG_subprogram) break;
  }
  // libdw allocates both arrays with malloc and leaves them to the caller; an array that was never
  // set is still null, which free accepts.
  std::free(innermost);
  std::free(scopes);
  return chain;
}

}  // namespace

FunctionIndex::FunctionIndex(Dwarf_Die* unit) : unit_(*unit) {
  readable_ = skimmer_.Open(unit);
  if (readable_ && skimmer_.FirstChild() != 0) toRead_.push_back({skimmer_.FirstChild(), false});
}

void FunctionIndex::codeRanges(const DieSkimmer::Entry& entry) {
  ranges_.clear();
  if (skimmer_.CodeRanges(entry, ranges_)) return;
  // A failed read may already have appended some ranges, which libdw would otherwise repeat.
  ranges_.clear();
  Dwarf_Die die;
  if (dwarf_offdie(dwarf_cu_getdwarf(unit_.cu), entry.offset, &die) != nullptr)
    libdwRanges(&die, ranges_);
}

Dwarf_Off FunctionIndex::functionAt(Dwarf_Addr address) {
  if (const Dwarf_Off found = foundFunctionAt(address)) return found;
  // Stands in for a DIE without code, since ranges_ would still hold the ranges of an earlier DIE.
  static const std::vector<DieSkimmer::Range> noRanges;
  while (readable_ && !toRead_.empty()) {
    ReadPosition& position = toRead_.front();
    DieSkimmer::Entry child;
    // Read returns false both at the end of a sibling list and on bad data. The first only retires
    // this position; the second also ends the loop through readable_.
    if (!skimmer_.Read(position.next, child)) {
      readable_ = !skimmer_.Failed();
      toRead_.pop_front();
      continue;
    }
    bool readChildren = false;
    bool childrenInFunction = position.inFunction;
    bool found = false;
    switch (child.tag) {
      case DW_TAG_subprogram: {
        // Code the linker discarded (a duplicate of an inline function) has its ranges start at
        // 0; a declaration has none.
        if (child.codeRange) codeRanges(child);
        for (const auto& [low, high] : child.codeRange ? ranges_ : noRanges) {
          if (low == 0 || high <= low) continue;
          // Inserting at the upper bound keeps functions_ sorted by low, which the binary search
          // in foundFunctionAt relies on. A function with several ranges gets one element for
          // each.
          auto at = std::upper_bound(
              functions_.begin(), functions_.end(), low,
              [](Dwarf_Addr a, const FunctionRange& other) { return a < other.low; });
          functions_.insert(at, FunctionRange{low, high, child.offset});
          found = found || (address >= low && address < high);
        }
        readChildren = !child.declaration;
        childrenInFunction = true;
        break;
      }
      case DW_TAG_namespace:
        readChildren = true;
        break;
      case DW_TAG_lexical_block:
      case DW_TAG_class_type:
      case DW_TAG_structure_type:
      case DW_TAG_union_type:
        // The flag is inherited from the enclosing position, so a class directly in a namespace is
        // passed over while one in a function body is read.
        readChildren = position.inFunction;
        break;
      default:
        break;
    }
    const Dwarf_Off next = skimmer_.NextSibling(child);
    if (next == 0) {
      readable_ = false;
      break;
    }
    // Moves on before returning a match, so the next lookup starts after this DIE and does not
    // index it twice.
    position.next = next;
    if (readChildren && child.hasChildren) {
      const Dwarf_Off children = skimmer_.Children(child);
      if (children == 0) {
        readable_ = false;
        break;
      }
      // Appending at the back makes the walk breadth-first: the current sibling list is finished
      // before these children are read.
      toRead_.push_back({children, childrenInFunction});
    }
    if (found) return foundFunctionAt(address);
  }
  return 0;
}

Dwarf_Off FunctionIndex::foundFunctionAt(Dwarf_Addr address) const {
  auto it =
      std::upper_bound(functions_.begin(), functions_.end(), address,
                       [](Dwarf_Addr a, const FunctionRange& range) { return a < range.low; });
  // Starts at the last range whose low is not above the address and walks back. With [0x10, 0x50)
  // and [0x20, 0x30), address 0x40 first meets the second range, fails its high bound, and then
  // matches the first.
  while (it != functions_.begin()) {
    --it;
    if (address < it->high) return it->die;  // an earlier range may still reach past this one
  }
  return 0;
}

// Collects the chain from the outside in and reverses it at the end. On false the chain may be
// partly filled, so the caller must discard it.
bool FunctionIndex::descend(Dwarf_Off function, Dwarf_Addr address, std::vector<Scope>& chain) {
  DieSkimmer::Entry scope;
  if (!skimmer_.Read(function, scope)) return false;
  chain.push_back({function, false});
  while (scope.hasChildren) {
    DieSkimmer::Entry child;
    Dwarf_Off at = skimmer_.Children(scope);
    bool found = false;
    while (at != 0 && skimmer_.Read(at, child)) {
      if (isBlock(child.tag)) {
        // Overwrites ranges_, which is tested at once, before another DIE replaces it.
        codeRanges(child);
        if (holds(ranges_, address)) {
          if (child.tag == DW_TAG_inlined_subroutine) chain.push_back({child.offset, true});
          found = true;
          break;
        }
      }
      at = skimmer_.NextSibling(child);
    }
    // Leaving the loop without a match is normal only at the end of the siblings; a zero offset or
    // a failed read means the chain could be incomplete.
    if (at == 0 || skimmer_.Failed()) return false;
    if (!found) break;
    scope = child;
  }
  std::reverse(chain.begin(), chain.end());
  return true;
}

std::vector<FunctionIndex::Scope> FunctionIndex::ScopesAt(Dwarf_Addr address) {
  const Dwarf_Off offset = functionAt(address);
  std::vector<Scope> chain;
  // A descent that fails does not clear readable_; only this lookup goes on to libdw.
  if (offset != 0 && readable_ && descend(offset, address, chain)) return chain;
  Dwarf_Die function;
  if (offset == 0 || dwarf_offdie(dwarf_cu_getdwarf(unit_.cu), offset, &function) == nullptr) {
    // Not in the index (a function where the compilers do not put one): search the whole unit,
    // the slow way.
    return searchUnit(&unit_, address);
  }
  // Descend through lexical blocks and inlined instances that hold the address, libdw's way.
  chain.assign(1, Scope{offset, false});
  Dwarf_Die scope = function;
  for (;;) {
    Dwarf_Die child;
    if (dwarf_child(&scope, &child) != 0) break;
    bool found = false;
    do {
      const int tag = dwarf_tag(&child);
      // dwarf_haspc returns -1 on an error, so comparing with 1 treats an unreadable block as not
      // holding the address.
      if (isBlock(static_cast<unsigned>(tag)) && dwarf_haspc(&child, address) == 1) {
        if (tag == DW_TAG_inlined_subroutine) chain.push_back({dwarf_dieoffset(&child), true});
        scope = child;
        found = true;
        break;
      }
    } while (dwarf_siblingof(&child, &child) == 0);
    if (!found) break;
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}

std::pair<const char*, bool> FunctionIndex::NameOf(Dwarf_Off die) {
  if (readable_) {
    bool readable = true;
    // The order sets the preference: both linkage attributes come before the bare name, and the
    // first text found wins.
    for (const uint32_t name : {DW_AT_linkage_name, DW_AT_MIPS_linkage_name, DW_AT_name}) {
      DieSkimmer::Value value;
      const char* text = nullptr;
      // An absent attribute has form 0 and just leads to the next name. A failed read instead
      // hands the whole question to libdw, as a preferred name might have been missed.
      if (!skimmer_.Integrated(die, name, value) ||
          (value.form != 0 && !skimmer_.String(value, text))) {
        readable = false;
        break;
      }
      if (text != nullptr) return {text, name != DW_AT_name};
    }
    if (readable) return {nullptr, false};
  }
  Dwarf_Die scope;
  if (dwarf_offdie(dwarf_cu_getdwarf(unit_.cu), die, &scope) == nullptr) return {nullptr, false};
  Dwarf_Attribute attribute;
  // A missing attribute gives nullptr, which dwarf_formstring passes on, so each absent name falls
  // through to the next.
  const char* linkage =
      dwarf_formstring(dwarf_attr_integrate(&scope, DW_AT_linkage_name, &attribute));
  if (linkage == nullptr)
    linkage = dwarf_formstring(dwarf_attr_integrate(&scope, DW_AT_MIPS_linkage_name, &attribute));
  if (linkage != nullptr) return {linkage, true};
  return {dwarf_diename(&scope), false};
}

std::pair<uint64_t, uint64_t> FunctionIndex::CallSiteOf(Dwarf_Off die) {
  static constexpr uint32_t kNames[] = {DW_AT_call_file, DW_AT_call_line};
  DieSkimmer::Entry entry;
  DieSkimmer::Value values[std::size(kNames)];
  uint64_t file = 0, line = 0;
  // values follows the order of kNames, file then line. An absent attribute leaves its number at 0
  // without counting as a failure.
  if (readable_ && skimmer_.Read(die, entry) && skimmer_.Attributes(entry, kNames, values) &&
      (values[0].form == 0 || skimmer_.Constant(values[0], file)) &&
      (values[1].form == 0 || skimmer_.Constant(values[1], line)))
    return {file, line};
  file = line = 0;
  Dwarf_Die scope;
  if (dwarf_offdie(dwarf_cu_getdwarf(unit_.cu), die, &scope) == nullptr) return {0, 0};
  Dwarf_Attribute attribute;
  // dwarf_formudata leaves its output alone when the attribute is missing, so these zeros are what
  // the caller then gets.
  Dwarf_Word callFile = 0, callLine = 0;
  dwarf_formudata(dwarf_attr(&scope, DW_AT_call_file, &attribute), &callFile);
  dwarf_formudata(dwarf_attr(&scope, DW_AT_call_line, &attribute), &callLine);
  return {callFile, callLine};
}

}  // namespace callstack
