// A report that reaches a check's handle after the check has ended, whenever it comes: while a
// later entry runs, after the last entry but before the verdict, or after the verdict when the
// process exits. Each run is read three ways: the lines, the JSON events (parsed line by line by
// Python's json module) and the JUnit file (read back by Python's xml.etree).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_run.h"
#include "harness/harness.h"
#include "harness/main.h"

namespace {

using harnesstest::ChildRun;
using harnesstest::TempDir;
using harnesstest::WithoutTimes;

// `junit FILE`: NUL-terminated fields: the counts of the root and of its one suite ("tests
// failures errors skipped"), then per test case its name, its number of children and, for each,
// the tag, message, type and text. `json FILE`: one line per event ("action test", "-" for none,
// and "E" when it has an elapsed time), a NUL, then the joined outputs of each check in turn, each
// as "name", NUL, text, NUL. Either fails on what is not well-formed or holds fields of the wrong
// kind.
constexpr const char* kReadBack = R"(
import sys, json, datetime, xml.etree.ElementTree as ET
mode, path = sys.argv[1], sys.argv[2]
fields = []
if mode == 'junit':
    root = ET.parse(path).getroot()
    suites = root.findall('testsuite')
    assert len(suites) == 1
    for e in (root, suites[0]):
        float(e.get('time'))
        fields.append(' '.join(e.get(k) for k in ('tests', 'failures', 'errors', 'skipped')))
    for case in suites[0].findall('testcase'):
        float(case.get('time'))
        fields += [case.get('name'), str(len(case))]
        for c in case:
            fields += [c.tag, c.get('message') or '', c.get('type') or '', c.text or '']
    sys.stdout.buffer.write(b''.join(f.encode('utf-8') + b'\0' for f in fields))
else:
    summary, outputs = [], {}
    for line in open(path, 'rb').read().decode('utf-8').split('\n')[:-1]:
        e = json.loads(line)
        assert set(e) <= {'Time', 'Action', 'Test', 'Elapsed', 'Output'}, e
        datetime.datetime.fromisoformat(e['Time'].replace('Z', '+00:00'))
        assert ('Output' in e) == (e['Action'] == 'output'), e
        assert isinstance(e.get('Elapsed', 0), (int, float)), e
        summary.append(' '.join([e['Action'], e.get('Test', '-')] + (['E'] if 'Elapsed' in e else [])))
        if 'Test' in e:
            outputs[e['Test']] = outputs.get(e['Test'], '') + e.get('Output', '')
    text = '\n'.join(summary) + '\n\0' + ''.join(k + '\0' + v + '\0' for k, v in outputs.items())
    sys.stdout.buffer.write(text.encode('utf-8'))
)";

// What kReadBack prints for `path` read as `mode`; nullopt without python3.
std::optional<std::vector<std::string>> readBack(const std::string& mode, const std::string& path) {
  ChildRun py = harnesstest::RunPython(kReadBack, {mode, path});
  if (py.status == 127) return std::nullopt;
  EXPECT_EQ(py.status, 0) << py.err << harnesstest::ReadFile(path);
  return harnesstest::NulFields(py.out);
}

std::string at(int line) { return "\tlate_report_test.cpp:" + std::to_string(line) + ": "; }

// The benchmark's result line without its time, which varies.
std::string withoutNanoseconds(std::string text) {
  const std::string start = "BenchmarkWaits\t1\t";
  size_t from = text.find(start);
  if (from == std::string::npos) return text;
  from += start.size();
  text.erase(from, text.find(" ns/op", from) - from);
  return text;
}

// A check that leaves a thread behind, and what releases that thread to report, then waits until
// it has.
struct LeftBehind {
  std::promise<void> go;
  std::promise<void> reported;

  void release() {
    go.set_value();
    reported.get_future().wait();
  }
};

constexpr int kInCheckLine = __LINE__ + 4;
constexpr int kLateLine = __LINE__ + 6;
harness::Check leaving(const std::shared_ptr<LeftBehind>& shared, bool failsFirst) {
  return {"TestLeaves", [shared, failsFirst](harness::T& t) {
            if (failsFirst) t.Error("in the check");
            std::thread([shared, &t] {
              shared->go.get_future().wait();
              t.Error("reported late");
              shared->reported.set_value();
            }).detach();
          }};
}

enum class When { kWhileTheNextCheckRuns, kBeforeTheVerdict, kAtExit };

struct Timing {
  const char* name;
  When when;
  bool failsFirst;  // TestLeaves fails in its own run too
  std::string text;
  std::string events;  // as kReadBack summarises them
  std::vector<std::string> junit;
};

const std::string kLate = "--- LATE: TestLeaves: reported after the check had ended\n";
const std::string kLateReport = at(kLateLine) + "reported late\n";
const std::vector<std::string> kLateFailure = {"failure", "reported after the check had ended",
                                               "late", kLateReport};

