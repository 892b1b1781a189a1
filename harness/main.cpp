/*
 * Turns a list of checks into a run: names are tested for duplicates, the arguments are stored,
 * and the runner gets the cached matcher and its defaults before it starts.
 */
#include "harness/main.h"

#include <cstdio>
#include <optional>
#include <set>
#include <string>

#include "dyn/regexp.h"
#include "harness/registry.h"

namespace harness {

namespace {

struct CompiledPattern {
  std::string text;
  dyn::Regexp re;
};
std::optional<CompiledPattern> lastPattern;

}  // namespace

std::pair<bool, dyn::Error> MatchRegexp(std::string_view pat, std::string_view str) {
  // One slot, keyed by the text: asking for "A", "A", "B", "A" compiles three times.
  if (!lastPattern || lastPattern->text != pat) {
    auto [re, err] = dyn::Regexp::Compile(pat);
    if (err) {
      // A pattern that fails is not kept, so asking again compiles it again.
      lastPattern.reset();
      return {false, err};
    }
    lastPattern = CompiledPattern{std::string(pat), std::move(re)};
  }
  return {lastPattern->re.MatchString(str), dyn::Error()};
}

int Main(int argc, char** argv, std::vector<Check> checks) {
  // These views point into the names in `checks`, so don't read them after the move below.
  std::set<std::string_view> names;
  for (const Check& c : checks) {
    if (names.insert(c.name).second) continue;
    std::string complaint = "testing: duplicate check name: " + c.name + "\n";
    std::fwrite(complaint.data(), 1, complaint.size(), stderr);
    return 2;
  }
  SetArgs(argc, argv);
  return MainStart(MatchRegexp, std::move(checks), {}, {})
      .SetContinueOnPanicDefault(true)
      .SetSourceLinesDefault(true)
      .SetSummaryDefault(true)
      .SetColorDefault(Color::Auto)
      .Run();
}

int Main(int argc, char** argv) { return Main(argc, argv, RegisteredChecks()); }

}  // namespace harness
