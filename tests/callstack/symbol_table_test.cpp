// The symbol table's two searches: a table answers its first lookups by searching the symbols as
// read and later ones by a sorted index, and both must name the same function for every address.
#include "callstack/internal/symbol_table.h"

#include <elfutils/libdwfl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Where this test's own code lies: the addresses of its module's function symbols, at their
// start, inside and at their last byte, with the one past the end.
std::vector<Dwarf_Addr> sampleAddresses(Dwfl_Module* module) {
  std::vector<Dwarf_Addr> addresses;
  const int count = dwfl_module_getsymtab(module);
  for (int i = 1; i < count; i += 5) {
    GElf_Sym sym;
    GElf_Addr address = 0;
    if (dwfl_module_getsym_info(module, i, &sym, &address, nullptr, nullptr, nullptr) == nullptr ||
        GELF_ST_TYPE(sym.st_info) != STT_FUNC || sym.st_size == 0)
      continue;
    for (Dwarf_Addr at :
         {address, address + sym.st_size / 2, address + sym.st_size - 1, address + sym.st_size})
      addresses.push_back(at);
  }
  return addresses;
}

std::string text(const char* name) { return name != nullptr ? name : "(none)"; }

TEST(SymbolTableTest, SearchAsReadAndSortedSearchAgree) {
  static const Dwfl_Callbacks callbacks = {
      .find_elf = dwfl_linux_proc_find_elf,
      .find_debuginfo = dwfl_standard_find_debuginfo,
      .section_address = nullptr,
      .debuginfo_path = nullptr,
  };
  Dwfl* dwfl = dwfl_begin(&callbacks);
  ASSERT_NE(dwfl, nullptr);
  dwfl_report_begin(dwfl);
  ASSERT_EQ(dwfl_linux_proc_report(dwfl, getpid()), 0);
  dwfl_report_end(dwfl, nullptr, nullptr);
  Dwfl_Module* module = dwfl_addrmodule(dwfl, reinterpret_cast<Dwarf_Addr>(&sampleAddresses));
  ASSERT_NE(module, nullptr);

  const std::vector<Dwarf_Addr> addresses = sampleAddresses(module);
  ASSERT_GT(addresses.size(), 100u);
  callstack::SymbolTable sorted(module);
  for (Dwarf_Addr address : addresses) sorted.At(address);  // past the lookups before sorting
  int named = 0;
  for (size_t i = 0; i < addresses.size(); i += 3) {
    callstack::SymbolTable asRead(module);  // a fresh table answers its first lookup as read
    const std::string want = text(sorted.At(addresses[i]));
    EXPECT_EQ(text(asRead.At(addresses[i])), want) << std::hex << addresses[i];
    named += want != "(none)";
  }
  EXPECT_GT(named, 0);
  dwfl_end(dwfl);
}

}  // namespace
