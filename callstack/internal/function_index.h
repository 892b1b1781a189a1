// The functions of one compilation unit by the code addresses they hold, found as lookups need
// them: a lookup searches the functions found so far, and only when none holds its address reads
// on through the unit's DIEs, up to the function that does. A report's call sites lie in a few
// functions of a few units, so most of a large test file's DIEs are never read.
#pragma once

#include <elfutils/libdw.h>

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "callstack/internal/die_skimmer.h"

namespace callstack {

class FunctionIndex {
 public:
  explicit FunctionIndex(Dwarf_Die* unit);

  // A function-like scope: an inlined instance, or the function that holds them.
  struct Scope {
    Dwarf_Off die;  // as dwarf_offdie takes it
    bool inlined;
  };
  // The chain of function-like scopes around `address` (module-relative): the inlined instances,
  // innermost first, then the function that holds them. Empty when no function of the unit holds
  // the address.
  std::vector<Scope> ScopesAt(Dwarf_Addr address);

  // The name of a scope's function: the linkage name where the debug info has one, else the bare
  // name (nullptr for none), both looked up through the abstract origin of an inlined instance.
  // The second member says whether it is the linkage name.
  std::pair<const char*, bool> NameOf(Dwarf_Off die);
  // Where an inlined instance is called from: its DW_AT_call_file and DW_AT_call_line, 0 where
  // it has none.
  std::pair<uint64_t, uint64_t> CallSiteOf(Dwarf_Off die);

  // What the unit's own DIE says of its line program (see DieSkimmer::LineProgram).
  bool LineProgram(Dwarf_Off& offset, const char*& compDir) const {
    return readable_ && skimmer_.LineProgram(offset, compDir);
  }

 private:
  struct FunctionRange {
    Dwarf_Addr low, high;
    Dwarf_Off die;
  };
  // A position among the children of a DIE: of the unit, a namespace, or a scope inside a function
  // (its body, a block, a local class).
  struct ReadPosition {
    Dwarf_Off next;  // the DIE to read next
    bool inFunction;
  };

  Dwarf_Off functionAt(Dwarf_Addr address);
  Dwarf_Off foundFunctionAt(Dwarf_Addr address) const;
  // The code ranges of a DIE, read by the skimmer where it can, else by libdw.
  void codeRanges(const DieSkimmer::Entry& entry);
  // Descends from `function` through the scopes that hold `address`, the skimmer's way; false
  // where it cannot read them.
  bool descend(Dwarf_Off function, Dwarf_Addr address, std::vector<Scope>& chain);

  Dwarf_Die unit_;
  DieSkimmer skimmer_;
  bool readable_ = false;  // whether skimmer_ reads the unit; the slow way serves otherwise
  std::vector<FunctionRange> functions_;   // found so far, sorted by low
  std::vector<DieSkimmer::Range> ranges_;  // of the DIE last read
  // Where the reading stopped: a position among the children of the unit, then of each namespace
  // and function met on the way, in that order. The compilers place most concrete functions at
  // the level of the unit or of their namespace (a member function's refers to its declaration in
  // the class). GCC nests those of a local class (a lambda's call operator above all) in the
  // class, inside the function that defines it, even in an inlined function's abstract instance.
  // Classes are read only inside functions, so the large member lists of the classes of
  // namespaces are skipped whole. GCC puts the rest at the unit's level, so the namespaces (the
  // standard library's declarations above all) and function bodies are read only when that level
  // does not have the function.
  std::deque<ReadPosition> toRead_;
};

}  // namespace callstack
