#include "callstack/internal/loaded_objects.h"

#include <limits.h>
#include <link.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <utility>

namespace callstack {
namespace {

struct Search {
  uintptr_t pc;
  bool found = false;
  const char* name = nullptr;  // nullptr for the program
  bool programFile = false;    // for the program: whether /proc/self/exe is its file
  uintptr_t low = 0, high = 0;
};

int visitObject(dl_phdr_info* info, size_t, void* data) {
  auto& search = *static_cast<Search*>(data);
  bool holds = false;
  const ElfW(Phdr)* first = nullptr;
  const ElfW(Phdr)* last = nullptr;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; i++) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    if (search.pc >= start && search.pc - start < segment.p_memsz) holds = true;
    if (first == nullptr || segment.p_vaddr < first->p_vaddr) first = &segment;
    if (last == nullptr || segment.p_vaddr > last->p_vaddr) last = &segment;
  }
  if (!holds) return 0;
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  search.found = true;
  // The program has no name in the list. /proc/self/exe is its file unless the program was
  // started by running the dynamic linker, which the kernel then counts as the program.
  if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
    search.name = info->dlpi_name;
  else
    search.programFile = reinterpret_cast<uintptr_t>(info->dlpi_phdr) == getauxval(AT_PHDR);
  search.low = (info->dlpi_addr + first->p_vaddr) & ~(page - 1);
  search.high = (info->dlpi_addr + last->p_vaddr + last->p_filesz + page - 1) & ~(page - 1);
  return 1;
}

std::optional<std::string> programPath() {
  char path[PATH_MAX];
  const ssize_t size = readlink("/proc/self/exe", path, sizeof path);
  if (size <= 0 || static_cast<size_t>(size) >= sizeof path) return std::nullopt;
  return std::string(path, static_cast<size_t>(size));
}

std::optional<std::string> libraryPath(const char* name) {
  if (name[0] != '/') return std::nullopt;
  char* resolved = realpath(name, nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string path = resolved;
  std::free(resolved);
  return path;
}

}  // namespace

std::optional<LoadedObject> LoadedObjectAt(uintptr_t pc) {
  Search search{pc};
  dl_iterate_phdr(visitObject, &search);
  if (!search.found || (search.name == nullptr && !search.programFile)) return std::nullopt;
  std::optional<std::string> path =
      search.name == nullptr ? programPath() : libraryPath(search.name);
  // The kernel names a file removed since it was mapped so; libdwfl reads such a one from memory.
  if (!path || path->front() != '/' || std::string_view(*path).ends_with(" (deleted)"))
    return std::nullopt;
  return LoadedObject{std::move(*path), search.low, search.high};
}

}  // namespace callstack
