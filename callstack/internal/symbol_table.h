// The functions of one module's symbol table by address, read once: libdwfl's own lookup reads the
// whole table on every call. The first lookups search the table as it was read; only a module
// asked about often has it sorted, which costs more than the few lookups of a process's first
// report.
#pragma once

#include <elfutils/libdwfl.h>

#include <vector>

namespace callstack {

class SymbolTable {
 public:
  explicit SymbolTable(Dwfl_Module* module);

  // The mangled name of the function whose code holds `pc`, or nullptr. Of aliases of one address,
  // a global symbol wins over a weak one, a weak one over a local one.
  const char* At(Dwarf_Addr pc);

 private:
  static constexpr int kLookupsBeforeSorting = 8;
  // Of the symbols before `pc` that hold it, at most this many back: functions do not nest.
  static constexpr int kStepsBack = 16;

  bool readOwnSymbols();
  const char* searchUnsorted(Dwarf_Addr pc) const;
  const char* searchSorted(Dwarf_Addr pc) const;

  struct Symbol {
    Dwarf_Addr low, high;
    int rank;  // of its binding: global over weak over local
    const char* name;
  };
  Dwfl_Module* module_;
  std::vector<Symbol> symbols_;  // by low, then rank, once sorted
  bool sorted_ = false;
  int lookups_ = 0;
};

}  // namespace callstack
