// The harness's command-line options and their parser.
//
// Options are single-dash flags ("-test.v", "-test.run=Equal", "-test.run Equal"); two dashes work
// alike. A boolean flag takes no separate value but accepts "=true"/"=false" (also 1/0, t/f, T/F,
// TRUE/FALSE, True/False). Parsing stops at the first argument that is not a flag, or after "--".
// -h and -help ask for the usage text. A value a flag cannot take is refused with what it wants
// ("invalid value \"5\" for flag -test.timeout: want a duration with a unit, ...").
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dyn/time.h"
#include "harness/color.h"

namespace harness {

struct Options {
  // -test.run: selects checks and examples by name; empty selects all. One pattern per level of
  // subtests, separated by '/' outside brackets and parentheses: "TestParse/hex" runs the checks
  // matching TestParse and, in them, the subtests matching hex (a level with no pattern selects
  // every subtest).
  std::string run;
  std::string list;   // -test.list: list matching names instead of running anything
  std::string bench;  // -test.bench: selects benchmarks; empty runs none
  bool verbose = false;
  bool shortMode = false;   // -test.short: what harness::Short() tells a check
  unsigned long count = 1;  // -test.count: passes over the tables
  // -test.cpu: one pass over the tables per entry; empty means a single pass. The numbers set
  // nothing else: checks run one at a time.
  std::vector<int> cpu;
  int parallel = 1;       // -test.parallel: accepted and ignored; checks run one at a time
  dyn::Duration timeout;  // -test.timeout: an aggregate limit for the whole run when positive
  std::string junit;      // -test.junit: a file for the JUnit XML report; empty writes none
  bool json = false;      // -test.json: JSON events on standard output instead of the lines
  // -test.shuffle: "off" keeps table order; "on" shuffles with a seed from the clock (shuffleSeed
  // empty); a number is the seed itself.
  bool shuffle = false;
  std::optional<int64_t> shuffleSeed;
  // -test.continueonpanic: a panic escaping a check fails that check only, and the run goes on
  // (harness.h). Off unless the program turns it on (harness::Main does).
  bool continueOnPanic = false;
  // -test.sourcelines: each failure report shows the source statement of its call site
  // (source_lines.h). Off unless the program turns it on (harness::Main does).
  bool sourceLines = false;
  // -test.summary: a run with failures ends with "<n> of <m> checks failed: <names>" on standard
  // error, and a -test.run that selects nothing says so there. Off unless the program turns it on
  // (harness::Main does).
  bool summary = false;
  // -test.color: colour on the lines of standard output. Never unless the program asks for more
  // (harness::Main asks for Auto).
  Color color = Color::Never;
};

struct ParsedOptions {
  enum class Status { Ok, Help, Error };
  Status status = Status::Ok;
  Options options;
  // For Status::Error: the complaint, e.g. "flag provided but not defined: -x".
  std::string message;
};

// Parses the arguments after the program name. The options they leave alone keep their value in
// `defaults`, but for -test.parallel, whose default is the number of cores.
ParsedOptions ParseOptions(std::span<const std::string> args, const Options& defaults = {});

// "Usage of <program>:" and one entry per option, sorted by name:
// "  -test.run regexp\n    \tregular expression to select tests and examples to run\n". A
// boolean option on in `defaults` says "(default true)". Then the environment variables the run
// reads and the exit statuses, under "Environment:" and "Exit status:".
std::string Usage(std::string_view program, const Options& defaults = {});

// -test.run's pattern split into its levels at each '/' that is not inside brackets or
// parentheses and not escaped by a backslash: "TestParse/hex" gives {"TestParse", "hex"}, and
// "Test[/]x" stays one level. An empty pattern has no levels.
std::vector<std::string> RunLevels(std::string_view pattern);

// A duration such as "300ms", "1.5h" or "2h45m" (units ns, us, µs, ms, s, m, h; an optional sign;
// "0" needs no unit). Returns false for anything else or a value beyond the range of Duration.
bool ParseDuration(std::string_view text, dyn::Duration& out);

}  // namespace harness
