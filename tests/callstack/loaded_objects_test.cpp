// The loaded object of a code address as the dynamic linker lists it must be the module that
// libdwfl's reading of /proc/<pid>/maps reports for it: the same file, from the same address (the
// module's bias follows from it), to the same end.
#include "callstack/internal/loaded_objects.h"

#include <dlfcn.h>
#include <elfutils/libdwfl.h>
#include <gtest/gtest.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// The mappings of `path` from its offset 0 that start below `end`, in /proc/self/maps: how many,
// and where the last of them starts.
struct FileStarts {
  int count = 0;
  uintptr_t last = 0;
};
FileStarts fileStartsBelow(const std::string& path, uintptr_t end) {
  std::ifstream maps("/proc/self/maps");
  FileStarts starts;
  std::string line;
  while (std::getline(maps, line)) {
    std::istringstream fields(line);
    std::string range, permissions, offset, device, inode, file;
    fields >> range >> permissions >> offset >> device >> inode >> file;
    if (file != path || std::stoull(offset, nullptr, 16) != 0) continue;
    const uintptr_t start = std::stoull(range.substr(0, range.find('-')), nullptr, 16);
    if (start >= end) continue;
    ++starts.count;
    starts.last = std::max(starts.last, start);
  }
  return starts;
}

TEST(LoadedObjectsTest, NamesTheModuleThatTheProcessMapsReport) {
  static const Dwfl_Callbacks callbacks = {
      .find_elf = dwfl_linux_proc_find_elf,
      .find_debuginfo = dwfl_standard_find_debuginfo,
      .section_address = nullptr,
      .debuginfo_path = nullptr,
  };
  const std::unique_ptr<Dwfl, decltype(&dwfl_end)> dwfl(dwfl_begin(&callbacks), &dwfl_end);
  ASSERT_NE(dwfl, nullptr);
  dwfl_report_begin(dwfl.get());
  ASSERT_EQ(dwfl_linux_proc_report(dwfl.get(), getpid()), 0);
  dwfl_report_end(dwfl.get(), nullptr, nullptr);

  const struct {
    const char* what;
    uintptr_t pc;
  } cases[] = {
      {"this program", reinterpret_cast<uintptr_t>(&callstack::LoadedObjectAt)},
      {"the C library", reinterpret_cast<uintptr_t>(dlsym(RTLD_DEFAULT, "getpid"))},
      {"libdw", reinterpret_cast<uintptr_t>(dlsym(RTLD_DEFAULT, "dwfl_begin"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.pc, 0u);
    Dwfl_Module* module = dwfl_addrmodule(dwfl.get(), c.pc);
    ASSERT_NE(module, nullptr);
    Dwarf_Addr low = 0, high = 0;
    const char* name =
        dwfl_module_info(module, nullptr, &low, &high, nullptr, nullptr, nullptr, nullptr);
    const std::optional<callstack::LoadedObject> object = callstack::LoadedObjectAt(c.pc);
    ASSERT_TRUE(object.has_value());
    EXPECT_EQ(object->path, std::string(name));
    EXPECT_EQ(object->high, high);
    // A file that is also mapped whole for reading (libdwfl and sanitizer runtimes map libraries
    // to read their debug info) may be mapped right below its loaded segments, and a reading of
    // /proc/<pid>/maps then takes that mapping for the module's start: the loaded object starts
    // at the file's last mapping from offset 0 below its end.
    const FileStarts starts = fileStartsBelow(name, object->high);
    if (starts.count > 1) {
      EXPECT_LE(low, object->low);
      EXPECT_EQ(object->low, starts.last);
    } else {
      EXPECT_EQ(object->low, low);
    }
  }
}

TEST(LoadedObjectsTest, NoneForMemoryThatIsNoLoadedFile) {
  const auto heap = std::make_unique<int>(0);
  EXPECT_FALSE(callstack::LoadedObjectAt(reinterpret_cast<uintptr_t>(heap.get())).has_value());
  // The vDSO is listed by the dynamic linker, but under a name that is no path.
  if (const uintptr_t vdso = getauxval(AT_SYSINFO_EHDR)) {
    EXPECT_FALSE(callstack::LoadedObjectAt(vdso).has_value());
  }
}

}  // namespace
