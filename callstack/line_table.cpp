// Reading a unit's line program (DWARF versions 2 to 5) into a compact table.
#include "callstack/internal/line_table.h"

#include <dwarf.h>
#include <elfutils/libdw.h>
#include <gelf.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "callstack/internal/dwarf_bytes.h"

namespace callstack {
namespace {

// A string at `offset` of a string section, or nullptr.
const char* stringAt(std::string_view section, uint64_t offset) {
  if (offset >= section.size() || section.find('\0', offset) == std::string_view::npos)
    return nullptr;
  return section.data() + offset;
}

struct Header {
  int version = 0;
  size_t offsetSize = 4;
  size_t addressSize = 8;
  uint8_t minInstructionLength = 1;
  int8_t lineBase = 0;
  uint8_t lineRange = 1;
  uint8_t opcodeBase = 1;
  std::vector<uint8_t> opcodeLengths;
  size_t programEnd = 0;
};

// The entries of a DWARF 5 directory or file table: for each, the path and the directory index.
// nullopt for a form this reader does not know.
struct Entry {
  const char* path = nullptr;
  uint64_t directory = 0;
};
std::optional<std::vector<Entry>> readEntries(Cursor& in, const Header& header, Dwarf* dwarf) {
  std::vector<std::pair<uint64_t, uint64_t>> format;  // content type, form
  const uint64_t formatCount = in.Fixed(1);
  for (uint64_t i = 0; i < formatCount && !in.Failed(); i++) {
    const uint64_t type = in.Uleb();
    format.emplace_back(type, in.Uleb());
  }
  const uint64_t count = in.Uleb();
  std::vector<Entry> entries;
  std::string_view lineStrings, strings;
  for (uint64_t i = 0; i < count && !in.Failed(); i++) {
    Entry entry;
    for (auto [type, form] : format) {
      uint64_t number = 0;
      const char* text = nullptr;
      switch (form) {
        case DW_FORM_string:
          text = in.String();
          break;
        case DW_FORM_line_strp:
          if (lineStrings.empty()) lineStrings = SectionBytes(dwarf, ".debug_line_str");
          text = stringAt(lineStrings, in.Fixed(header.offsetSize));
          if (text == nullptr) return std::nullopt;
          break;
        case DW_FORM_strp:
          if (strings.empty()) strings = SectionBytes(dwarf, ".debug_str");
          text = stringAt(strings, in.Fixed(header.offsetSize));
          if (text == nullptr) return std::nullopt;
          break;
        case DW_FORM_udata:
          number = in.Uleb();
          break;
        case DW_FORM_data1:
        case DW_FORM_data2:
        case DW_FORM_data4:
        case DW_FORM_data8:
          number = in.Fixed(form == DW_FORM_data1   ? 1
                            : form == DW_FORM_data2 ? 2
                            : form == DW_FORM_data4 ? 4
                                                    : 8);
          break;
        case DW_FORM_data16:
          in.Skip(16);
          break;
        case DW_FORM_block:
          in.Skip(in.Uleb());
          break;
        default:
          return std::nullopt;
      }
      if (type == DW_LNCT_path) entry.path = text;
      if (type == DW_LNCT_directory_index) entry.directory = number;
    }
    if (entry.path == nullptr) return std::nullopt;
    entries.push_back(entry);
  }
  if (in.Failed()) return std::nullopt;
  return entries;
}

}  // namespace

bool LineTable::Read(Dwarf_Die* unit) {
  Dwarf_Attribute attribute;
  Dwarf_Word offset = 0;
  if (dwarf_formudata(dwarf_attr(unit, DW_AT_stmt_list, &attribute), &offset) != 0) return false;
  return Read(dwarf_cu_getdwarf(unit->cu), offset,
              dwarf_formstring(dwarf_attr(unit, DW_AT_comp_dir, &attribute)));
}

bool LineTable::Read(Dwarf* dwarf, Dwarf_Off offset, const char* compDir) {
  clusters_.clear();
  highest_ = 0;
  files_.clear();
  const std::string_view section = SectionBytes(dwarf, ".debug_line");
  if (section.empty()) return false;

  Cursor in(section, offset);
  Header header;
  uint64_t length = in.Fixed(4);
  if (length == 0xffffffff) {
    header.offsetSize = 8;
    length = in.Fixed(8);
  }
  if (in.Failed() || length > section.size() - in.At()) return false;
  header.programEnd = in.At() + length;
  header.version = static_cast<int>(in.Fixed(2));
  if (header.version < 2 || header.version > 5) return false;
  if (header.version >= 5) {
    header.addressSize = in.Fixed(1);
    in.Fixed(1);  // segment selector size
  }
  const uint64_t headerLength = in.Fixed(header.offsetSize);
  const size_t programStart = in.At() + headerLength;
  header.minInstructionLength = static_cast<uint8_t>(in.Fixed(1));
  if (header.version >= 4) in.Fixed(1);  // operations per instruction: 1 but on VLIW machines
  in.Fixed(1);                           // default is_stmt: every row counts here
  header.lineBase = static_cast<int8_t>(in.Fixed(1));
  header.lineRange = static_cast<uint8_t>(in.Fixed(1));
  header.opcodeBase = static_cast<uint8_t>(in.Fixed(1));
  if (header.lineRange == 0 || header.opcodeBase == 0) return false;
  for (int i = 1; i < header.opcodeBase; i++)
    header.opcodeLengths.push_back(static_cast<uint8_t>(in.Fixed(1)));

  std::vector<const char*> directories;
  if (header.version >= 5) {
    auto dirs = readEntries(in, header, dwarf);
    if (!dirs) return false;
    for (const Entry& dir : *dirs) directories.push_back(dir.path);
    auto files = readEntries(in, header, dwarf);
    if (!files) return false;
    for (const Entry& file : *files) {
      files_.emplace_back(
          file.directory < directories.size() ? directories[file.directory] : nullptr, file.path);
    }
  } else {
    directories.push_back(compDir);
    for (const char* dir = in.String(); *dir != '\0' && !in.Failed(); dir = in.String())
      directories.push_back(dir);
    files_.emplace_back(nullptr, "???");  // numbering starts at 1 before version 5
    for (const char* name = in.String(); *name != '\0' && !in.Failed(); name = in.String()) {
      const uint64_t dir = in.Uleb();
      in.Uleb();  // modification time
      in.Uleb();  // size
      files_.emplace_back(dir < directories.size() ? directories[dir] : nullptr, name);
    }
  }
  if (in.Failed() || programStart > header.programEnd) return false;

  program_ = section.substr(0, header.programEnd);
  version_ = header.version;
  minInstructionLength_ = header.minInstructionLength;
  opcodeBase_ = header.opcodeBase;
  opcodeLengths_ = header.opcodeLengths;
  constAddPc_ =
      static_cast<uint32_t>((255 - header.opcodeBase) / header.lineRange) * minInstructionLength_;
  for (int opcode = header.opcodeBase; opcode < 256; opcode++) {
    const int adjusted = opcode - header.opcodeBase;
    addressStep_[opcode] =
        static_cast<uint32_t>(adjusted / header.lineRange) * header.minInstructionLength;
    lineStep_[opcode] = header.lineBase + adjusted % header.lineRange;
  }

  // The whole program is run once for where its sequences start and which addresses they cover;
  // the rows are kept only of the sequences a lookup lands in. Whether every row fits is told by
  // the extremes of its fields, kept without a branch per row.
  std::vector<Sequence> sequences;
  bool rising = true;  // every sequence's addresses rise, as the format asks of them
  int64_t lowestLine = 0, highestLine = 0;
  uint64_t highestFile = 0;
  Sequence current{programStart, 0, 0, 0};
  size_t rowsInSequence = 0;
  Dwarf_Addr previous = 0;  // the address of the row before in the sequence, else 0
  const bool ran = run(programStart, &directories,
                       [&](Dwarf_Addr address, uint64_t file, int64_t line, bool end, size_t next) {
                         lowestLine = std::min(lowestLine, line);
                         highestLine = std::max(highestLine, line);
                         highestFile = std::max(highestFile, file);
                         if (rowsInSequence++ == 0) current.low = address;
                         rising &= address >= previous;
                         previous = address;
                         highest_ = std::max<Dwarf_Addr>(highest_, address);
                         if (end) {
                           current.high = address;
                           current.rows = rowsInSequence;
                           sequences.push_back(current);
                           current = Sequence{next, 0, 0, 0};
                           rowsInSequence = 0;
                           previous = 0;
                         }
                         return true;
                       });
  if (rowsInSequence != 0) {  // rows after the last end of sequence
    current.high = previous;
    current.rows = rowsInSequence;
    sequences.push_back(current);
  }
  const bool tooLarge =
      highest_ > UINT32_MAX || lowestLine < 0 || highestLine > kMaxLine || highestFile >= kMaxFiles;
  if (!ran || tooLarge) return false;
  indexSequences(std::move(sequences), rising);
  return true;
}

// Runs the line program from `from`, a sequence's start, handing each row to `emit` with the
// offset of the opcode after it, until `emit` returns false or the program ends. Files the program
// defines are added when `directories` is given. False on a program that cannot be read.
template <class Emit>
bool LineTable::run(size_t from, const std::vector<const char*>* directories,
                    const Emit& emit) const {
  Cursor program(program_, from);
  Dwarf_Addr address = 0;
  uint64_t file = 1;
  int64_t line = 1;
  while (!program.AtEnd()) {
    const uint8_t opcode = program.Byte();
    if (opcode >= opcodeBase_) {
      address += addressStep_[opcode];
      line += lineStep_[opcode];
      if (!emit(address, file, line, false, program.At())) return true;
      continue;
    }
    switch (opcode) {
      case 0: {  // extended
        const uint64_t size = program.Uleb();
        const size_t next = program.At() + size;
        if (size == 0) break;
        const auto extended = program.Fixed(1);
        if (extended == DW_LNE_end_sequence) {
          if (next > program_.size()) return false;
          if (!emit(address, file, line, true, next)) return true;
          address = 0;
          file = 1;
          line = 1;
        } else if (extended == DW_LNE_set_address) {
          address = program.Fixed(size - 1);
        } else if (extended == DW_LNE_define_file && version_ < 5 && directories != nullptr) {
          const char* name = program.String();
          const uint64_t dir = program.Uleb();
          files_.emplace_back(dir < directories->size() ? (*directories)[dir] : nullptr, name);
        }
        program = Cursor(program_, next);
        if (program.Failed()) return false;
        break;
      }
      case DW_LNS_copy:
        if (!emit(address, file, line, false, program.At())) return true;
        break;
      case DW_LNS_advance_pc:
        address += program.Uleb() * minInstructionLength_;
        break;
      case DW_LNS_advance_line:
        line += program.Sleb();
        break;
      case DW_LNS_set_file:
        file = program.Uleb();
        break;
      case DW_LNS_const_add_pc:
        address += constAddPc_;
        break;
      case DW_LNS_fixed_advance_pc:
        address += program.Fixed(2);
        break;
      case DW_LNS_set_column:  // before most rows a compiler writes
        if (opcodeLengths_[DW_LNS_set_column - 1] == 1) {
          program.Uleb();
          break;
        }
        [[fallthrough]];
      default:  // an opcode whose operands are only skipped
        for (int i = 0; i < opcodeLengths_[opcode - 1]; i++) program.Uleb();
        break;
    }
  }
  return !program.Failed();
}

// libdw's table holds the rows in address order (at one address an end of sequence first, otherwise
// in the program's order) and ends with an end of sequence at its highest address; the row for an
// address is the last one at or below it. Most of that order is there already: a sequence's rows
// rise, and most sequences overlap no other. So an index of "clusters" (a sequence alone, or
// sequences that overlap or touch one another) sorted by start address says where to look; only
// the rows of a cluster of several sequences are sorted.
void LineTable::indexSequences(std::vector<Sequence> sequences, bool rising) {
  if (sequences.empty()) return;
  if (!rising) {
    // Anything else is sorted whole, as one cluster.
    const Dwarf_Addr low = sequences.front().low;
    clusters_.emplace_back(low, std::move(sequences), true);
    return;
  }
  std::vector<Sequence> byStart = std::move(sequences);
  std::stable_sort(byStart.begin(), byStart.end(),
                   [](const Sequence& a, const Sequence& b) { return a.low < b.low; });
  for (size_t i = 0; i < byStart.size();) {
    size_t next = i + 1;
    Dwarf_Addr reach = byStart[i].high;
    while (next < byStart.size() && byStart[next].low <= reach) {
      reach = std::max(reach, byStart[next].high);
      next++;
    }
    std::vector<Sequence> parts(byStart.begin() + static_cast<ptrdiff_t>(i),
                                byStart.begin() + static_cast<ptrdiff_t>(next));
    // Their rows are taken in the program's order.
    std::sort(parts.begin(), parts.end(),
              [](const Sequence& a, const Sequence& b) { return a.start < b.start; });
    clusters_.emplace_back(byStart[i].low, std::move(parts), next > i + 1);
    i = next;
  }
}

const std::vector<LineTable::Row>& LineTable::rowsOf(const Cluster& cluster) const {
  if (cluster.loaded) return cluster.rows;
  cluster.loaded = true;
  size_t count = 0;
  for (const Sequence& sequence : cluster.sequences) count += sequence.rows;
  cluster.rows.reserve(count);
  for (const Sequence& sequence : cluster.sequences) {
    size_t left = sequence.rows;
    run(sequence.start, nullptr,
        [&](Dwarf_Addr address, uint64_t file, int64_t line, bool end, size_t) {
          cluster.rows.push_back(Row{static_cast<uint32_t>(address),
                                     static_cast<uint32_t>(line) & kMaxLine,
                                     static_cast<uint32_t>(file) & (kMaxFiles - 1), end ? 1u : 0u});
          return --left > 0;
        });
  }
  if (cluster.sorted) {
    std::stable_sort(cluster.rows.begin(), cluster.rows.end(), [](const Row& a, const Row& b) {
      return a.address != b.address ? a.address < b.address : a.endsSequence > b.endsSequence;
    });
  }
  return cluster.rows;
}

const LineTable::Row* LineTable::At(Dwarf_Addr address) const {
  // At and beyond the highest address, libdw's table has ended.
  if (clusters_.empty() || address >= highest_) return nullptr;
  auto cluster = std::upper_bound(clusters_.begin(), clusters_.end(), address,
                                  [](Dwarf_Addr a, const Cluster& c) { return a < c.low; });
  if (cluster == clusters_.begin()) return nullptr;
  --cluster;
  const std::vector<Row>& rows = rowsOf(*cluster);
  if (rows.empty()) return nullptr;
  const Row* first = rows.data();
  const Row* row = std::upper_bound(first, first + rows.size(), address,
                                    [](Dwarf_Addr a, const Row& r) { return a < r.address; }) -
                   1;
  if (row < first) return nullptr;
  if (!cluster->sorted && row->endsSequence) {
    // A sequence alone, in the program's order: rows at its end's address come after the end in
    // address order, and the last of them is the one that holds the address.
    if (row != first && (row - 1)->address == row->address) return row - 1;
    return nullptr;
  }
  return row->endsSequence ? nullptr : row;
}

const char* LineTable::File(uint64_t index) const {
  if (index >= files_.size()) return nullptr;
  FileName& file = files_[index];
  if (file.name[0] == '/' || file.directory == nullptr) return file.name;
  if (file.joined.empty()) {
    file.joined = file.directory;
    file.joined += '/';
    file.joined += file.name;
  }
  return file.joined.c_str();
}

}  // namespace callstack
