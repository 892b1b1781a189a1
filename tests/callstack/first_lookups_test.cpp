// The symbol table and the unit map answer their first lookups by searching what they read as it
// is, and later ones (or, for the unit map, an address that several units claim) from a sorted
// index: both ways must give the same answer for every address.
#include <elfutils/libdwfl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "callstack/internal/symbol_table.h"
#include "callstack/internal/unit_map.h"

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

class FirstLookupsTest : public testing::Test {
 protected:
  void SetUp() override {
    static const Dwfl_Callbacks callbacks = {
        .find_elf = dwfl_linux_proc_find_elf,
        .find_debuginfo = dwfl_standard_find_debuginfo,
        .section_address = nullptr,
        .debuginfo_path = nullptr,
    };
    dwfl_ = dwfl_begin(&callbacks);
    ASSERT_NE(dwfl_, nullptr);
    dwfl_report_begin(dwfl_);
    ASSERT_EQ(dwfl_linux_proc_report(dwfl_, getpid()), 0);
    dwfl_report_end(dwfl_, nullptr, nullptr);
    module_ = dwfl_addrmodule(dwfl_, reinterpret_cast<Dwarf_Addr>(&sampleAddresses));
    ASSERT_NE(module_, nullptr);
    addresses_ = sampleAddresses(module_);
    ASSERT_GT(addresses_.size(), 100u);
  }
  void TearDown() override { dwfl_end(dwfl_); }

  Dwfl* dwfl_ = nullptr;
  Dwfl_Module* module_ = nullptr;
  std::vector<Dwarf_Addr> addresses_;
};

TEST_F(FirstLookupsTest, SymbolTableSearchAsReadAndSortedSearchAgree) {
  callstack::SymbolTable sorted(module_);
  for (Dwarf_Addr address : addresses_) sorted.At(address);  // past the lookups before sorting
  int named = 0;
  for (size_t i = 0; i < addresses_.size(); i += 3) {
    callstack::SymbolTable asRead(module_);  // a fresh table answers its first lookup as read
    const std::string want = text(sorted.At(addresses_[i]));
    EXPECT_EQ(text(asRead.At(addresses_[i])), want) << std::hex << addresses_[i];
    named += want != "(none)";
  }
  EXPECT_GT(named, 0);
}

TEST_F(FirstLookupsTest, UnitMapSearchAsReadAndStretchesAgree) {
  auto unitAt = [](callstack::UnitMap& map, Dwarf_Addr address) -> Dwarf_Off {
    Dwarf_Die unit;
    Dwarf_Addr bias = 0;
    return map.At(address, unit, bias) ? dwarf_dieoffset(&unit) : 0;
  };
  callstack::UnitMap built(module_);
  for (Dwarf_Addr address : addresses_) unitAt(built, address);  // past the lookups as read
  int found = 0;
  for (size_t i = 0; i < addresses_.size(); i += 3) {
    callstack::UnitMap asRead(module_);
    const Dwarf_Off want = unitAt(built, addresses_[i]);
    EXPECT_EQ(unitAt(asRead, addresses_[i]), want) << std::hex << addresses_[i];
    found += want != 0;
  }
  EXPECT_GT(found, 0);
}

}  // namespace
