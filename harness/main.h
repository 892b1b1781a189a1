// The harness's own entry: a main for a file of checks, with the selection matcher built in.
//
//   int main(int argc, char** argv) { return harness::Main(argc, argv); }  // registered checks
//   int main(int argc, char** argv) { return harness::Main(argc, argv, {{"TestA", TestA}}); }
//
// The assert::main library holds the first of these as its `main`: link it, and a file of
// ASSERT_CHECKs (registry.h) is a complete check executable. The options, output and exit
// statuses are the run's (harness.h), with two defaults of its own: -test.continueonpanic is on,
// so an exception escaping a check fails that check and the next one runs (status 2 at the end);
// -test.continueonpanic=false ends the run at the first one instead. And -test.color is auto:
// results and diffs are coloured when standard output is a terminal and NO_COLOR is unset;
// -test.color=never turns that off.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "dyn/error.h"
#include "harness/harness.h"

namespace harness {

// The matcher Main uses: whether the RE2 pattern `pat` matches anywhere in `str` (an unanchored
// search), or the compile error. The last pattern compiled is kept, so a run compiles its pattern
// once; call it from one thread at a time.
std::pair<bool, dyn::Error> MatchRegexp(std::string_view pat, std::string_view str);

// Runs `checks` with the command line argc/argv and MatchRegexp; returns the exit status. Two
// checks of one name are refused: "testing: duplicate check name: <name>" on standard error,
// status 2, before any check runs.
int Main(int argc, char** argv, std::vector<Check> checks);

// Runs every registered check (RegisteredChecks, registry.h) in registration order.
int Main(int argc, char** argv);

}  // namespace harness
