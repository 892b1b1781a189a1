/*
 * Decodes the entries of one DWARF compile unit straight from the section bytes, asking libdw for
 * little more than the unit's header. Open comes first: it fixes the unit's bounds and form sizes,
 * loads the abbreviation table and notes the range base and line program, all of which the other
 * methods rely on. Read then decodes an entry's head, Children and NextSibling move through the
 * tree, and Attributes finds where values lie without decoding them, which is left to the value
 * readers such as Constant, Address and String. What the code does not understand it refuses by
 * returning false or 0 rather than guessing.
 */
#include "callstack/internal/die_skimmer.h"

#include <dwarf.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "callstack/internal/dwarf_bytes.h"

namespace callstack {
namespace {

// Abbreviation codes above this are not kept in a table by code.
constexpr uint64_t kMaxCode = 1u << 16;

// The size of `form` when it does not depend on the data: >= 0, else -1 (variable) or -2
// (unknown).
int fixedFormSize(uint32_t form, int version, int offsetSize, int addressSize) {
  switch (form) {
    case DW_FORM_flag_present:
    // An implicit constant is stored in the abbreviation, so it takes no bytes in the entry
    // itself.
    case DW_FORM_implicit_const:
      return 0;
    case DW_FORM_data1:
    case DW_FORM_ref1:
    case DW_FORM_flag:
    case DW_FORM_strx1:
    case DW_FORM_addrx1:
      return 1;
    case DW_FORM_data2:
    case DW_FORM_ref2:
    case DW_FORM_strx2:
    case DW_FORM_addrx2:
      return 2;
    case DW_FORM_strx3:
    case DW_FORM_addrx3:
      return 3;
    case DW_FORM_data4:
    case DW_FORM_ref4:
    case DW_FORM_strx4:
    case DW_FORM_addrx4:
    case DW_FORM_ref_sup4:
      return 4;
    case DW_FORM_data8:
    case DW_FORM_ref8:
    case DW_FORM_ref_sig8:
    case DW_FORM_ref_sup8:
      return 8;
    case DW_FORM_data16:
      return 16;
    case DW_FORM_addr:
      return addressSize;
    // DWARF 2 gave this form the size of an address, later versions the size of an offset: with
    // 8-byte addresses and 4-byte offsets it takes 8 bytes in version 2 and 4 in version 5.
    case DW_FORM_ref_addr:
      return version <= 2 ? addressSize : offsetSize;
    case DW_FORM_strp:
    case DW_FORM_line_strp:
    case DW_FORM_sec_offset:
    case DW_FORM_strp_sup:
    case DW_FORM_GNU_ref_alt:
    case DW_FORM_GNU_strp_alt:
      return offsetSize;
    case DW_FORM_sdata:
    case DW_FORM_udata:
    case DW_FORM_ref_udata:
    case DW_FORM_strx:
    case DW_FORM_addrx:
    case DW_FORM_loclistx:
    case DW_FORM_rnglistx:
    case DW_FORM_GNU_addr_index:
    case DW_FORM_GNU_str_index:
    case DW_FORM_string:
    case DW_FORM_block1:
    case DW_FORM_block2:
    case DW_FORM_block4:
    case DW_FORM_block:
    case DW_FORM_exprloc:
    // The real form stands in the data ahead of the value, so formSize has to read it there.
    case DW_FORM_indirect:
      return -1;
    // An unknown form makes readAbbreviations refuse the whole unit, since nothing that follows
    // such a value could be located.
    default:
      return -2;
  }
}

}  // namespace

// The order of the steps matters: the version and sizes feed the form table, that table feeds the
// abbreviations, and Read needs both. On false the members may be partly filled.
bool DieSkimmer::Open(Dwarf_Die* unit) {
  Dwarf_Die unitDie;
  Dwarf_Half version = 0;
  Dwarf_Off abbreviationOffset = 0;
  uint8_t addressSize = 0, offsetSize = 0;
  if (dwarf_cu_die(unit->cu, &unitDie, &version, &abbreviationOffset, &addressSize, &offsetSize,
                   nullptr, nullptr) == nullptr ||
      (addressSize != 4 && addressSize != 8) || (offsetSize != 4 && offsetSize != 8))
    return false;
  Dwarf* dwarf = dwarf_cu_getdwarf(unit->cu);
  dwarf_ = dwarf;
  info_ = SectionBytes(dwarf, ".debug_info");
  version_ = version;
  addressSize_ = addressSize;
  offsetSize_ = offsetSize;
  const Dwarf_Off unitDieOffset = dwarf_dieoffset(&unitDie);
  // The first offset counts from the start of the section, the second from the start of the unit,
  // so their difference is where the unit's header begins: 0x10c - 0xc = 0x100.
  unitStart_ = unitDieOffset - dwarf_cuoffset(&unitDie);
  Cursor header(info_, unitStart_);
  uint64_t length = header.Fixed(4);
  // The value 0xffffffff announces 64-bit DWARF, whose real length is in the next 8 bytes.
  if (length == 0xffffffff) length = header.Fixed(8);
  if (header.Failed() || length > info_.size() - header.At()) return false;
  // The length does not count its own field: a unit at 0x100 with a 4-byte length of 0x50 ends at
  // 0x154.
  unitEnd_ = header.At() + length;
  // The view starts at the section's first byte, not the unit's, so section offsets index it
  // directly, while its end keeps reads from running into the next unit.
  unit_ = info_.substr(0, unitEnd_);
  // Worked out once per unit, as some sizes depend on its version, offset size and address size.
  // The values run from -2 to 16 and so fit an int8_t.
  for (uint32_t form = 0; form < std::size(formSizes_); form++)
    formSizes_[form] =
        static_cast<int8_t>(fixedFormSize(form, version_, offsetSize_, addressSize_));
  if (!readAbbreviations(dwarf, abbreviationOffset)) return false;
  Entry unitEntry;
  // Partial, type and skeleton units have other tags and are refused here.
  if (!Read(unitDieOffset, unitEntry) || unitEntry.tag != DW_TAG_compile_unit) return false;
  firstChild_ = unitEntry.hasChildren ? Children(unitEntry) : 0;
  return readUnitAttributes(unitEntry);
}

// A range base or line program that cannot be read does not fail the unit. It is only marked as
// not known, and CodeRanges or LineProgram refuses later, when it is needed.
bool DieSkimmer::readUnitAttributes(const Entry& unit) {
  static constexpr uint32_t kNames[] = {DW_AT_stmt_list, DW_AT_comp_dir, DW_AT_low_pc,
                                        DW_AT_entry_pc};
  Value values[std::size(kNames)];
  if (!Attributes(unit, kNames, values)) return false;
  const Value &lines = values[0], &compDir = values[1], &low = values[2], &entry = values[3];
  // What libdw takes for the base address of the unit's range lists: its low pc, else its entry
  // pc, else 0.
  if (low.form != 0)
    baseKnown_ = Address(low, base_);
  else
    baseKnown_ = entry.form == 0 || Address(entry, base_);
  // Before DW_FORM_sec_offset existed, section offsets were written as plain data4 or data8. A
  // compilation directory that is present but unreadable makes the line program unknown too, while
  // an absent one does not.
  lineProgramKnown_ = (lines.form == DW_FORM_sec_offset || lines.form == DW_FORM_data4 ||
                       lines.form == DW_FORM_data8) &&
                      (compDir.form == 0 || String(compDir, compDir_));
  if (lineProgramKnown_) {
    Cursor in(info_, lines.at);
    lineProgram_ = in.Fixed(lines.form == DW_FORM_data8   ? 8
                            : lines.form == DW_FORM_data4 ? 4
                                                          : offsetSize_);
    lineProgramKnown_ = !in.Failed();
  }
  return true;
}

// On false, both outputs are left as they were.
bool DieSkimmer::LineProgram(Dwarf_Off& offset, const char*& compDir) const {
  if (!lineProgramKnown_) return false;
  offset = lineProgram_;
  compDir = compDir_;
  return true;
}

// Fills values[n] with the form and position of the attribute names[n]. An absent attribute is no
// failure: its form stays 0, which callers must test for. False means that an attribute ahead of a
// wanted one could not be measured.
bool DieSkimmer::Attributes(const Entry& entry, std::span<const uint32_t> names,
                            std::span<Value> values) {
  for (Value& value : values) value = Value{};
  const Abbreviation& abbreviation = abbreviations_[entry.code];
  const Attribute* const first = attributes_.data() + abbreviation.firstAttribute;
  // The data is read only as far as the last of the attributes asked for, which the abbreviation
  // tells without it.
  uint32_t end = 0;
  for (uint32_t i = 0; i < abbreviation.attributeCount; i++) {
    // With the attributes name, decl_file, low_pc, high_pc, type and a request for the two bounds,
    // end becomes 4, and only the first three have to be measured.
    if (std::find(names.begin(), names.end(), first[i].name) != names.end()) end = i + 1;
  }
  size_t position = entry.attributes;
  for (uint32_t i = 0; i < end; i++) {
    const Attribute& attribute = first[i];
    for (size_t n = 0; n < names.size(); n++) {
      // The first of several of one name counts, as libdw finds it.
      if (attribute.name == names[n] && values[n].form == 0)
        values[n] = Value{attribute.form, position, attribute.implicitConst};
    }
    if (i + 1 == end) break;
    const int64_t size = attribute.size >= 0 ? attribute.size : formSize(attribute.form, position);
    // The position never passes the unit's end, so the subtraction cannot wrap around.
    if (size < 0 || static_cast<uint64_t>(size) > unitEnd_ - position) return fail();
    position += static_cast<size_t>(size);
  }
  // A form whose value this reader does not read stays for the value readers to refuse.
  return true;
}

// Accepts the unsigned and fixed-size forms only. DW_FORM_sdata is refused, so no caller takes a
// signed value for an unsigned one.
bool DieSkimmer::Constant(const Value& value, uint64_t& out) const {
  Cursor in(unit_, value.at);
  switch (value.form) {
    case DW_FORM_data1:
      out = in.Fixed(1);
      break;
    case DW_FORM_data2:
      out = in.Fixed(2);
      break;
    case DW_FORM_data4:
      out = in.Fixed(4);
      break;
    case DW_FORM_data8:
      out = in.Fixed(8);
      break;
    case DW_FORM_udata:
      out = in.Uleb();
      break;
    case DW_FORM_implicit_const:
      out = static_cast<uint64_t>(value.implicitConst);
      return true;
    default:
      return false;
  }
  return !in.Failed();
}

// Only addresses written in place are read. The forms that index .debug_addr are refused.
bool DieSkimmer::Address(const Value& value, Dwarf_Addr& out) const {
  if (value.form != DW_FORM_addr) return false;
  Cursor in(unit_, value.at);
  out = in.Fixed(static_cast<size_t>(addressSize_));
  return !in.Failed();
}

// Gives a section offset whichever form is used: the unit-relative ones have the unit's start
// added, DW_FORM_ref_addr is one already.
bool DieSkimmer::Reference(const Value& value, Dwarf_Off& out) const {
  Cursor in(unit_, value.at);
  switch (value.form) {
    case DW_FORM_ref1:
    case DW_FORM_ref2:
    case DW_FORM_ref4:
    case DW_FORM_ref8:
    case DW_FORM_ref_udata:
      // A failed read gives 0 here, which the range check at the end refuses because it is not
      // above unitStart_.
      out = unitReference(value.form, value.at);
      break;
    case DW_FORM_ref_addr:
      out = in.Fixed(static_cast<size_t>(version_ <= 2 ? addressSize_ : offsetSize_));
      if (in.Failed()) return false;
      break;
    default:
      return false;
  }
  // Only DIEs of this unit: another unit's have abbreviations of their own.
  return out > unitStart_ && out < unitEnd_;
}

// Looks a section up on first use. The separate flag is needed because an absent section also
// leaves empty bytes, which alone would cause a new lookup each time.
std::string_view DieSkimmer::section(std::string_view& bytes, bool& read, const char* name) {
  if (!read) {
    bytes = SectionBytes(dwarf_, name);
    read = true;
  }
  return bytes;
}

// No text is copied: for the string section forms, out points into the section's bytes and is
// valid only as long as they are.
bool DieSkimmer::String(const Value& value, const char*& out) {
  std::string_view strings;
  size_t offset = 0;
  Cursor in(unit_, value.at);
  switch (value.form) {
    case DW_FORM_string:
      out = in.String();
      return !in.Failed();
    case DW_FORM_strp:
      strings = section(strings_, stringsRead_, ".debug_str");
      break;
    case DW_FORM_line_strp:
      strings = section(lineStrings_, lineStringsRead_, ".debug_line_str");
      break;
    default:
      return false;
  }
  // Both forms that get here hold an offset into the section chosen above.
  offset = in.Fixed(static_cast<size_t>(offsetSize_));
  // The terminator must lie inside the section, or a caller reading the C string would run past
  // its end.
  if (in.Failed() || offset >= strings.size() ||
      strings.find('\0', offset) == std::string_view::npos)
    return false;
  out = strings.data() + offset;
  return true;
}

// Looks for an attribute on a DIE and then on those it refers to, as from an inlined instance to
// its abstract instance and on to the declaration that holds the name. True with form 0 means that
// it was not found, false that the chain could not be followed. The limit also ends a chain that
// loops.
bool DieSkimmer::Integrated(Dwarf_Off die, uint32_t name, Value& value) {
  static constexpr int kChain = 17;  // the DIEs dwarf_attr_integrate looks at, at most
  for (int i = 0; i < kChain; i++) {
    Entry entry;
    const uint32_t names[] = {name, DW_AT_abstract_origin, DW_AT_specification};
    Value values[std::size(names)];
    if (!Read(die, entry) || !Attributes(entry, names, values)) return false;
    if (values[0].form != 0) {
      value = values[0];
      return true;
    }
    // The abstract origin wins when an entry has both references.
    const Value& next = values[1].form != 0 ? values[1] : values[2];
    if (next.form == 0) break;
    if (!Reference(next, die)) return false;
  }
  value = Value{};
  return true;
}

// Tells whether neither this DIE nor those it refers to carry a low or high pc. Anything
// unreadable on the way counts as no, which makes CodeRanges refuse instead of assuming.
bool DieSkimmer::boundless(Dwarf_Off die) {
  // Entered as false first, so the answer is kept per DIE and many instances of one function
  // follow its chain once.
  auto [known, inserted] = boundless_.try_emplace(die, false);
  if (!inserted) return known->second;
  static constexpr uint32_t kNames[] = {DW_AT_low_pc, DW_AT_high_pc, DW_AT_abstract_origin,
                                        DW_AT_specification};
  // One fewer than in Integrated, because the entry CodeRanges starts from is the first of the 17.
  static constexpr int kChain = 16;  // the further DIEs dwarf_attr_integrate looks at, at most
  bool answer = false;
  Dwarf_Off at = die;
  for (int i = 0; i < kChain; i++) {
    Entry entry;
    Value values[std::size(kNames)];
    if (!Read(at, entry) || !Attributes(entry, kNames, values)) break;
    if (values[0].form != 0 || values[1].form != 0) break;
    const Value& next = values[2].form != 0 ? values[2] : values[3];
    if (next.form == 0) {
      answer = true;
      break;
    }
    if (!Reference(next, at)) break;
    if (i + 1 == kChain) answer = true;  // libdw looks no further
  }
  known->second = answer;
  return answer;
}

// Appends the entry's code ranges to out. True with nothing appended means that the entry has no
// code of its own, false that this reader cannot tell.
bool DieSkimmer::CodeRanges(const Entry& entry, std::vector<Range>& out) {
  static constexpr uint32_t kNames[] = {DW_AT_low_pc, DW_AT_high_pc, DW_AT_ranges,
                                        DW_AT_abstract_origin, DW_AT_specification};
  Value values[std::size(kNames)];
  if (!Attributes(entry, kNames, values)) return false;
  const Value &low = values[0], &high = values[1], &ranges = values[2];
  if (low.form != 0 && high.form != 0) {
    Dwarf_Addr begin = 0, end = 0;
    uint64_t size = 0;
    if (!Address(low, begin)) return false;
    // A high pc of address form is the end itself, while a constant is a size: low 0x1000 with
    // constant 0x40 ends at 0x1040.
    if (high.form == DW_FORM_addr) {
      if (!Address(high, end)) return false;
    } else if (Constant(high, size)) {
      end = begin + size;
    } else {
      return false;
    }
    out.emplace_back(begin, end);
    return true;
  }
  // libdw looks for a missing bound in the DIEs this one refers to (an abstract instance, a
  // declaration), which have none where the compilers write them.
  if (low.form != 0 || high.form != 0) return false;
  const Value& origin = values[3].form != 0 ? values[3] : values[4];
  Dwarf_Off referred = 0;
  // Had a referred DIE a bound, libdw would take it into account, so the answer here could differ
  // from libdw's.
  if (origin.form != 0 && (!Reference(origin, referred) || !boundless(referred))) return false;
  if (ranges.form == 0) return true;
  // Only version 5 lists, in .debug_rnglists and given by direct offset, are read;
  // DW_FORM_rnglistx is refused. The base must be known because a list may hold offsets from it.
  if (ranges.form != DW_FORM_sec_offset || version_ < 5 || !baseKnown_) return false;
  Cursor in(unit_, ranges.at);
  const Dwarf_Off offset = in.Fixed(static_cast<size_t>(offsetSize_));
  return !in.Failed() && rangeList(offset, out);
}

// Either the whole list is appended or nothing is: refusing cuts out back to its length on entry
// and keeps what the caller had there.
bool DieSkimmer::rangeList(Dwarf_Off offset, std::vector<Range>& out) {
  const std::string_view lists = section(rangeLists_, rangeListsRead_, ".debug_rnglists");
  const size_t first = out.size();
  auto refuse = [&out, first] {
    out.resize(first);
    return false;
  };
  const auto addressSize = static_cast<size_t>(addressSize_);
  // Starts as the unit's base. A base address entry replaces it for the offset pairs after it, in
  // this list only.
  Dwarf_Addr base = base_;
  for (Cursor in(lists, offset); !in.Failed();) {
    switch (in.Byte()) {
      case DW_RLE_end_of_list:
        // Checked even here, so that data running out is not taken for a proper end.
        return in.Failed() ? refuse() : true;
      case DW_RLE_offset_pair: {
        // Separate declarators are evaluated in order, so begin is read before end. With base
        // 0x1000, the pair 0x10, 0x30 gives 0x1010 to 0x1030.
        const uint64_t begin = in.Uleb(), end = in.Uleb();
        out.emplace_back(base + begin, base + end);
        break;
      }
      case DW_RLE_base_address:
        base = in.Fixed(addressSize);
        break;
      case DW_RLE_start_end: {
        const Dwarf_Addr begin = in.Fixed(addressSize), end = in.Fixed(addressSize);
        out.emplace_back(begin, end);
        break;
      }
      case DW_RLE_start_length: {
        const Dwarf_Addr begin = in.Fixed(addressSize);
        out.emplace_back(begin, begin + in.Uleb());
        break;
      }
      default:  // the forms that index .debug_addr, and data this reader does not know
        return refuse();
    }
  }
  // Reached when the data ran out before an end entry.
  return refuse();
}

// Builds a table indexed by abbreviation code. The attributes of all abbreviations share one
// array, in which each abbreviation owns a run given by its first index and count. Code 0 ends the
// unit's table.
bool DieSkimmer::readAbbreviations(Dwarf* dwarf, Dwarf_Off offset) {
  const std::string_view section = SectionBytes(dwarf, ".debug_abbrev");
  if (section.empty()) return false;
  Cursor in(section, offset);
  // Compilers number a unit's abbreviations from 1 up; a few hundred of about six attributes each.
  abbreviations_.reserve(256);
  attributes_.reserve(2048);
  for (;;) {
    const uint64_t code = in.Uleb();
    if (in.Failed()) return false;
    if (code == 0) return true;
    // The code is an index, so without this limit one huge code would make the table grow to
    // match.
    if (code > kMaxCode) return false;
    // Codes that are skipped leave entries not marked known, which Read refuses. The resize must
    // come before the reference below is taken, since it may move the elements.
    if (code >= abbreviations_.size()) abbreviations_.resize(code + 1);
    Abbreviation& abbreviation = abbreviations_[code];
    abbreviation.known = true;
    abbreviation.tag = static_cast<unsigned>(in.Uleb());
    abbreviation.hasChildren = in.Byte() != 0;
    abbreviation.firstAttribute = static_cast<uint32_t>(attributes_.size());
    bool lowPc = false, highPc = false, ranges = false;
    int sizeSoFar = 0;  // of the attributes so far, -1 once one has a variable size
    for (;;) {
      const uint64_t name = in.Uleb(), form = in.Uleb();
      if (in.Failed()) return false;
      if (name == 0 && form == 0) break;
      // The constant directly follows its form in the abbreviation, so it has to be consumed here
      // or the next name and form would be misread.
      const int64_t implicitConst = form == DW_FORM_implicit_const ? in.Sleb() : 0;
      const int size = fixedSize(static_cast<uint32_t>(form));
      if (size == -2) return false;
      if (name == DW_AT_sibling) {
        // Taken before the sibling's own size is added: after a 1-byte and a 4-byte attribute it
        // is 5. With a variable size ahead of it, -2 tells Read to measure the way there in each
        // entry.
        abbreviation.siblingAt = sizeSoFar >= 0 ? sizeSoFar : -2;
        abbreviation.siblingForm = static_cast<uint32_t>(form);
      }
      sizeSoFar = size < 0 || sizeSoFar < 0 ? -1 : sizeSoFar + size;
      lowPc = lowPc || name == DW_AT_low_pc;
      highPc = highPc || name == DW_AT_high_pc;
      ranges = ranges || name == DW_AT_ranges;
      // The presence of the attribute decides; its value is not looked at.
      abbreviation.declaration = abbreviation.declaration || name == DW_AT_declaration;
      attributes_.push_back(
          {static_cast<uint32_t>(name), static_cast<uint32_t>(form), size, implicitConst});
    }
    // A low pc alone, as a label has, marks a single address and not a range.
    abbreviation.codeRange = ranges || (lowPc && highPc);
    abbreviation.fixedSize = sizeSoFar;
    abbreviation.attributeCount =
        static_cast<uint32_t>(attributes_.size()) - abbreviation.firstAttribute;
  }
}

int DieSkimmer::fixedSize(uint32_t form) const {
  return form < std::size(formSizes_) ? formSizes_[form]
                                      : fixedFormSize(form, version_, offsetSize_, addressSize_);
}

// The number of bytes a value takes at this position, any length prefix included, or -1 if that
// cannot be told. A DW_FORM_block1 whose length byte is 5 takes 6.
int64_t DieSkimmer::formSize(uint32_t form, size_t at) const {
  const int fixed = fixedSize(form);
  if (fixed >= 0) return fixed;
  if (fixed == -2) return -1;
  Cursor in(unit_, at);
  switch (form) {
    case DW_FORM_string:
      in.String();
      break;
    case DW_FORM_block1:
      in.Skip(in.Fixed(1));
      break;
    case DW_FORM_block2:
      in.Skip(in.Fixed(2));
      break;
    case DW_FORM_block4:
      in.Skip(in.Fixed(4));
      break;
    case DW_FORM_block:
    case DW_FORM_exprloc:
      in.Skip(in.Uleb());
      break;
    case DW_FORM_indirect: {
      const uint64_t actual = in.Uleb();
      // Refusing a nested indirect form keeps the recursion one level deep. An implicit constant
      // has no value in the entry's data, so it makes no sense here.
      if (in.Failed() || actual == DW_FORM_indirect || actual == DW_FORM_implicit_const) return -1;
      const int64_t size = formSize(static_cast<uint32_t>(actual), in.At());
      if (size < 0) return -1;
      in.Skip(static_cast<uint64_t>(size));
      break;
    }
    default:  // the LEB128 forms
      // Signed and unsigned numbers end at the same byte, so reading either as unsigned gives the
      // right length.
      in.Uleb();
      break;
  }
  if (in.Failed()) return -1;
  return static_cast<int64_t>(in.At() - at);
}

// Returns 0 for a form or data it cannot use, which callers treat as no reference.
Dwarf_Off DieSkimmer::unitReference(uint32_t form, size_t at) const {
  Cursor in(unit_, at);
  uint64_t value = 0;
  switch (form) {
    case DW_FORM_ref1:
    case DW_FORM_ref2:
    case DW_FORM_ref4:
    case DW_FORM_ref8:
      value = in.Fixed(static_cast<size_t>(fixedSize(form)));
      break;
    case DW_FORM_ref_udata:
      value = in.Uleb();
      break;
    default:  // a form that does not refer into this unit: the children are read over instead
      return 0;
  }
  return in.Failed() ? 0 : unitStart_ + value;
}

// False has two meanings: a null entry, which ends a list of children, or data that could not be
// read. Callers that must tell them apart look at failed_.
bool DieSkimmer::Read(Dwarf_Off at, Entry& entry) {
  Cursor in(unit_, at);
  const uint64_t code = in.Uleb();
  if (in.Failed() || at < unitStart_) return fail();
  if (code == 0) return false;
  if (code >= abbreviations_.size() || !abbreviations_[code].known) return fail();
  const Abbreviation& abbreviation = abbreviations_[code];
  entry.offset = at;
  entry.tag = abbreviation.tag;
  entry.hasChildren = abbreviation.hasChildren;
  entry.declaration = abbreviation.declaration;
  entry.codeRange = abbreviation.codeRange;
  entry.attributes = in.At();
  entry.code = code;
  entry.sibling = 0;
  if (abbreviation.siblingAt >= 0 && abbreviation.siblingForm == DW_FORM_ref4 &&
      std::endian::native == std::endian::little) {
    // The form compilers write, read as the machine reads it.
    const size_t sibling = entry.attributes + static_cast<size_t>(abbreviation.siblingAt);
    uint32_t value = 0;
    // A link that would lie past the unit's end leaves the sibling at 0, and NextSibling then
    // reads over the children instead.
    if (sibling + 4 <= unitEnd_) {
      std::memcpy(&value, unit_.data() + sibling, 4);
      entry.sibling = unitStart_ + value;
    }
  } else if (abbreviation.siblingAt >= 0) {
    entry.sibling = unitReference(abbreviation.siblingForm,
                                  entry.attributes + static_cast<size_t>(abbreviation.siblingAt));
  } else if (abbreviation.siblingAt == -2) {
    // Attributes of variable size come before the link, so they are measured one by one until it
    // is reached.
    size_t position = entry.attributes;
    for (uint32_t i = 0; i < abbreviation.attributeCount; i++) {
      const Attribute& attribute = attributes_[abbreviation.firstAttribute + i];
      if (attribute.name == DW_AT_sibling) {
        entry.sibling = unitReference(attribute.form, position);
        break;
      }
      const int64_t size =
          attribute.size >= 0 ? attribute.size : formSize(attribute.form, position);
      if (size < 0) return fail();
      position += static_cast<size_t>(size);
    }
  }
  return true;
}

// Gives the position just after the entry's attributes. That is the first child if the entry has
// children, and otherwise whatever follows the entry. 0 means failure.
Dwarf_Off DieSkimmer::Children(const Entry& entry) {
  const Abbreviation& abbreviation = abbreviations_[entry.code];
  if (abbreviation.fixedSize >= 0)
    return entry.attributes + static_cast<size_t>(abbreviation.fixedSize);
  size_t position = entry.attributes;
  for (uint32_t i = 0; i < abbreviation.attributeCount; i++) {
    const Attribute& attribute = attributes_[abbreviation.firstAttribute + i];
    const int64_t size = attribute.size >= 0 ? attribute.size : formSize(attribute.form, position);
    // Sets failed_ so that a caller can tell this 0 from the end of a list.
    if (size < 0 || static_cast<uint64_t>(size) > unitEnd_ - position) {
      failed_ = true;
      return 0;
    }
    position += static_cast<size_t>(size);
  }
  return position;
}

Dwarf_Off DieSkimmer::NextSibling(const Entry& entry) {
  // Only a forward link is followed; one pointing back or at the entry itself could make a walk go
  // round for ever.
  if (entry.sibling > entry.offset) return entry.sibling;
  Dwarf_Off at = Children(entry);
  // Without children, the position after the attributes is already the next entry.
  if (at == 0 || !entry.hasChildren) return at;
  // Past the children: read on until the null entry that ends the list they open.
  for (int depth = 1; depth > 0;) {
    Entry child;
    if (Read(at, child)) {
      // The link jumps over the child's whole subtree, its null entry included, so the depth stays
      // as it is.
      if (child.hasChildren && child.sibling > child.offset) {
        at = child.sibling;
      } else {
        at = Children(child);
        if (at == 0) return 0;
        // For an entry holding A, which holds a childless B, the depth goes 1, 2 at A, stays 2 at
        // B, then falls to 1 and 0 at the two null entries.
        if (child.hasChildren) depth++;
      }
    } else if (failed_) {
      return 0;
    } else {
      at++;  // the null entry, one byte
      depth--;
    }
  }
  return at;
}

}  // namespace callstack
