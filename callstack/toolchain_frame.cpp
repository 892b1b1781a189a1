// Recognising frames of the toolchain's own headers by their source path.
#include <string_view>

#include "callstack/callstack.h"

#ifndef CALLSTACK_TOOLCHAIN_DIRS
#error "the build passes the toolchain's header directories as CALLSTACK_TOOLCHAIN_DIRS"
#endif

namespace callstack {
namespace {

// The configured compiler's standard-library and private include directories, ':'-separated,
// found by the build; a program only ever holds code from the compiler that built it.
constexpr std::string_view kToolchainDirs = CALLSTACK_TOOLCHAIN_DIRS;

// Standard libraries install below <prefix>/include/c++/ whatever the compiler's version; the
// debug info may give such a path unnormalised ("/usr/lib/gcc/.../../../../include/c++/12/...").
constexpr std::string_view kStandardLibraryMark = "/include/c++/";

bool isUnder(std::string_view file, std::string_view dir) {
  return !dir.empty() && file.size() > dir.size() && file.starts_with(dir) &&
         file[dir.size()] == '/';
}

}  // namespace

bool IsToolchainFrame(const Frame& frame) {
  const std::string_view file = frame.file;
  if (file.find(kStandardLibraryMark) != std::string_view::npos) return true;
  for (std::string_view dirs = kToolchainDirs; !dirs.empty();) {
    const size_t colon = dirs.find(':');
    if (isUnder(file, dirs.substr(0, colon))) return true;
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
  }
  return false;
}

}  // namespace callstack
