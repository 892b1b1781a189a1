// The debugging session of the process: which modules are loaded where, and the debug info read so
// far, from which code addresses are turned into frames. elfutils' libdw reads the debug info: it
// opens a module's debug info only when an address in that module is asked for, and within a unit
// only what a lookup needs is read (its line table, by internal/line_table.h, and its DIEs up to
// the function that holds the address, by internal/function_index.h). A walk that stops at the
// check function therefore reads a few units of the test program and never the separate debug
// files of the C library, whose decompression costs tens of milliseconds on machines that have
// them.
#pragma once

#include <elfutils/libdwfl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "callstack/callstack.h"

namespace callstack {

class Session {
 public:
  // The session of the process, set up by the first call; never destroyed, as walks may run at
  // exit. Safe from any thread: libdw is not thread-safe, so every use holds the session's lock.
  static Session& Get();

  // The frames at `pc`: one per inlined call, the outermost last; a frame with only the pc where
  // nothing is known of it. They stay as they are for the life of the process, so the caller reads
  // them without the lock.
  const std::vector<Frame>& Resolve(uintptr_t pc);

 private:
  struct Module;
  struct Unit;

  Session();
  // Reports the module that holds `pc` to libdwfl; nullptr where none does.
  Dwfl_Module* reportModuleAt(uintptr_t pc);
  Module& moduleData(Dwfl_Module* module);
  Unit& unitData(Dwarf_Die* unit);
  void resolveIn(Dwfl_Module* module, uintptr_t pc, std::vector<Frame>& out);
  // The demangled form of a name of the debug info or the symbol table, each demangled once.
  const std::string& demangled(const char* name);

  std::mutex mu_;
  Dwfl* dwfl_ = nullptr;
  std::map<Dwfl_Module*, std::unique_ptr<Module>> modules_;
  std::map<std::pair<Dwarf*, Dwarf_Off>, std::unique_ptr<Unit>> units_;
  // Code addresses already looked up: checks report from the same call sites over and over. A
  // node's frames never change once made, nor move.
  std::unordered_map<uintptr_t, std::vector<Frame>> resolved_;
  // By the address of the name, which lies in the module's mapped file: the frames of a report
  // share the functions they were inlined from.
  std::unordered_map<const char*, std::string> demangled_;
};

}  // namespace callstack
