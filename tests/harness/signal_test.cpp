// Runs that a signal ends, and runs without standard output and error: what the reports keep.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "child_run.h"
#include "dyn/panic.h"
#include "harness/harness.h"
#include "harness/main.h"
#include "junit_read.h"

namespace {

using harnesstest::ChildRun;
using harnesstest::JUnitDoc;
using harnesstest::ParseJUnit;
using harnesstest::TempDir;
using harnesstest::WithoutTimes;

std::string at(int line) { return "\tsignal_test.cpp:" + std::to_string(line) + ": "; }

constexpr int kEarlierLine = __LINE__ + 1;
void TestEarlier(harness::T& t) { t.Error("an earlier failure"); }
void TestNever(harness::T& t) { t.Error("ran after the signal"); }
constexpr int kBeforeLine = __LINE__ + 1;
void reportBefore(harness::T& t) { t.Error("before the signal"); }

void waitForever() {
  std::promise<void> never;
  never.get_future().wait();
}

struct SignalCase {
  int signal;
  const char* reason;
  void (*raise)();
};

const SignalCase kSignals[] = {
    {SIGSEGV, "signal: SIGSEGV (segmentation fault)",
     [] {
       volatile uintptr_t unmapped = 16;
       *reinterpret_cast<volatile int*>(unmapped) = 1;
     }},
    {SIGABRT, "signal: SIGABRT (aborted)", [] { std::abort(); }},  // a failed assert()
    // Sent to the process: any of its threads may take it, the harness's among them.
    {SIGTERM, "signal: SIGTERM (terminated)",
     [] {
       kill(getpid(), SIGTERM);
       waitForever();
     }},
    {SIGPIPE, "signal: SIGPIPE (broken pipe)",
     [] {
       int fds[2];
       if (pipe(fds) != 0) return;
       close(fds[0]);
       (void)!write(fds[1], "x", 1);
     }},
};

// Runs the table in a child whose signals have their default dispositions, as a process starts
// with (the sanitizers install handlers of their own, which the harness leaves alone), and that
// leaves no core file behind.
ChildRun runWithDefaultSignals(const std::vector<std::string>& args,
                               std::vector<harness::Check> table) {
  return harnesstest::RunBodyInChild(args, {}, [&](int, char**) {
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    for (const SignalCase& c : kSignals) signal(c.signal, SIG_DFL);
    return harness::MainStart(harness::MatchRegexp, std::move(table), {}, {}).Run();
  });
}

std::vector<harness::Check> crashingTable(void (*raise)()) {
  return {{"TestEarlier", TestEarlier},
          {"TestCrashes",
           [raise](harness::T& t) {
             reportBefore(t);
             raise();
           }},
          {"TestNever", TestNever}};
}

// The attribute values of `e` for the counts of a suite.
std::vector<std::string> counts(const std::map<std::string, std::string>& e) {
  return {e.at("tests"), e.at("failures"), e.at("errors"), e.at("skipped")};
}

// Checks the report a crashing table leaves: the earlier failure, the crash as an error of type
// signal with the check's reports and the signal's report, and the check never run as skipped.
void expectCrashReport(const std::string& path, const SignalCase& c, const std::string& err) {
  JUnitDoc doc = ParseJUnit(harnesstest::ReadFile(path));
  ASSERT_EQ(doc.error, "") << harnesstest::ReadFile(path);
  const std::vector<std::string> expected = {"3", "1", "1", "1"};
  EXPECT_EQ(counts(doc.rootAttributes), expected);
  EXPECT_EQ(counts(doc.suiteAttributes), expected);
  ASSERT_EQ(doc.cases.size(), 3u);
  EXPECT_EQ(doc.cases[0].attributes["name"], "TestEarlier");
  ASSERT_EQ(doc.cases[0].children.size(), 1u);
  EXPECT_EQ(doc.cases[0].children[0].text, at(kEarlierLine) + "an earlier failure\n");
  EXPECT_EQ(doc.cases[1].attributes["name"], "TestCrashes");
  ASSERT_EQ(doc.cases[1].children.size(), 1u);
  const harnesstest::JUnitChild& error = doc.cases[1].children[0];
  EXPECT_EQ(error.element, "error");
  EXPECT_EQ(error.attributes.at("type"), "signal");
  EXPECT_EQ(error.attributes.at("message"), c.reason);
  EXPECT_EQ(error.text, at(kBeforeLine) + "before the signal\n" + err);
  EXPECT_EQ(doc.cases[2].attributes["name"], "TestNever");
  ASSERT_EQ(doc.cases[2].children.size(), 1u);
  EXPECT_EQ(doc.cases[2].children[0].element, "skipped");
}

TEST(Signal, TheReportsKeepTheCheckItEndsAndTheProcessDiesOfIt) {
  for (const SignalCase& c : kSignals) {
    SCOPED_TRACE(c.reason);
    TempDir dir;
    ChildRun r =
        runWithDefaultSignals({"prog", "-test.junit", dir.Path("r.xml")}, crashingTable(c.raise));
    EXPECT_EQ(r.status, 128 + c.signal);
    EXPECT_EQ(WithoutTimes(r.out), "--- FAIL: TestEarlier (T)\n" + at(kEarlierLine) +
                                       "an earlier failure\n--- FAIL: TestCrashes (T)\n" +
                                       at(kBeforeLine) + "before the signal\n");
    const std::string err = std::string(c.reason) + "\n\nrunning check:\n\tTestCrashes\n";
    EXPECT_EQ(r.err, err);
    expectCrashReport(dir.Path("r.xml"), c, err);
  }
}

TEST(Signal, TheJSONEventsEndWithTheCheckItEnds) {
  for (const SignalCase& c : kSignals) {
    SCOPED_TRACE(c.reason);
    TempDir dir;
    ChildRun r = runWithDefaultSignals({"prog", "-test.json", "-test.junit", dir.Path("r.xml")},
                                       crashingTable(c.raise));
    EXPECT_EQ(r.status, 128 + c.signal);
    std::string summary, crashOutput;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      nlohmann::json e = nlohmann::json::parse(line);  // throws on anything but JSON
      std::string test = e.value("Test", "-");
      summary += e.at("Action").get<std::string>() + " " + test + "\n";
      if (test == "TestCrashes" && e.contains("Output")) crashOutput += e.at("Output");
      if (e.at("Action") != "output" && e.at("Action") != "run") {
        EXPECT_TRUE(e.contains("Elapsed")) << line;
      }
    }
    // One output event a line: the run line, the result line, the report, the signal's four.
    std::string crashEvents = "run TestCrashes\n";
    for (int i = 0; i < 7; i++) crashEvents += "output TestCrashes\n";
    EXPECT_TRUE(summary.ends_with(crashEvents + "fail TestCrashes\nfail -\n")) << summary;
    EXPECT_NE(summary.find("fail TestEarlier\n"), std::string::npos) << summary;
    EXPECT_EQ(WithoutTimes(crashOutput), "=== RUN   TestCrashes\n--- FAIL: TestCrashes (T)\n" +
                                             at(kBeforeLine) + "before the signal\n" + r.err);
    expectCrashReport(dir.Path("r.xml"), c, r.err);
  }
}

