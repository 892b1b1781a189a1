#include "callstack/internal/function_index.h"

#include <dwarf.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "callstack/internal/die_skimmer.h"

namespace callstack {
namespace {

// The address ranges of a function's code; none for code the linker discarded (a duplicate of an
// inline function), whose ranges it set to start at 0. Most function DIEs of a unit are
// declarations (those of the namespaces of the headers it includes) and have none; the attribute
// list of the DIE's abbreviation says so without decoding the DIE. A function with one contiguous
// range (low and high pc) is read in one pass over its attributes; only DW_AT_ranges needs the
// general reader.
template <class Add>
void forEachCodeRange(Dwarf_Die* function, const Add& add) {
  if (dwarf_hasattr(function, DW_AT_ranges)) {
    Dwarf_Addr base = 0, low = 0, high = 0;
    ptrdiff_t offset = 0;
    while ((offset = dwarf_ranges(function, offset, &base, &low, &high)) > 0)
      if (low != 0) add(low, high);
    return;
  }
  if (!dwarf_hasattr(function, DW_AT_low_pc) || !dwarf_hasattr(function, DW_AT_high_pc)) return;
  struct Bounds {
    Dwarf_Attribute low, high;
    int found = 0;
  } bounds;
  dwarf_getattrs(
      function,
      [](Dwarf_Attribute* attribute, void* data) -> int {
        auto& b = *static_cast<Bounds*>(data);
        const unsigned name = dwarf_whatattr(attribute);
        if (name == DW_AT_low_pc) b.low = *attribute, b.found |= 1;
        if (name == DW_AT_high_pc) b.high = *attribute, b.found |= 2;
        return b.found == 3 ? DWARF_CB_ABORT : DWARF_CB_OK;
      },
      &bounds, 0);
  Dwarf_Addr low = 0, high = 0;
  if (bounds.found != 3 || dwarf_formaddr(&bounds.low, &low) != 0) return;
  if (dwarf_whatform(&bounds.high) == DW_FORM_addr) {
    if (dwarf_formaddr(&bounds.high, &high) != 0) return;
  } else {
    Dwarf_Word size = 0;
    if (dwarf_formudata(&bounds.high, &size) != 0) return;
    high = low + size;
  }
  if (low != 0 && high > low) add(low, high);
}

// The chain of function-like scopes around `address` found by libdw's search of the whole unit.
std::vector<Dwarf_Die> searchUnit(Dwarf_Die* unit, Dwarf_Addr address) {
  std::vector<Dwarf_Die> chain;
  Dwarf_Die* innermost = nullptr;
  Dwarf_Die* scopes = nullptr;
  int count = 0;
  if (dwarf_getscopes(unit, address, &innermost) > 0)
    count = dwarf_getscopes_die(&innermost[0], &scopes);
  for (int i = 0; i < count; i++) {
    const int tag = dwarf_tag(&scopes[i]);
    if (tag == DW_TAG_inlined_subroutine || tag == DW_TAG_subprogram) chain.push_back(scopes[i]);
    if (tag == DW_TAG_subprogram) break;
  }
  std::free(innermost);
  std::free(scopes);
  return chain;
}

}  // namespace

FunctionIndex::FunctionIndex(Dwarf_Die* unit) : unit_(*unit) {
  readable_ = skimmer_.Open(unit);
  if (readable_ && skimmer_.FirstChild() != 0) toRead_.push_back({skimmer_.FirstChild(), false});
}

Dwarf_Off FunctionIndex::functionAt(Dwarf_Addr address) {
  if (const Dwarf_Off found = foundFunctionAt(address)) return found;
  Dwarf* dwarf = dwarf_cu_getdwarf(unit_.cu);
  while (readable_ && !toRead_.empty()) {
    ReadPosition& position = toRead_.front();
    DieSkimmer::Entry child;
    if (!skimmer_.Read(position.next, child)) {
      readable_ = !skimmer_.Failed();
      toRead_.pop_front();
      continue;
    }
    bool readChildren = false;
    bool childrenInFunction = position.inFunction;
    bool holds = false;
    switch (child.tag) {
      case DW_TAG_subprogram: {
        Dwarf_Die function;
        if (child.codeRange && dwarf_offdie(dwarf, child.offset, &function) != nullptr) {
          forEachCodeRange(&function, [&](Dwarf_Addr low, Dwarf_Addr high) {
            auto at = std::upper_bound(
                functions_.begin(), functions_.end(), low,
                [](Dwarf_Addr a, const FunctionRange& other) { return a < other.low; });
            functions_.insert(at, FunctionRange{low, high, child.offset});
            holds = holds || (address >= low && address < high);
          });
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
    position.next = next;
    if (readChildren && child.hasChildren) {
      const Dwarf_Off children = skimmer_.Children(child);
      if (children == 0) {
        readable_ = false;
        break;
      }
      toRead_.push_back({children, childrenInFunction});
    }
    if (holds) return foundFunctionAt(address);
  }
  return 0;
}

Dwarf_Off FunctionIndex::foundFunctionAt(Dwarf_Addr address) const {
  auto it =
      std::upper_bound(functions_.begin(), functions_.end(), address,
                       [](Dwarf_Addr a, const FunctionRange& range) { return a < range.low; });
  while (it != functions_.begin()) {
    --it;
    if (address < it->high) return it->die;  // an earlier range may still reach past this one
  }
  return 0;
}

std::vector<Dwarf_Die> FunctionIndex::ScopesAt(Dwarf_Addr address) {
  Dwarf_Die function;
  const Dwarf_Off offset = functionAt(address);
  if (offset == 0 || dwarf_offdie(dwarf_cu_getdwarf(unit_.cu), offset, &function) == nullptr) {
    // Not in the index (a function where the compilers do not put one): search the whole unit,
    // the slow way.
    return searchUnit(&unit_, address);
  }
  // Descend through lexical blocks and inlined instances that hold the address.
  std::vector<Dwarf_Die> chain{function};
  Dwarf_Die scope = function;
  for (;;) {
    Dwarf_Die child;
    if (dwarf_child(&scope, &child) != 0) break;
    bool found = false;
    do {
      const int tag = dwarf_tag(&child);
      if ((tag == DW_TAG_inlined_subroutine || tag == DW_TAG_lexical_block ||
           tag == DW_TAG_try_block || tag == DW_TAG_catch_block) &&
          dwarf_haspc(&child, address) == 1) {
        if (tag == DW_TAG_inlined_subroutine) chain.push_back(child);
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

}  // namespace callstack
