// The DIEs of one compilation unit read straight from .debug_info and .debug_abbrev: where each
// one's children and next sibling start, which of the attributes that locate code it has, and the
// values of the few attributes a lookup needs (code ranges, names, call sites).
//
// Finding the function that holds an address means passing over thousands of DIEs of a large
// unit (the declarations of the headers it includes above all), and libdw spends several hundred
// instructions on each to decode it; this reader skips a DIE's attributes by the sizes of their
// forms. libdw also reads a unit's whole abbreviation table into a hash table the first time it
// decodes the unit's own DIE, which a lookup that asks it nothing about the unit never pays. What
// this reader cannot read (a form it does not know, split debug info) makes Open or Read fail, or
// a value's reader return false, and the caller asks libdw instead.
#pragma once

#include <dwarf.h>
#include <elfutils/libdw.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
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

  // Where one attribute of a DIE lies: its form and the offset of its value in .debug_info.
  struct Value {
    uint32_t form = 0;  // 0 when the DIE has no such attribute
    size_t at = 0;
    int64_t implicitConst = 0;  // the value of a DW_FORM_implicit_const, kept in the abbreviation
  };
  // The attributes `names` of the DIE of `entry`, each into the element of `values` at its index;
  // false on data that cannot be read.
  bool Attributes(const Entry& entry, std::span<const uint32_t> names, std::span<Value> values);

  // The value of an attribute of the constant class (data1 to data8, udata, implicit_const),
  // of an address (DW_FORM_addr), of a reference to a DIE of this unit (as dwarf_offdie takes
  // it), of a string (inline, .debug_str, .debug_line_str). Each false for an attribute the DIE
  // does not have or of a form it does not read.
  bool Constant(const Value& value, uint64_t& out) const;
  bool Address(const Value& value, Dwarf_Addr& out) const;
  bool Reference(const Value& value, Dwarf_Off& out) const;
  bool String(const Value& value, const char*& out);

  // The attribute `name` of the DIE at `die`, else of the DIEs it refers to by
  // DW_AT_abstract_origin or DW_AT_specification, as libdw's dwarf_attr_integrate finds it: into
  // `value`, whose form is 0 where none has it. False where this reader cannot follow the chain
  // (a reference into another unit).
  bool Integrated(Dwarf_Off die, uint32_t name, Value& value);

  // The code ranges [low, high) of the DIE of `entry` as libdw's dwarf_ranges gives them,
  // appended to `out` in their order: its low and high pc, else the list its DW_AT_ranges names
  // (DWARF 5 range lists, based at the unit's base address). None for a DIE with neither. False
  // where this reader cannot tell them (another form, an older version's lists, a bound that
  // libdw would take from the DIE this one refers to).
  using Range = std::pair<Dwarf_Addr, Dwarf_Addr>;
  bool CodeRanges(const Entry& entry, std::vector<Range>& out);

  // What the unit's own DIE says of its line program: its offset in .debug_line and the
  // compilation directory (nullptr for none). False where the DIE names none or this reader cannot
  // read it.
  bool LineProgram(Dwarf_Off& offset, const char*& compDir) const;

 private:
  struct Attribute {
    uint32_t name, form;
    int size;  // of its form where that does not depend on the data, else -1
    int64_t implicitConst;
  };
  // Whether neither the DIE at `die` nor those it refers to in turn have a low or high pc, as far
  // as dwarf_attr_integrate would look from a DIE that refers to it; false also where this reader
  // cannot tell. Asked of the few abstract instances that many inlined ones refer to, so kept.
  bool boundless(Dwarf_Off die);
  // Appends the ranges of the list at `offset` of .debug_rnglists; false where it cannot.
  bool rangeList(Dwarf_Off offset, std::vector<Range>& out);
  bool readUnitAttributes(const Entry& unit);
  // A string section, read when first asked for.
  std::string_view section(std::string_view& bytes, bool& read, const char* name);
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
  // The size of `form` where it does not depend on the data: >= 0, else -1 (variable) or -2
  // (unknown).
  int fixedSize(uint32_t form) const;
  // The size of an attribute of `form` at `at`, or -1.
  int64_t formSize(uint32_t form, size_t at) const;
  // The DIE a reference of `form` at `at` to a DIE of this unit names (DW_AT_sibling among
  // others), or 0.
  Dwarf_Off unitReference(uint32_t form, size_t at) const;

  Dwarf* dwarf_ = nullptr;
  std::string_view info_;
  std::string_view unit_;                                // info_ up to the end of the unit
  std::string_view strings_, lineStrings_, rangeLists_;  // read when first needed
  bool stringsRead_ = false, lineStringsRead_ = false, rangeListsRead_ = false;
  bool lineProgramKnown_ = false;
  Dwarf_Off lineProgram_ = 0;
  const char* compDir_ = nullptr;
  Dwarf_Addr base_ = 0;  // of the unit's range lists: its low pc, else its entry pc, else 0
  bool baseKnown_ = false;
  size_t unitStart_ = 0, unitEnd_ = 0;
  int version_ = 0;
  int offsetSize_ = 4, addressSize_ = 8;
  Dwarf_Off firstChild_ = 0;
  int8_t formSizes_[DW_FORM_addrx4 + 1] = {};  // fixedSize of the standard forms
  std::vector<Abbreviation> abbreviations_;    // by code
  std::vector<Attribute> attributes_;
  std::unordered_map<Dwarf_Off, bool> boundless_;
  bool failed_ = false;
};

}  // namespace callstack
