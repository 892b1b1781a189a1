// The line table of one compilation unit, read straight from its line program in .debug_line.
//
// libdw reads a unit's table into one allocated record per row and sorts them: for the large test
// files of a suite, with their many rows, that cost would dominate a process's first report. This
// reader answers the same questions as dwarf_getsrc_die and dwarf_filesrc, with the same answers:
// the row for an address is the last one at or below it in address order (an end of sequence first
// among rows of one address, otherwise in the program's order), and none when that row ends a
// sequence. File names are joined to their directory as libdw joins them. Reading runs the program
// once for its sequences, keeping one row in kCheckpointStride; a lookup runs it again from the
// nearest kept row below its address, and file names are joined when asked for. Not safe from
// several threads at once: the session's lock guards it.
//
// A table it cannot read (a form of a file entry it does not know, names in another file) makes
// Read fail, and the caller asks libdw instead.
#pragma once

#include <elfutils/libdw.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace callstack {

class LineTable {
 public:
  // Reads the line program of `unit`; false when the unit has none or this reader cannot read it.
  bool Read(Dwarf_Die* unit);
  // Reads the line program at `offset` of .debug_line, of a unit compiled in `compDir` (nullptr
  // for none), as the unit's DIE names them.
  bool Read(Dwarf* dwarf, Dwarf_Off offset, const char* compDir);

  struct Row {
    Dwarf_Addr address;
    int64_t line;   // as the program counts it; libdw's int is its low 32 bits
    uint64_t file;  // the number File takes
    bool endsSequence;
  };
  // The row that holds `address` (module-relative), or none.
  std::optional<Row> At(Dwarf_Addr address) const;

  // The full name of file `index` as the unit's rows and DW_AT_call_file number them; nullptr when
  // there is no such file.
  const char* File(uint64_t index) const;

 private:
  // Of every this many rows of a sequence, one is kept.
  static constexpr size_t kCheckpointStride = 16;

  // A row that is no end of sequence, and where the program goes on after it: enough to run the
  // program on from there.
  struct Checkpoint {
    Dwarf_Addr address;
    size_t next;
    uint64_t file;
    int64_t line;
  };
  // A sequence of the program: where its opcodes start, the addresses of its first and last rows,
  // its rows kept (of checkpoints_) and whether its addresses rise, as the format asks of them
  // (of a sequence whose addresses do not, none are kept).
  struct Sequence {
    size_t start;
    Dwarf_Addr low, high;
    size_t checkpointsBegin, checkpointsEnd;
    bool rising;
  };
  // A sequence alone, or sequences whose addresses overlap or touch, in the program's order.
  struct Cluster {
    Dwarf_Addr low;                   // the address of its first row
    std::vector<uint32_t> sequences;  // of sequences_
  };
  struct FileName {
    FileName(const char* directoryName, const char* fileName)
        : directory(directoryName), name(fileName) {}
    const char* directory;  // nullptr for none
    const char* name;
    std::string joined;  // directory and name, once asked for
  };

  template <class Emit>
  bool run(const Checkpoint& from, const std::vector<const char*>* directories,
           const Emit& emit) const;
  void indexSequences();
  // The last of the rows of `sequence` at or below `address` in libdw's order.
  std::optional<Row> lastAtOrBelow(const Sequence& sequence, Dwarf_Addr address) const;

  std::string_view program_;  // the unit's part of .debug_line, up to the end of its program
  int version_ = 0;
  uint8_t minInstructionLength_ = 1;
  uint8_t opcodeBase_ = 1;
  std::vector<uint8_t> opcodeLengths_;
  uint32_t constAddPc_ = 0;
  // What each special opcode adds to the address and the line.
  std::array<uint32_t, 256> addressStep_{};
  std::array<int32_t, 256> lineStep_{};
  std::vector<Sequence> sequences_;  // in the program's order
  std::vector<Checkpoint> checkpoints_;
  std::vector<Cluster> clusters_;  // by low
  Dwarf_Addr highest_ = 0;
  mutable std::vector<FileName> files_;
};

}  // namespace callstack
