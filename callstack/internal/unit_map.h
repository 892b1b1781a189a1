// The compilation units of one module by the code addresses they claim.
//
// Several units can claim one address: each unit that uses an inline function has its own copy,
// the linker keeps one copy of the code, and the debug info of the others may still name the kept
// copy's address (both compilers' units, through .debug_aranges or their own range lists). The
// choice is llvm-symbolizer's: the first claiming unit in file order, whose copy is the one the
// linker met first and kept. A stretch of code that continues the stretch before it keeps that
// one's unit while the unit still claims it.
#pragma once

#include <elfutils/libdwfl.h>

#include <vector>

namespace callstack {

class UnitMap {
 public:
  // Reads which units claim which addresses: .debug_aranges for the units listed there (one small
  // table per module), the units' own range lists for the rest. clang does not write
  // .debug_aranges unless asked (-gdwarf-aranges), and a program that mixes compilers has them for
  // some units only.
  explicit UnitMap(Dwfl_Module* module);

  // The unit whose code holds `pc` (an address of the process) and the module's bias; false when
  // no unit claims it. The first lookups search the claims as read, which answers an address
  // that one unit claims; the stretches are built for an address that several units claim, or
  // once the module is asked about often.
  bool At(Dwarf_Addr pc, Dwarf_Die& unit, Dwarf_Addr& bias);

 private:
  static constexpr int kLookupsBeforeBuilding = 16;

  // An address range that a unit claims, in the module's file addresses.
  struct Claim {
    Dwarf_Addr low, high;
    Dwarf_Off unit;
  };
  void buildStretches();

  struct Stretch {
    Dwarf_Addr low, high;  // of the process
    Dwarf_Off unit;        // the offset of its DIE, which orders units as the file does
  };
  Dwarf* dwarf_ = nullptr;
  Dwarf_Addr bias_ = 0;
  std::vector<Claim> claims_;       // as read, until the stretches are built from them
  std::vector<Stretch> stretches_;  // disjoint, by address
  bool built_ = false;
  int lookups_ = 0;
};

}  // namespace callstack
