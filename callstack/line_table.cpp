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

// Whether `row` comes after `best` among the rows at or below an address, in libdw's order, where
// `row` comes later in the program.
bool later(const LineTable::Row& row, const std::optional<LineTable::Row>& best) {
  return !best || row.address > best->address ||
         (row.address == best->address && (!row.endsSequence || best->endsSequence));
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

  // The whole program is run once for where its sequences start and which addresses they cover,
  // keeping every kCheckpointStride-th row of a sequence whose addresses rise: a lookup runs the
  // program from the last such row at or below its address, a few rows.
  sequences_.clear();
  checkpoints_.clear();
  Sequence current{programStart, 0, 0, 0, 0, true};
  size_t rowsInSequence = 0;
  Dwarf_Addr previous = 0;  // the address of the row before in the sequence, else 0
  Dwarf_Addr highest = 0;
  const bool ran = run(
      Checkpoint{0, programStart, 1, 1}, &directories,
      [&](Dwarf_Addr address, uint64_t file, int64_t line, bool end, size_t next)
          __attribute__((always_inline)) {
            if (rowsInSequence++ == 0) current.low = address;
            current.rising &= address >= previous;
            previous = address;
            highest = std::max(highest, address);
            if (end) {
              current.high = address;
              sequences_.push_back(current);
              current = Sequence{next, 0, 0, checkpoints_.size(), checkpoints_.size(), true};
              rowsInSequence = 0;
              previous = 0;
            } else if (rowsInSequence % kCheckpointStride == 0) {
              checkpoints_.push_back(Checkpoint{address, next, file, line});
              current.checkpointsEnd = checkpoints_.size();
            }
            return true;
          });
  if (rowsInSequence != 0) {  // rows after the last end of sequence
    current.high = previous;
    sequences_.push_back(current);
  }
  highest_ = highest;
  if (!ran) return false;
  indexSequences();
  return true;
}

// Runs the line program from `from` (a sequence's start, or a row kept and the opcode after it),
// handing each row after it to `emit` with the offset of the opcode after the row, until `emit`
// returns false or the program ends. Files the program defines are added when `directories` is
// given. False on a program that cannot be read.
template <class Emit>
bool LineTable::run(const Checkpoint& from, const std::vector<const char*>* directories,
                    const Emit& emit) const {
  Cursor program(program_, from.next);
  Dwarf_Addr address = from.address;
  uint64_t file = from.file;
  int64_t line = from.line;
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
        file = static_cast<uint32_t>(program.Uleb());  // as libdw keeps it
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
// address is the last one at or below it. Of the rows of one sequence, that is the last at or
// below the address in this order; of those of several, the last of theirs. Only sequences that
// reach the address can hold it, so an index of "clusters" (a sequence alone, or sequences that
// overlap or touch one another) sorted by start address says which sequences to run. A sequence
// whose addresses do not rise may have rows anywhere: then all of them are one cluster.
void LineTable::indexSequences() {
  std::vector<uint32_t> byStart(sequences_.size());
  for (uint32_t i = 0; i < byStart.size(); i++) byStart[i] = i;
  const bool rising = std::all_of(sequences_.begin(), sequences_.end(),
                                  [](const Sequence& sequence) { return sequence.rising; });
  if (!rising) {
    if (!sequences_.empty()) clusters_.push_back(Cluster{sequences_.front().low, byStart});
    return;
  }
  std::stable_sort(byStart.begin(), byStart.end(), [this](uint32_t a, uint32_t b) {
    return sequences_[a].low < sequences_[b].low;
  });
  for (size_t i = 0; i < byStart.size();) {
    size_t next = i + 1;
    Dwarf_Addr reach = sequences_[byStart[i]].high;
    while (next < byStart.size() && sequences_[byStart[next]].low <= reach) {
      reach = std::max(reach, sequences_[byStart[next]].high);
      next++;
    }
    Cluster cluster{sequences_[byStart[i]].low, {}};
    cluster.sequences.assign(byStart.begin() + static_cast<ptrdiff_t>(i),
                             byStart.begin() + static_cast<ptrdiff_t>(next));
    // Their rows are taken in the program's order.
    std::sort(cluster.sequences.begin(), cluster.sequences.end());
    clusters_.push_back(std::move(cluster));
    i = next;
  }
}

std::optional<LineTable::Row> LineTable::lastAtOrBelow(const Sequence& sequence,
                                                       Dwarf_Addr address) const {
  std::optional<Row> best;
  Checkpoint from{0, sequence.start, 1, 1};
  if (sequence.rising) {
    auto first = checkpoints_.begin() + static_cast<ptrdiff_t>(sequence.checkpointsBegin);
    auto kept = std::upper_bound(
        first, checkpoints_.begin() + static_cast<ptrdiff_t>(sequence.checkpointsEnd), address,
        [](Dwarf_Addr a, const Checkpoint& c) { return a < c.address; });
    if (kept != first) {
      from = *std::prev(kept);
      best = Row{from.address, from.line, from.file, false};
    }
  }
  const bool rising = sequence.rising;
  run(
      from, nullptr,
      [&](Dwarf_Addr at, uint64_t file, int64_t line, bool end, size_t)
          __attribute__((always_inline)) {
            if (rising && at > address) return false;  // the rest lie above
            const Row row{at, line, file, end};
            if (at <= address && later(row, best)) best = row;
            return !end;
          });
  return best;
}

std::optional<LineTable::Row> LineTable::At(Dwarf_Addr address) const {
  // At and beyond the highest address, libdw's table has ended.
  if (clusters_.empty() || address >= highest_) return std::nullopt;
  auto cluster = std::upper_bound(clusters_.begin(), clusters_.end(), address,
                                  [](Dwarf_Addr a, const Cluster& c) { return a < c.low; });
  if (cluster == clusters_.begin()) return std::nullopt;
  --cluster;
  std::optional<Row> best;
  for (const uint32_t index : cluster->sequences) {
    const Sequence& sequence = sequences_[index];
    if (sequence.rising && sequence.low > address) continue;
    if (const std::optional<Row> row = lastAtOrBelow(sequence, address); row && later(*row, best))
      best = row;
  }
  if (!best || best->endsSequence) return std::nullopt;
  return best;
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
