// The DIEs of one compilation unit read straight from .debug_info and .debug_abbrev, only as far
// as telling where each one's children and next sibling start and which of the attributes that
// locate code it has.
//
// Finding the function that holds an address means passing over thousands of DIEs of a large
// unit (the declarations of the headers it includes above all), and libdw spends several hundred
// instructions on each to decode it; this reader skips a DIE's attributes by the sizes of their
// forms. What it cannot read (a form it does not know, split debug info) makes Open or Read fail,
// and the caller asks libdw instead.
#pragma once

#include <elfutils/libdw.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace callstack {

class DieSkimmer {
 public:
  // Reads the abbreviations of `unit`; false when this reader cannot read the unit.
  bool Open(Dwarf_Die* unit);

  struct Entry {
    Dwarf_Off offset = 0;  // of the DIE, as libdw's dwarf_offdie takes it
    unsigned tag = 0;
    bool hasChildren = false;
    bool declaration = false;  // has DW_AT_declaration
    bool codeRange = false;    // has DW_AT_ranges, or both DW_AT_low_pc and DW_AT_high_pc
    Dwarf_Off sibling = 0;     // its DW_AT_sibling, 0 when it has none
    Dwarf_Off attributes = 0;  // where its attributes start
    uint64_t code = 0;         // of its abbreviation
  };

  // The offset of the unit DIE's first child; 0 when it has none.
  Dwarf_Off FirstChild() const { return firstChild_; }

  // Reads the DIE at `at` as far as its DW_AT_sibling. False at the end of a list of siblings (a
  // null entry) or where the data cannot be read, which Failed tells apart.
  bool Read(Dwarf_Off at, Entry& entry);
  // Where the first child of `entry` would start, past its attributes; 0 on data that cannot be
  // read.
  Dwarf_Off Children(const Entry& entry);
  // Where the DIE after `entry` among its siblings starts: its DW_AT_sibling, else past its
  // children. 0 on data that cannot be read.
  Dwarf_Off NextSibling(const Entry& entry);
  bool Failed() const { return failed_; }

 private:
  struct Attribute {
    uint32_t name, form;
    int size;  // of its form where that does not depend on the data, else -1
  };
  struct Abbreviation {
    unsigned tag = 0;
    bool known = false;
    bool hasChildren = false;
    bool declaration = false;
    bool codeRange = false;
    uint32_t firstAttribute = 0, attributeCount = 0;
    int fixedSize = -1;  // the attributes' total size where every form has a fixed one
    // Where DW_AT_sibling starts among the attributes, where the forms before it have fixed
    // sizes; -1 when it has none, -2 when it is further on.
    int siblingAt = -1;
    uint32_t siblingForm = 0;
  };

  bool readAbbreviations(Dwarf* dwarf, Dwarf_Off offset);
  bool fail() {
    failed_ = true;
    return false;
  }
  // The size of an attribute of `form` at `at`, or -1.
  int64_t formSize(uint32_t form, size_t at) const;
  // The value of a DW_AT_sibling of `form` at `at`, or 0.
  Dwarf_Off siblingValue(uint32_t form, size_t at) const;

  std::string_view info_;
  size_t unitStart_ = 0, unitEnd_ = 0;
  int version_ = 0;
  int offsetSize_ = 4, addressSize_ = 8;
  Dwarf_Off firstChild_ = 0;
  std::vector<Abbreviation> abbreviations_;  // by code
  std::vector<Attribute> attributes_;
  bool failed_ = false;
};

}  // namespace callstack
