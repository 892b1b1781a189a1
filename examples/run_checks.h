// The main routine of a small check program: the harness's options from the command line, the
// checks that the -test.run pattern selects, and the verdict as exit status.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "dyn/regexp.h"
#include "harness/harness.h"

namespace examples {

inline int RunChecks(int argc, char** argv, std::vector<harness::Check> checks) {
  harness::SetArgs(argc, argv);
  // Compiles the pattern anew for each name: fine for a table this small.
  auto match = [](std::string_view pattern, std::string_view name) {
    auto [re, err] = dyn::Regexp::Compile(pattern);
    return std::pair<bool, dyn::Error>(!err && re.MatchString(name), err);
  };
  return harness::MainStart(match, std::move(checks), {}, {}).Run();
}

}  // namespace examples
