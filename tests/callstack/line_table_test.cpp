// The line table reader against libdw's own: the same row, line and file name for every address
// the line programs of this test program name, and for the bytes around them.
#include "callstack/internal/line_table.h"

#include <elfutils/libdw.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

// Libdw is the oracle: for each unit with lines, the test compares the file table entry by entry,
// then probes addresses around each row.
TEST(LineTableTest, AnswersAsLibdwForEveryUnitOfThisProgram) {
  const int fd = open("/proc/self/exe", O_RDONLY);
  ASSERT_GE(fd, 0);
  Dwarf* dwarf = dwarf_begin(fd, DWARF_C_READ);
  ASSERT_NE(dwarf, nullptr);
  Dwarf_Off offset = 0, next = 0;
  size_t headerSize = 0;
  int units = 0;
  while (dwarf_nextcu(dwarf, offset, &next, &headerSize, nullptr, nullptr, nullptr) == 0) {
    Dwarf_Die unit;
    // A unit's offset points at its header, so its first DIE lies headerSize bytes further on.
    ASSERT_NE(dwarf_offdie(dwarf, offset + headerSize, &unit), nullptr);
    // Advanced before the continue below, which would otherwise read the same unit forever.
    offset = next;
    Dwarf_Lines* lines = nullptr;
    size_t count = 0;
    if (dwarf_getsrclines(&unit, &lines, &count) != 0) continue;  // a unit without lines
    callstack::LineTable table;
    ASSERT_TRUE(table.Read(&unit)) << dwarf_diename(&unit);
    units++;
    Dwarf_Files* files = nullptr;
    size_t fileCount = 0;
    ASSERT_EQ(dwarf_getsrcfiles(&unit, &files, &fileCount), 0);
    // Runs one index past the end, where File must return null: with 3 files, index 3 is asked
    // too.
    for (size_t i = 0; i < fileCount + 1; i++) {
      const char* want = i < fileCount ? dwarf_filesrc(files, i, nullptr, nullptr) : nullptr;
      const char* got = table.File(i);
      EXPECT_EQ(want == nullptr ? std::string("(none)") : want,
                got == nullptr ? std::string("(none)") : got)
          << "file " << i;
    }
    for (size_t i = 0; i < count; i++) {
      Dwarf_Addr rowAddress = 0;
      dwarf_lineaddr(dwarf_onesrcline(lines, i), &rowAddress);
      // A row at 0x1000 is probed at 0xfff, 0x1000, 0x1001 and 0x1003, so addresses between rows
      // and outside the unit's sequences can come up.
      for (Dwarf_Addr address : {rowAddress - 1, rowAddress, rowAddress + 1, rowAddress + 3}) {
        Dwarf_Line* want = dwarf_getsrc_die(&unit, address);
        const std::optional<callstack::LineTable::Row> got = table.At(address);
        ASSERT_EQ(want != nullptr, got.has_value()) << std::hex << address;
        // Both readers found no row, which counts as agreement; there is nothing further to
        // compare.
        if (want == nullptr) continue;
        int line = 0;
        dwarf_lineno(want, &line);
        EXPECT_EQ(static_cast<int>(got->line), line) << std::hex << address;
        const char* file = dwarf_linesrc(want, nullptr, nullptr);
        const char* gotFile = table.File(got->file);
        ASSERT_TRUE(file != nullptr && gotFile != nullptr) << std::hex << address;
        EXPECT_STREQ(gotFile, file) << std::hex << address;
      }
    }
  }
  // Without this, a program with no line tables would pass with nothing compared.
  EXPECT_GT(units, 0);
  // dwarf_end leaves the descriptor open, so it is closed separately, after the handle that reads
  // from it.
  dwarf_end(dwarf);
  close(fd);
}

}  // namespace