// A JUnit path that is not a regular file gets the report once: here from the signal handler,
// before the signal's report on standard error.
TEST(Signal, ACompleteReportGoesToAFileThatIsNotRegular) {
  const SignalCase& segv = kSignals[0];
  ChildRun r =
      runWithDefaultSignals({"prog", "-test.junit", "/dev/stderr"}, crashingTable(segv.raise));
  EXPECT_EQ(r.status, 128 + segv.signal);
  const std::string err = std::string(segv.reason) + "\n\nrunning check:\n\tTestCrashes\n";
  ASSERT_TRUE(r.err.ends_with(err)) << r.err;
  TempDir dir;
  std::ofstream(dir.Path("r.xml"), std::ios::binary) << r.err.substr(0, r.err.size() - err.size());
  expectCrashReport(dir.Path("r.xml"), segv, err);
}

// A signal no handler sees: what the file holds is the report of the checks that had ended.
TEST(Signal, TheJUnitFileIsWellFormedAfterEveryCheck) {
  TempDir dir;
  ChildRun r = runWithDefaultSignals({"prog", "-test.junit", dir.Path("r.xml")},
                                     {{"TestEarlier", TestEarlier},
                                      {"TestPasses", [](harness::T&) {}},
                                      {"TestKilled", [](harness::T&) { raise(SIGKILL); }},
                                      {"TestNever", TestNever}});
  EXPECT_EQ(r.status, 128 + SIGKILL);
  JUnitDoc doc = ParseJUnit(harnesstest::ReadFile(dir.Path("r.xml")));
  ASSERT_EQ(doc.error, "") << harnesstest::ReadFile(dir.Path("r.xml"));
  EXPECT_EQ(counts(doc.suiteAttributes), (std::vector<std::string>{"2", "1", "0", "0"}));
  ASSERT_EQ(doc.cases.size(), 2u);
  EXPECT_EQ(doc.cases[0].attributes["name"], "TestEarlier");
  EXPECT_EQ(doc.cases[1].attributes["name"], "TestPasses");
}

