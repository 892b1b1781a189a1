#include "callstack/package_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using callstack::Frame;
using callstack::FrameOwner;

// The package's root, as this test's own path gives it.
std::string packageRoot() {
  constexpr std::string_view file = __FILE__, self = "/tests/callstack/package_frames_test.cpp";
  return std::string(file.substr(0, file.size() - self.size()));
}

TEST(PackageFrames, OwnerByPath) {
  const std::string root = packageRoot();
  struct Case {
    std::string file;
    FrameOwner owner;
    std::string_view layer;  // "" for none of the package's files
  };
  const Case cases[] = {
      // The package's sources, under the root it was built from.
      {root + "/harness/run.cpp", FrameOwner::kPlatform, "harness"},
      {root + "/callstack/current.cpp", FrameOwner::kPlatform, "callstack"},
      {root + "/assert/assertions.cpp", FrameOwner::kAssertions, "assert"},
      {root + "/http/adapters/httplib.cpp", FrameOwner::kPlatform, "http"},
      // ... as a build that passes relative paths leaves them: joined to its build directory.
      {root + "/build/../dyn/value.cpp", FrameOwner::kPlatform, "dyn"},
      {root + "/./assert/assertions.cpp", FrameOwner::kAssertions, "assert"},
      {root + "/../elsewhere/dyn/value.cpp", FrameOwner::kUser, ""},
      // Its headers under any root: the source tree, an installed tree, a FetchContent copy.
      {root + "/dyn/value.h", FrameOwner::kPlatform, "dyn"},
      {"/usr/local/include/assert/assertions.h", FrameOwner::kAssertions, "assert"},
      {"/opt/pkg/include/require/require.h", FrameOwner::kAssertions, "require"},
      {"/home/u/build/_deps/assert-src/dyn/value.h", FrameOwner::kPlatform, "dyn"},
      {"/usr/include/harness/internal/check_life.h", FrameOwner::kPlatform, "harness"},
      {"/usr/include/assert/adapters/gtest.h", FrameOwner::kAssertions, "adapters"},
      {"/usr/include/assert/adapters/hooks.h", FrameOwner::kAssertions, "assert"},
      {"assert/assertions.h", FrameOwner::kAssertions, "assert"},
      // A user's files with the package's directory names, or its file names under another root.
      {"/home/u/prof/callstack/sampler.cpp", FrameOwner::kUser, ""},
      {"/src/web/http/server.cpp", FrameOwner::kUser, ""},
      {"/src/web/http/request.cpp", FrameOwner::kUser, ""},
      {"/src/web/harness/run.cpp", FrameOwner::kUser, ""},
      {"harness/run.cpp", FrameOwner::kUser, ""},
      {"/src/myassert/assertions.h", FrameOwner::kUser, ""},
      {"/src/assert/assertions.hpp", FrameOwner::kUser, ""},
      {"/src/value.h", FrameOwner::kUser, ""},
      // Check sources, also those in the package's tree.
      {root + "/tests/assert/report_test.cpp", FrameOwner::kUser, ""},
      {root + "/selfcheck/assertions_test.cpp", FrameOwner::kUser, ""},
      {root + "/examples/parse_table/parse_table.cpp", FrameOwner::kUser, ""},
      {__FILE__, FrameOwner::kUser, ""},
      // The toolchain's headers, and frames without a file.
      {"/usr/include/c++/12/bits/std_function.h", FrameOwner::kToolchain, ""},
      {"", FrameOwner::kUser, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(callstack::OwnerOf(Frame{1, c.file, 10, "f()"}), c.owner);
    const callstack::PackageFile* file = callstack::PackageFileOf(c.file);
    EXPECT_EQ(file != nullptr ? file->layer : "", c.layer);
  }
}

}  // namespace
