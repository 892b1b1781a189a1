#include "callstack/internal/symbol_table.h"

#include <algorithm>

namespace callstack {

SymbolTable::SymbolTable(Dwfl_Module* module) : module_(module) {
  const int count = dwfl_module_getsymtab(module);
  for (int i = 1; i < count; i++) {
    GElf_Sym sym;
    GElf_Addr address = 0;
    GElf_Word section = 0;
    const char* name =
        dwfl_module_getsym_info(module, i, &sym, &address, &section, nullptr, nullptr);
    const int type = GELF_ST_TYPE(sym.st_info);
    if (name == nullptr || sym.st_size == 0 || section == SHN_UNDEF ||
        (type != STT_FUNC && type != STT_GNU_IFUNC))
      continue;
    const int bind = GELF_ST_BIND(sym.st_info);
    const int rank = bind == STB_GLOBAL ? 2 : bind == STB_WEAK ? 1 : 0;
    symbols_.push_back({address, address + sym.st_size, rank, name});
  }
  std::sort(symbols_.begin(), symbols_.end(), [](const Symbol& a, const Symbol& b) {
    return a.low != b.low ? a.low < b.low : a.rank < b.rank;
  });
}

const char* SymbolTable::At(Dwarf_Addr pc) const {
  auto next = std::upper_bound(symbols_.begin(), symbols_.end(), pc,
                               [](Dwarf_Addr a, const Symbol& symbol) { return a < symbol.low; });
  // The nearest symbol that reaches the address; a few steps back at most, as functions do not
  // nest. Anything else (code without a sized symbol) goes to libdwfl's own search.
  for (int steps = 0; next != symbols_.begin() && steps < 16; steps++) {
    --next;
    if (pc < next->high) return next->name;
  }
  return dwfl_module_addrname(module_, pc);
}

}  // namespace callstack
