// The line table of one compilation unit, read straight from its line program in .debug_line.
//
// libdw reads a unit's table into one allocated record per row and sorts them with qsort, about a
// thousand instructions per row: the test files of a large suite have tens of thousands of rows,
// and the first report of a process used to spend most of its time there. This reader keeps a
// row in 8 bytes and answers the same questions as dwarf_getsrc_die and dwarf_filesrc, with the
// same answers: the row for an address is the last one at or below it in address order (an end
// of sequence first among rows of one address, otherwise in the program's order), and none when
// that row ends a sequence. File names are joined to their directory as libdw joins them. Reading
// runs the program once for its sequences; the rows are kept only of the sequences lookups land
// in, and file names are joined when asked for. Not safe from several threads at once: the
// session's lock guards it.
//
// A table it cannot read (a form of a file entry it does not know, names in another file) makes
// Read fail, and the caller asks libdw instead.
#pragma once

#include <elfutils/libdw.h>

#include <array>
#include <cstddef>
#include <cstdint>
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

  // 8 bytes: a large test file has tens of thousands of rows, and every page of them written is
  // a page fault of the first report. A unit whose rows do not fit (a module of more than 4 GiB
  // of code, a line past kMaxLine, more than kMaxFiles files) goes to libdw.
  static constexpr uint32_t kMaxLine = (1u << 20) - 1;
  static constexpr uint32_t kMaxFiles = 1u << 11;
  struct Row {
    uint32_t address;
    uint32_t line : 20;
    uint32_t file : 11;
    uint32_t endsSequence : 1;
  };
  // The row that holds `address` (module-relative), or nullptr.
  const Row* At(Dwarf_Addr address) const;

  // The full name of file `index` as the unit's rows and DW_AT_call_file number them; nullptr when
  // there is no such file.
  const char* File(uint64_t index) const;

 private:
  // A sequence of the program: where its opcodes start, the addresses of its first and last
  // rows, and how many rows it has.
  struct Sequence {
    size_t start;
    Dwarf_Addr low, high;
    size_t rows;
  };
  // A sequence alone, or sequences whose addresses overlap or touch, in the program's order; their
  // rows (sorted when there are several) are read when a lookup first lands in them.
  struct Cluster {
    Cluster(Dwarf_Addr first, std::vector<Sequence> parts, bool sortedRows)
        : low(first), sequences(std::move(parts)), sorted(sortedRows) {}
    Dwarf_Addr low;  // the address of its first row
    std::vector<Sequence> sequences;
    bool sorted;
    mutable bool loaded = false;
    mutable std::vector<Row> rows;
  };
  struct FileName {
    FileName(const char* directoryName, const char* fileName)
        : directory(directoryName), name(fileName) {}
    const char* directory;  // nullptr for none
    const char* name;
    std::string joined;  // directory and name, once asked for
  };

  template <class Emit>
  bool run(size_t from, const std::vector<const char*>* directories, const Emit& emit) const;
  void indexSequences(std::vector<Sequence> sequences, bool rising);
  const std::vector<Row>& rowsOf(const Cluster& cluster) const;

  std::string_view program_;  // the unit's part of .debug_line, up to the end of its program
  int version_ = 0;
  uint8_t minInstructionLength_ = 1;
  uint8_t opcodeBase_ = 1;
  std::vector<uint8_t> opcodeLengths_;
  uint32_t constAddPc_ = 0;
  // What each special opcode adds to the address and the line.
  std::array<uint32_t, 256> addressStep_{};
  std::array<int32_t, 256> lineStep_{};
  std::vector<Cluster> clusters_;  // by low
  Dwarf_Addr highest_ = 0;
  mutable std::vector<FileName> files_;
};

}  // namespace callstack