// One child per view of a run: the check leaves its thread, and the thread reports when `when`
// says. The process ends through exit(), so that the exit hook runs.
ChildRun runLeaving(const Timing& timing, const std::vector<std::string>& options) {
  auto shared = std::make_shared<LeftBehind>();
  std::vector<harness::Check> checks = {leaving(shared, timing.failsFirst)};
  std::vector<harness::Benchmark> benchmarks;
  std::vector<std::string> args = {"./bin/prog"};
  if (timing.when == When::kWhileTheNextCheckRuns)
    checks.push_back({"TestNext", [shared](harness::T&) { shared->release(); }});
  if (timing.when == When::kBeforeTheVerdict) {
    // Benchmarks run after the last check, and no entry follows them.
    benchmarks.push_back({"BenchmarkWaits", [shared] { shared->release(); }});
    args.push_back("-test.bench=Waits");
  }
  args.insert(args.end(), options.begin(), options.end());
  return harnesstest::RunBodyInChild(args, {}, [&](int, char**) -> int {
    int status = harness::MainStart(harness::MatchRegexp, checks, benchmarks, {}).Run();
    if (timing.when == When::kAtExit) shared->release();
    std::exit(status);
  });
}

TEST(LateReport, IsTheChecksWhereverTheRunReports) {
  const Timing timings[] = {
      {"while the next check runs",
       When::kWhileTheNextCheckRuns,
       false,
       kLate + kLateReport + "FAIL\n",
       "run TestLeaves\noutput TestLeaves\noutput TestLeaves\npass TestLeaves E\n"
       "run TestNext\noutput TestNext\n"
       "output TestLeaves\noutput TestLeaves\nfail TestLeaves E\n"
       "output TestNext\npass TestNext E\noutput -\nfail - E\n",
       {"2 1 0 0", "2 1 0 0", "TestLeaves", "1", kLateFailure[0], kLateFailure[1], kLateFailure[2],
        kLateFailure[3], "TestNext", "0"}},
      // A check that failed in its run keeps that failure and gets a second one.
      {"before the verdict",
       When::kBeforeTheVerdict,
       true,
       "--- FAIL: TestLeaves (T)\n" + at(kInCheckLine) +
           "in the check\nBenchmarkWaits\t1\t ns/op\n" + kLate + kLateReport + "FAIL\n",
       "run TestLeaves\noutput TestLeaves\noutput TestLeaves\noutput TestLeaves\nfail TestLeaves "
       "E\n"
       "output -\noutput TestLeaves\noutput TestLeaves\nfail TestLeaves E\noutput -\nfail - E\n",
       {"1 1 0 0", "1 1 0 0", "TestLeaves", "2", "failure",
        at(kInCheckLine).substr(1) + "in the check", "failure", at(kInCheckLine) + "in the check\n",
        kLateFailure[0], kLateFailure[1], kLateFailure[2], kLateFailure[3]}},
      // After the verdict: the reports fail the run once more, and the JUnit file is written anew.
      {"at exit",
       When::kAtExit,
       false,
       "PASS\n" + kLate + kLateReport + "FAIL\n",
       "run TestLeaves\noutput TestLeaves\noutput TestLeaves\npass TestLeaves E\noutput -\npass - "
       "E\n"
       "output TestLeaves\noutput TestLeaves\nfail TestLeaves E\noutput -\nfail - E\n",
       {"1 1 0 0", "1 1 0 0", "TestLeaves", "1", kLateFailure[0], kLateFailure[1], kLateFailure[2],
        kLateFailure[3]}},
  };
  for (const Timing& timing : timings) {
    SCOPED_TRACE(timing.name);
    ChildRun text = runLeaving(timing, {});
    EXPECT_EQ(withoutNanoseconds(WithoutTimes(text.out)), timing.text);
    EXPECT_EQ(text.err, "");
    EXPECT_EQ(text.status, 1);

    TempDir dir;
    ChildRun json = runLeaving(timing, {"-test.json"});
    EXPECT_EQ(json.status, 1);
    std::ofstream(dir.Path("events"), std::ios::binary) << json.out;
    auto events = readBack("json", dir.Path("events"));
    if (!events) GTEST_SKIP() << "python3 is not installed";
    ASSERT_EQ(events->size(), 1 + 2 * (timing.when == When::kWhileTheNextCheckRuns ? 2 : 1))
        << json.out;
    EXPECT_EQ((*events)[0], timing.events);
    // The check's own events carry its late report after its result.
    const std::string result =
        timing.failsFirst ? "--- FAIL: TestLeaves (T)\n" + at(kInCheckLine) + "in the check\n"
                          : "--- PASS: TestLeaves (T)\n";
    EXPECT_EQ((*events)[1], "TestLeaves");
    EXPECT_EQ(WithoutTimes((*events)[2]), "=== RUN   TestLeaves\n" + result + kLate + kLateReport);

    ChildRun junit = runLeaving(timing, {"-test.junit", dir.Path("r.xml")});
    EXPECT_EQ(junit.status, 1);
    EXPECT_EQ(withoutNanoseconds(WithoutTimes(junit.out)), timing.text);
    EXPECT_EQ(readBack("junit", dir.Path("r.xml")), timing.junit);
  }
}

}  // namespace
