// The loaded object (the program or a shared library) that holds a code address, as the dynamic
// linker lists it: what libdwfl needs to report that one object as a module, without reading the
// process's whole map of mappings from /proc, which costs more than the rest of a first lookup's
// setting up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace callstack {

struct LoadedObject {
  std::string path;    // of its file, with symbolic links resolved, as /proc/<pid>/maps names it
  uintptr_t low = 0;   // the start of its first mapping
  uintptr_t high = 0;  // the end of its last mapping of the file (the zero-filled rest excluded)
};

// The object whose loaded segments hold `pc`; nullopt where none does or where the object is no
// file that can be opened by its path (the vDSO, a library loaded by a relative path, a file
// deleted since).
std::optional<LoadedObject> LoadedObjectAt(uintptr_t pc);

}  // namespace callstack
