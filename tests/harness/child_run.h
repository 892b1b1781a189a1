// Running the harness in a child process, so a test can see what a whole run prints and how the
// process ends (the harness ends the process itself on panics, bad options and bad patterns).
// Children start without the environment variables the harness reads (XML_OUTPUT_FILE, NO_COLOR
// and the TEST_*SHARD* ones), whatever the test's own environment holds; a test sets them through
// `env`.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "harness/harness.h"

namespace harnesstest {

struct ChildRun {
  std::string out;  // standard output
  std::string err;  // standard error
  int status = -1;  // exit status, or 128 + the signal that ended the child
};

using Env = std::vector<std::pair<std::string, std::string>>;

// Forks; the child sets `env`, takes `args` as its command line (SetArgs; args[0] is the program
// name) and exits with what `body` returns when given the same command line.
ChildRun RunBodyInChild(const std::vector<std::string>& args, const Env& env,
                        const std::function<int(int argc, char** argv)>& body);

// The same, with the child's standard output on a pseudo-terminal (in raw mode, so that what the
// child writes arrives unchanged); standard error is still a pipe.
ChildRun RunBodyOnTerminal(const std::vector<std::string>& args, const Env& env,
                           const std::function<int(int argc, char** argv)>& body);

// Forks; the child runs MainStart(harness::MatchRegexp, tables).Run() with `args` as its command
// line (args[0] is the program name) and exits with Run's result.
ChildRun RunInChild(const std::vector<std::string>& args, std::vector<harness::Check> tests,
                    std::vector<harness::Example> examples = {},
                    std::vector<harness::Benchmark> benchmarks = {});
// The same, with `env` set in the child.
ChildRun RunInChild(const std::vector<std::string>& args, const Env& env,
                    std::vector<harness::Check> tests);

// Runs the program args[0] (looked up on PATH) with `args`; status 127 when it cannot start.
ChildRun RunProgram(const std::vector<std::string>& args, const Env& env = {});

// Runs a python3 script with `args` (sys.argv[1:]); status 127 when python3 is missing.
ChildRun RunPython(const std::string& script, const std::vector<std::string>& args);

// The fields of `text` that each end in a NUL, as the read-back scripts print them; what follows
// the last NUL is left out.
std::vector<std::string> NulFields(const std::string& text);

// The text with every elapsed time "(1.23s)" replaced by "(T)", for comparing whole outputs.
std::string WithoutTimes(const std::string& text);

// The names of the "=== RUN   <name>" lines of a verbose run, in order.
std::vector<std::string> RunNames(const std::string& out);

// A directory of its own for a test's files, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // The path of `name` inside the directory.
  std::string Path(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);

}  // namespace harnesstest
