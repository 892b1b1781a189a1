/*
 * Makes the adapters' failing assertions and works out what a framework must print for them. A
 * scenario pairs a failing call with the call sites its trace must list; ExpectedReport makes that
 * call in this process and puts the listed sites in place of the trace it got. RunSelf collects
 * what a child process really prints, and both texts go through WithoutAddresses so that they can
 * be compared.
 */
#include "scenarios.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "assert/adapters/hooks.h"
#include "assert/assertions.h"
#include "require/require.h"
#include "text/source_lines.h"

namespace adaptertest {

bool ExpectSum(assert::TestingT& t, int a, int b) {
  return assert::Equal(t, 5, a + b, "adding %d and %d", a, b);
}
// The offset reaches back to the assertion's line, so a line added between the two must be added
// to it; the same holds for kRequireSumSite.
const Site kExpectSumSite{__FILE__, __LINE__ - 2};

void RequireSum(require::TestingT& t, int a, int b) {
  require::Equal(t, 5, a + b, "adding %d and %d", a, b);
  assert::Fail(t, "the failing require call returned");
}
const Site kRequireSumSite{__FILE__, __LINE__ - 3};

[[gnu::noinline]] void ThrowJammed() { throw std::runtime_error("jammed"); }

const std::vector<int> kWantCounts{1, 2, 3};
const std::vector<int> kGotCounts{1, 5, 3};

namespace {

// A trace entry: the file's last path element, a colon, the line.
std::string traceEntry(const Site& site) {
  // Without a slash, rfind gives npos and adding 1 wraps to 0, which keeps the whole path.
  return site.path.substr(site.path.rfind('/') + 1) + ":" + std::to_string(site.line);
}

// Keeps each report as a framework adapter would hand it on.
class FrameworkRecorder final : public assert::TestingT {
 public:
  void Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) override {
    reports.push_back(assert::ReportForFramework(format, args).text);
  }
  std::vector<std::string> reports;
};

}  // namespace

std::vector<Scenario> NamedCaseScenarios(const std::string& templateCase,
                                         const NamedCaseCalls& calls) {
  // ExpectedReport takes what follows the trace from these calls, so their operands and messages
  // must be those of the test cases. The require scenario calls ExpectSum, since the handle here
  // is an assert one: operands and message are the same, and its trace names RequireSum's line
  // instead.
  return {
      {"helper fails",
       [](assert::TestingT& t) { ExpectSum(t, 2, 2); },
       {kExpectSumSite, {calls.file, calls.helperFails}}},
      {"fixture body fails",
       [](assert::TestingT& t) { assert::Equal(t, kWantCounts, kGotCounts); },
       {{calls.file, calls.bodyFails}}},
      {templateCase,
       [](assert::TestingT& t) {
         assert::Equal(t, kWantCounts, kGotCounts, "with %s", "templates");
       },
       {{calls.file, calls.templateFails}}},
      {"require ends the test case",
       [](assert::TestingT& t) { ExpectSum(t, 2, 2); },
       {kRequireSumSite, {calls.file, calls.requireFails}}},
      {"exception fails",
       [](assert::TestingT& t) { assert::NotPanics(t, ThrowJammed); },
       {{calls.file, calls.exceptionFails}}},
  };
}

std::string ExpectedReport(const Scenario& scenario) {
  FrameworkRecorder t;
  scenario.fail(t);
  if (t.reports.size() != 1) throw std::logic_error("the failing assertion made no single report");
  const std::string& report = t.reports[0];
  // What stands before this point, the trace and the source statement, belongs to the call made
  // here and is replaced below.
  const size_t failure = report.find("\n\tError:");
  if (!report.starts_with("\tError Trace:\t") || failure == std::string::npos)
    throw std::logic_error("not a failure report: " + report);
  std::string want = "\tError Trace:\t";
  for (size_t i = 0; i < scenario.trace.size(); i++)
    want += (i ? "\n\t\t\t" : "") + traceEntry(scenario.trace[i]);
  // Under the trace, the source statement at its first entry (the recorder's own call site
  // differs from the scenario's).
  return WithoutAddresses(
      text::WithSourceLines(want + report.substr(failure), scenario.trace.front().path));
}

ChildRun RunSelf(const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<std::string> storage{"/proc/self/exe"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // storage is complete before its pointers are taken, since growing it later could leave them
    // dangling.
    for (std::string& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // While this process held the write end, read would never see the end of the output.
  close(out[1]);
  ChildRun run;
  char buf[4096];
  // The pipe is drained before waitpid, because a child blocked on a full pipe would never exit.
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) != 0;) {
    if (n > 0) {
      run.output.append(buf, static_cast<size_t>(n));
    } else if (errno != EINTR) {
      break;
    }
  }
  close(out[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  run.output = WithoutAddresses(std::move(run.output));
  return run;
}

std::string WithoutAddresses(std::string text) {
  for (size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2)) {
    size_t end = at + 2;
    while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end]))) end++;
    // 0x7ffd12345678 becomes 0x..., while 0x1f, with 2 digits, stays.
    if (end - at - 2 >= 8) text.replace(at + 2, end - at - 2, "...");
  }
  return text;
}

int Count(std::string_view text, std::string_view what) {
  int n = 0;
  // Moving on by one character counts overlapping matches too: "aa" occurs twice in "aaa".
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) n++;
  return n;
}

}  // namespace adaptertest
