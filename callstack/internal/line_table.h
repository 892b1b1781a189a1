// The line table of one compilation unit, read straight from its line program in .debug_line.
//
// libdw reads a unit's table into one allocated record per row and sorts them with qsort, about a
// thousand instructions per row: the test files of a large suite have tens of thousands of rows,
// and the first report of a process used to spend most of its time there. This reader keeps a
// row in 8 bytes and answers the same questions as dwarf_getsrc_die and dwarf_filesrc, with the
// same answers: the row for an address is the last one at or below it in address order (an end
// of sequence first among rows of one address, otherwise in the program's order), and none when
// that row ends a sequence. File names are joined to their directory as libdw joins them.
//
// A table it cannot read (a form of a file entry it does not know, names in another file) makes
// Read fail, and the caller asks libdw instead.
#pragma once

#include <elfutils/libdw.h>

#include <cstdint>
#include <string>
#include <vector>

namespace callstack {

class LineTable {
 public:
  // Reads the line program of `unit`; false when the unit has none or this reader cannot read it.
  bool Read(Dwarf_Die* unit);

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
  const char* File(uint64_t index) const {
    return index < files_.size() ? files_[index].c_str() : nullptr;
  }

 private:
  void indexRows();

  struct Cluster {
    Dwarf_Addr low;     // the address of its first row
    size_t first, end;  // its rows, in rows_ or (sorted) in sorted_
    bool sorted;
  };
  std::vector<Row> rows_;  // in the program's order
  std::vector<Row> sorted_;
  std::vector<Cluster> clusters_;  // by low
  Dwarf_Addr highest_ = 0;
  std::vector<std::string> files_;
};

}  // namespace callstack
