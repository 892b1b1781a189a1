// The JSON event stream of whole runs, parsed line by line by Python's json module.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "child_run.h"
#include "dyn/panic.h"
#include "harness/harness.h"

namespace {

using harnesstest::ChildRun;
using harnesstest::RunInChild;
using harnesstest::TempDir;
using harnesstest::WithoutTimes;

// Reads a file of events, one JSON object per line, and prints one line per event (its action,
// its check's name or "-", and "E" when it has an elapsed time), then a NUL and the outputs of
// all events joined. Fails on a line that is not a JSON object of the known fields, or on a bad
// time.
constexpr const char* kReadBack = R"(
import sys, json, datetime
summary, output = [], []
for line in open(sys.argv[1], 'rb').read().decode('utf-8').split('\n')[:-1]:
    e = json.loads(line)
    assert set(e) <= {'Time', 'Action', 'Test', 'Elapsed', 'Output'}, e
    datetime.datetime.fromisoformat(e['Time'].replace('Z', '+00:00'))
    assert e['Action'] in ('run', 'output', 'pass', 'fail', 'skip'), e
    assert ('Output' in e) == (e['Action'] == 'output'), e
    assert isinstance(e.get('Elapsed', 0), (int, float)), e
    summary.append(' '.join([e['Action'], e.get('Test', '-')] + (['E'] if 'Elapsed' in e else [])))
    output.append(e.get('Output', ''))
sys.stdout.buffer.write(('\n'.join(summary) + '\n\0' + ''.join(output)).encode('utf-8'))
)";

struct Events {
  std::string summary;  // one line per event, as kReadBack prints it
  std::string output;   // all outputs joined
};

// The events of `out`, or nullopt without python3.
std::optional<Events> readBack(const std::string& out) {
  TempDir dir;
  std::ofstream(dir.Path("events"), std::ios::binary) << out;
  ChildRun py = harnesstest::RunPython(kReadBack, {dir.Path("events")});
  if (py.status == 127) return std::nullopt;
  EXPECT_EQ(py.status, 0) << py.err << out;
  size_t nul = py.out.find('\0');
  if (nul == std::string::npos) return Events{};
  return Events{py.out.substr(0, nul), py.out.substr(nul + 1)};
}

#define READ_BACK_OR_SKIP(events, out)          \
  std::optional<Events> events = readBack(out); \
  if (!events) GTEST_SKIP() << "python3 is not installed"

void TestPasses(harness::T&) {}
void TestHostile(harness::T& t) {
  t.Errorf("%s", std::string("ctrl \x01\x1f quote \" slash \\ bad \xff\xc3( \r\xc3\xa9\nend"));
  t.Fail();
}

TEST(JSONEvents, EveryLineIsAnEventAndTheOutputsAreTheVerboseText) {
  const std::vector<harness::Check> table = {{"TestPasses", TestPasses},
                                             {"TestHostile", TestHostile}};
  ChildRun r = RunInChild({"prog", "-test.json"}, table);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1);
  READ_BACK_OR_SKIP(events, r.out);
  EXPECT_EQ(events->summary,
            "run TestPasses\noutput TestPasses\noutput TestPasses\npass TestPasses E\n"
            "run TestHostile\noutput TestHostile\noutput TestHostile\noutput TestHostile\n"
            "output TestHostile\nfail TestHostile E\n"
            "output -\nfail - E\n");
  // Joined, the outputs are the standard output of a verbose run, with each byte that is not
  // UTF-8 replaced by U+FFFD.
  std::string verbose = WithoutTimes(RunInChild({"prog", "-test.v"}, table).out);
  for (std::string bad : {"\xff", "\xc3("}) verbose.replace(verbose.find(bad), 1, "\xef\xbf\xbd");
  EXPECT_EQ(WithoutTimes(events->output), verbose);
}

TEST(JSONEvents, APanicEndsTheStreamWithFailAndTheReport) {
  ChildRun r = RunInChild({"prog", "-test.json"},
                          {{"TestPasses", TestPasses},
                           {"TestPanicking", [](harness::T&) { dyn::Panic(dyn::Value("boom")); }},
                           {"TestNever", TestPasses}});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("panic: boom\n\ncheck TestPanicking:\n", 0), 0u) << r.err;
  READ_BACK_OR_SKIP(events, r.out);
  // No verdict: the check's fail, then the run's.
  EXPECT_TRUE(events->summary.ends_with("output TestPanicking\nfail TestPanicking E\nfail - E\n"))
      << events->summary;
  EXPECT_EQ(events->summary.find("TestNever"), std::string::npos);
  // The check's outputs carry the report that standard error shows, too.
  EXPECT_TRUE(WithoutTimes(events->output)
                  .ends_with("=== RUN   TestPanicking\n--- FAIL: TestPanicking (T)\n" + r.err))
      << events->output;
}

TEST(JSONEvents, LinesOfTheRunsOwnHaveNoCheck) {
  ChildRun r = RunInChild({"prog", "-test.json", "-test.shuffle=5"}, {{"TestPasses", TestPasses}});
  EXPECT_EQ(r.status, 0);
  READ_BACK_OR_SKIP(events, r.out);
  EXPECT_EQ(events->summary.rfind("output -\nrun TestPasses\n", 0), 0u) << events->summary;
  EXPECT_EQ(events->output.rfind("-test.shuffle 5\n=== RUN   TestPasses\n", 0), 0u);
}

TEST(JSONEvents, SubtestsAndSkipsHaveEventsOfTheirOwn) {
  auto table = [](harness::T& t) {
    t.Run("fine", [](harness::T&) {});
    t.Run("not yet", [](harness::T& t) { t.Skip("later"); });
  };
  ChildRun r = RunInChild({"prog", "-test.json"}, {{"TestTable", table}});
  EXPECT_EQ(r.status, 0);
  READ_BACK_OR_SKIP(events, r.out);
  EXPECT_EQ(events->summary,
            "run TestTable\noutput TestTable\n"
            "run TestTable/fine\noutput TestTable/fine\noutput TestTable/fine\n"
            "pass TestTable/fine E\n"
            "run TestTable/not_yet\noutput TestTable/not_yet\noutput TestTable/not_yet\n"
            "output TestTable/not_yet\nskip TestTable/not_yet E\n"
            "output TestTable\npass TestTable E\n"
            "output -\npass - E\n");
  // A subtest's result lines are indented as the text lines nest them.
  EXPECT_NE(WithoutTimes(events->output).find("    --- SKIP: TestTable/not_yet (T)\n    \t"),
            std::string::npos)
      << events->output;
}

}  // namespace
