// Running the harness in a child process, so a test can see what a whole run prints and how the
// process ends (the harness ends the process itself on panics, bad options and bad patterns).
#pragma once

#include <string>
#include <vector>

#include "harness/harness.h"

namespace harnesstest {

struct ChildRun {
  std::string out;  // standard output
  std::string err;  // standard error
  int status = -1;  // exit status, or 128 + the signal that ended the child
};

// Forks; the child runs MainStart(matcher, tables).Run() with `args` as its command line (args[0]
// is the program name) and exits with Run's result.
ChildRun RunInChild(const std::vector<std::string>& args, std::vector<harness::Check> tests,
                    std::vector<harness::Example> examples = {},
                    std::vector<harness::Benchmark> benchmarks = {});

// A matcher over dyn::Regexp, as an entry would write it.
std::pair<bool, dyn::Error> MatchString(std::string_view pat, std::string_view str);

// The text with every elapsed time "(1.23s)" replaced by "(T)", for comparing whole outputs.
std::string WithoutTimes(const std::string& text);

}  // namespace harnesstest