TEST(Signal, AnIgnoredSignalStaysIgnored) {
  ChildRun r = harnesstest::RunBodyInChild({"prog"}, {}, [](int, char**) {
    signal(SIGPIPE, SIG_IGN);
    return harness::MainStart(harness::MatchRegexp,
                              {{"TestPipe", [](harness::T&) { kSignals[3].raise(); }}}, {}, {})
        .Run();
  });
  EXPECT_EQ(r.out, "PASS\n");
  EXPECT_EQ(r.status, 0);
}

// With standard output and error closed, the report files must not take their descriptors: the
// lines and the panic report would go into them.
TEST(ClosedStandardStreams, TheJUnitFilesStayWellFormed) {
  TempDir dir;
  const std::string flag = dir.Path("flag.xml"), env = dir.Path("env.xml");
  ChildRun r = harnesstest::RunBodyInChild(
      {"prog", "-test.junit", flag}, {{"XML_OUTPUT_FILE", env}}, [&](int, char**) {
        close(STDOUT_FILENO);
        close(STDERR_FILENO);
        auto ownDescriptors = [&](harness::T& t) {
          // The files' descriptors are above standard error and closed on exec.
          for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ignored;
            auto target = std::filesystem::read_symlink(entry.path(), ignored);
            if (target != flag && target != env) continue;
            int fd = std::stoi(entry.path().filename());
            if (fd <= STDERR_FILENO || (fcntl(fd, F_GETFD) & FD_CLOEXEC) == 0)
              t.Errorf("descriptor %d of %s", fd, target.string());
          }
        };
        return harness::MainStart(
                   harness::MatchRegexp,
                   {{"TestDescriptors", ownDescriptors},
                    {"TestEarlier", TestEarlier},
                    {"TestPanics", [](harness::T&) { dyn::Panic(dyn::Value("boom")); }}},
                   {}, {})
            .Run();
      });
  EXPECT_EQ(r.status, 2);
  for (const std::string& path : {flag, env}) {
    JUnitDoc doc = ParseJUnit(harnesstest::ReadFile(path));
    ASSERT_EQ(doc.error, "") << path << ":\n" << harnesstest::ReadFile(path);
    ASSERT_EQ(doc.cases.size(), 3u);
    EXPECT_TRUE(doc.cases[0].children.empty()) << doc.cases[0].children[0].text;
    EXPECT_EQ(doc.cases[1].children.at(0).element, "failure");
    EXPECT_EQ(doc.cases[2].children.at(0).attributes.at("type"), "panic");
  }
}

}  // namespace
