// What the adapters' tests share: the failing assertions their scenarios make, the report each
// framework must show for them, and a run of the test program itself as a child process.
//
// Every framework's test program holds scenarios (test cases its normal run leaves out, each
// making one assertion pass and one fail) and tests that run the program again in a child process
// with one scenario selected, then read what the framework printed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "assert/testing_t.h"
#include "require/testing_t.h"

namespace adaptertest {

// A source position: the full path as the compiler names the file, and a line.
struct Site {
  std::string path;
  int line = 0;
};

// A user's helper between a test case and the assertion: Equal(t, 5, a + b, "adding %d and %d",
// a, b), at kExpectSumSite.
bool ExpectSum(assert::TestingT& t, int a, int b);
extern const Site kExpectSumSite;

// The same with require::Equal, at kRequireSumSite; should the call return, a second failure
// follows.
void RequireSum(require::TestingT& t, int a, int b);
extern const Site kRequireSumSite;

// A user's function that throws std::runtime_error("jammed") from a line of its own: a scenario
// calls NotPanics on it, whose report shows the throw site.
void ThrowJammed();

// Operands a scenario compares with Equal in the test case itself: two unequal lists, whose report
// ends with the diff of their dumps.
extern const std::vector<int> kWantCounts;
extern const std::vector<int> kGotCounts;

// One scenario: the test case a framework selects by `name`, the failing assertion it makes (the
// same call, made here to learn its report), and the call sites its trace must list, innermost
// (where the framework reports the failure) first.
struct Scenario {
  std::string name;
  std::function<void(assert::TestingT&)> fail;
  std::vector<Site> trace;
};

// The scenarios of the frameworks whose test cases take a name of their own (Catch2, doctest):
// "helper fails" (ExpectSum from the test case), "fixture body fails" (Equal of the counts in a
// fixture's test case), a template test case, `templateCase` as the framework selects it
// (Equal of the counts "with %s" "templates"), "require ends the test case" (RequireSum
// from the test case, which must end there) and "exception fails" (NotPanics of ThrowJammed,
// after a Throws of it that holds). Their test cases make those calls in `file` at the given
// lines.
struct NamedCaseCalls {
  std::string file;
  int helperFails = 0;
  int bodyFails = 0;
  int templateFails = 0;
  int requireFails = 0;
  int exceptionFails = 0;
};
std::vector<Scenario> NamedCaseScenarios(const std::string& templateCase,
                                         const NamedCaseCalls& calls);

// What a framework must print for the scenario's failure: the report as the adapters hand it on
// (ReportForFramework), with the scenario's trace in place of this process's own. Addresses read
// "0x...", here and in ChildRun's output.
std::string ExpectedReport(const Scenario& scenario);

struct ChildRun {
  std::string output;  // standard output and standard error, interleaved; addresses read 0x...
  int status = -1;     // exit status, or 128 + the signal that ended the child
};
// Runs this program again with `args` (without the program name) and waits for it.
ChildRun RunSelf(const std::vector<std::string>& args);

// `text` with the hexadecimal digits of every address ("0x" and at least 8 digits) replaced by
// "...": a function's address in a report differs between this process and its child.
std::string WithoutAddresses(std::string text);

// How often `what` occurs in `text`.
int Count(std::string_view text, std::string_view what);

}  // namespace adaptertest
