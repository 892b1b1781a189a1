// Whose code a frame of a call stack runs: the C++ toolchain's, the package's own (its platform
// libraries or its assertions) or somebody else's, a user's or a test framework's. The call-site
// trace of a failure lists only the last kind, and the harness's report of a panic cuts the stack
// where the harness's own frames begin; both judge frames here, and nowhere else.
//
// A frame is judged by its source file, never by the name of its function: a user's code is free
// to live in a namespace or a directory of any name (its own `http` or `callstack`), and code of
// one kind inlined into a function of another keeps its own file in the debug info. The package's
// files are known by their paths relative to the package's root ("dyn/value.h",
// "harness/run.cpp"), a list the build makes of every source and header of the libraries'
// directories, with their layer; check sources (*_test.*, and selfcheck/, tests/, examples/,
// which are no library's directory) are not in it. A path matches one of them on whole path
// elements, so that a user's "/home/u/prof/callstack/sampler.cpp" is none of the package's:
//   - A source file (.cpp) is compiled only into the package's own libraries, under the root the
//     package was built from, so the frame's file must be that root followed by the relative path.
//     The root is the configured source directory, or the one this library's own file name gives
//     (__FILE__), which a build's file-prefix map rewrites as it rewrites the debug info's paths;
//     "." and ".." elements of the frame's root are resolved by the path's text alone (a build
//     that passes relative paths leaves them in the debug info).
//   - A header's code (the assertion templates, dyn's conversions) is compiled into the user's own
//     objects from wherever the user's build finds the package's headers: the source tree, a
//     FetchContent or add_subdirectory copy, an installed <prefix>/include. Its root is not known
//     when the package is built, so a frame's file is a package header when its last path elements
//     are the header's relative path, under any root. Relative paths of headers are the include
//     names a program shares: a user's header of the same include name as one of the package's
//     would stand in for the package's own at its include.
// A frame without a source file (code without debug info) is judged nobody's: the caller decides
// what that means (the call-site trace names such a frame by the position the assertion's call
// recorded).
#pragma once

#include <string_view>

#include "callstack/callstack.h"

namespace callstack {

enum class FrameOwner {
  kUser,        // none of the package's nor the toolchain's, or no source file known
  kToolchain,   // the C++ toolchain's own headers (IsToolchainFrame)
  kPlatform,    // the package's platform: textdiff, text, callstack, dyn, http, harness
  kAssertions,  // the package's assertions: assert (its adapters too) and require
};

// One of the package's own files.
struct PackageFile {
  std::string_view path;   // relative to the package's root: "assert/assertions.h"
  std::string_view layer;  // its library's directory ("assert", "harness"); "adapters" for
                           // assert/adapters/
  FrameOwner owner;        // kPlatform or kAssertions
  bool unit;               // a source file compiled into the package's libraries, not a header
};

// The package's file that `file`, a source path as the debug info gives it, names, by the rules
// above; nullptr when it names none. Safe from any thread; allocates nothing after its first call
// but to resolve "." and ".." elements.
const PackageFile* PackageFileOf(std::string_view file);

// Whose code `frame` runs, judged by its file: the toolchain's first, then the package's.
FrameOwner OwnerOf(const Frame& frame);

}  // namespace callstack
