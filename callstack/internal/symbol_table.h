// The functions of one module's symbol table by address, read once: libdwfl's own lookup reads the
// whole table on every call.
#pragma once

#include <elfutils/libdwfl.h>

#include <vector>

namespace callstack {

class SymbolTable {
 public:
  explicit SymbolTable(Dwfl_Module* module);

  // The mangled name of the function whose code holds `pc`, or nullptr. Of aliases of one address,
  // a global symbol wins over a weak one, a weak one over a local one.
  const char* At(Dwarf_Addr pc) const;

 private:
  struct Symbol {
    Dwarf_Addr low, high;
    int rank;  // of its binding: global over weak over local
    const char* name;
  };
  Dwfl_Module* module_;
  std::vector<Symbol> symbols_;  // by low, then rank
};

}  // namespace callstack
