#include "callstack/internal/symbol_table.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace callstack {

namespace {

// The rank of a symbol's binding, of which the highest wins among aliases.
int bindingRank(unsigned char info) {
  const int bind = GELF_ST_BIND(info);
  return bind == STB_GLOBAL ? 2 : bind == STB_WEAK ? 1 : 0;
}

bool isFunction(uint64_t size, unsigned char info, GElf_Word section) {
  const int type = GELF_ST_TYPE(info);
  return size != 0 && section != SHN_UNDEF && (type == STT_FUNC || type == STT_GNU_IFUNC);
}

}  // namespace

SymbolTable::SymbolTable(Dwfl_Module* module) : module_(module) {
  if (!readOwnSymbols()) {
    const int count = dwfl_module_getsymtab(module);
    for (int i = 1; i < count; i++) {
      GElf_Sym sym;
      GElf_Addr address = 0;
      GElf_Word section = 0;
      const char* name =
          dwfl_module_getsym_info(module, i, &sym, &address, &section, nullptr, nullptr);
      if (name != nullptr && isFunction(sym.st_size, sym.st_info, section))
        symbols_.push_back({address, address + sym.st_size, bindingRank(sym.st_info), name});
    }
  }
}

// libdwfl takes the symbol table of the module's own file where it has one, and hands it out one
// symbol at a time at a few hundred instructions each; read in place, the table costs a tenth.
// That is done for the native form of the file (64-bit, of this machine's byte order); a
// relocatable file (whose symbols are relative to their sections) and one without a table of its
// own (its symbols in the separate debug file) are left to libdwfl.
bool SymbolTable::readOwnSymbols() {
  Dwarf_Addr bias = 0;
  Elf* elf = dwfl_module_getelf(module_, &bias);
  const Elf64_Ehdr* fileHeader = elf != nullptr ? elf64_getehdr(elf) : nullptr;
  if (fileHeader == nullptr || fileHeader->e_ident[EI_DATA] != ELFDATA2LSB ||
      (fileHeader->e_type != ET_EXEC && fileHeader->e_type != ET_DYN))
    return false;
  for (Elf_Scn* scn = elf_nextscn(elf, nullptr); scn != nullptr; scn = elf_nextscn(elf, scn)) {
    const Elf64_Shdr* header = elf64_getshdr(scn);
    if (header == nullptr || header->sh_type != SHT_SYMTAB) continue;
    Elf_Data* data = elf_getdata(scn, nullptr);
    Elf_Scn* namesScn = elf_getscn(elf, header->sh_link);
    Elf_Data* names = namesScn != nullptr ? elf_getdata(namesScn, nullptr) : nullptr;
    if (data == nullptr || data->d_buf == nullptr || names == nullptr || names->d_buf == nullptr ||
        names->d_size == 0 || static_cast<const char*>(names->d_buf)[names->d_size - 1] != '\0')
      return false;
    const auto* sym = static_cast<const Elf64_Sym*>(data->d_buf);
    const auto* text = static_cast<const char*>(names->d_buf);
    const size_t count = data->d_size / sizeof(Elf64_Sym);
    symbols_.reserve(count);
    for (size_t i = 1; i < count; i++) {
      // An extended section index is never SHN_UNDEF, which is all isFunction asks of the index.
      if (!isFunction(sym[i].st_size, sym[i].st_info, sym[i].st_shndx) ||
          sym[i].st_name >= names->d_size)
        continue;
      const Dwarf_Addr low = sym[i].st_value + bias;
      symbols_.push_back(
          {low, low + sym[i].st_size, bindingRank(sym[i].st_info), text + sym[i].st_name});
    }
    return true;
  }
  return false;
}

const char* SymbolTable::At(Dwarf_Addr pc) {
  if (!sorted_ && ++lookups_ > kLookupsBeforeSorting) {
    // Stable, so that of aliases of one rank (a constructor's variants) the last in the table wins
    // either way.
    std::stable_sort(symbols_.begin(), symbols_.end(), [](const Symbol& a, const Symbol& b) {
      return a.low != b.low ? a.low < b.low : a.rank < b.rank;
    });
    sorted_ = true;
  }
  const char* name = sorted_ ? searchSorted(pc) : searchUnsorted(pc);
  // Anything else (code without a sized symbol) goes to libdwfl's own search.
  return name != nullptr ? name : dwfl_module_addrname(module_, pc);
}

// The nearest symbol at or below the address, by (low, rank), that reaches it, found among the
// first kStepsBack in that order.
const char* SymbolTable::searchSorted(Dwarf_Addr pc) const {
  auto next = std::upper_bound(symbols_.begin(), symbols_.end(), pc,
                               [](Dwarf_Addr a, const Symbol& symbol) { return a < symbol.low; });
  for (int steps = 0; next != symbols_.begin() && steps < kStepsBack; steps++) {
    --next;
    if (pc < next->high) return next->name;
  }
  return nullptr;
}

// searchSorted's answer in one pass over the table as it was read, where the order among symbols
// of one address and rank is the table's.
const char* SymbolTable::searchUnsorted(Dwarf_Addr pc) const {
  auto after = [this](size_t a, size_t b) {  // whether symbol a comes after b once sorted
    const Symbol &x = symbols_[a], &y = symbols_[b];
    return x.low != y.low ? x.low > y.low : x.rank != y.rank ? x.rank > y.rank : a > b;
  };
  size_t best = symbols_.size();
  for (size_t i = 0; i < symbols_.size(); i++) {
    if (symbols_[i].low <= pc && pc < symbols_[i].high &&
        (best == symbols_.size() || after(i, best)))
      best = i;
  }
  if (best == symbols_.size()) return nullptr;
  int before = 0;  // the steps back that searchSorted takes before it meets `best`
  for (size_t i = 0; i < symbols_.size(); i++) {
    if (symbols_[i].low <= pc && after(i, best) && ++before >= kStepsBack) return nullptr;
  }
  return symbols_[best].name;
}

}  // namespace callstack
