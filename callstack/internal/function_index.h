// The functions of one compilation unit by the code addresses they hold, found as lookups need
// them: a lookup searches the functions found so far, and only when none holds its address reads
// on through the unit's DIEs, up to the function that does. A report's call sites lie in a few
// functions of a few units, so most of a large test file's DIEs are never read.
#pragma once

#include <elfutils/libdw.h>

#include <deque>
#include <vector>

#include "callstack/internal/die_skimmer.h"

namespace callstack {

class FunctionIndex {
 public:
  explicit FunctionIndex(Dwarf_Die* unit);

  // The chain of function-like scopes around `address` (module-relative): the inlined instances,
  // innermost first, then the function that holds them. Empty when no function of the unit holds
  // the address.
  std::vector<Dwarf_Die> ScopesAt(Dwarf_Addr address);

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

  Dwarf_Die unit_;
  DieSkimmer skimmer_;
  bool readable_ = false;  // whether skimmer_ reads the unit; the slow way serves otherwise
  std::vector<FunctionRange> functions_;  // found so far, sorted by low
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
