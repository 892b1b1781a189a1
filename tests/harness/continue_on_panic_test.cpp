// -test.continueonpanic: an exception escaping a check fails that check only and the run goes on,
// with status 2 at the end. harness::Main has it on by default, MainStart off.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "child_run.h"
#include "dyn/panic.h"
#include "harness/harness.h"
#include "harness/main.h"

namespace {

using harnesstest::ChildRun;
using harnesstest::TempDir;
using harnesstest::WithoutTimes;

constexpr int kThrowsLine = __LINE__ + 5;
std::vector<harness::Check> threeChecks(std::function<void()> middle) {
  return {{"TestBefore", [](harness::T&) {}},
          {"TestThrows",
           [middle](harness::T& t) {
             t.Error("before the throw");
             middle();
           }},
          {"TestAfter", [](harness::T& t) { t.Error("ran after the panic"); }}};
}

void throwsStd() { throw std::runtime_error("boom"); }

enum class Entry { kMain, kMainStart };

ChildRun runThree(Entry entry, std::vector<std::string> args, std::function<void()> middle) {
  args.insert(args.begin(), "prog");
  return harnesstest::RunBodyInChild(args, {}, [&](int argc, char** argv) {
    if (entry == Entry::kMain) return harness::Main(argc, argv, threeChecks(middle));
    return harness::MainStart(harness::MatchRegexp, threeChecks(middle), {}, {}).Run();
  });
}

const std::string kThrowsResult =
    "--- FAIL: TestThrows (T)\n\tcontinue_on_panic_test.cpp:" + std::to_string(kThrowsLine) +
    ": before the throw\n";
const std::string kAfterResult =
    "--- FAIL: TestAfter (T)\n\tcontinue_on_panic_test.cpp:" + std::to_string(kThrowsLine + 3) +
    ": ran after the panic\n";

struct Case {
  const char* name;
  Entry entry;
  std::vector<std::string> args;
  std::function<void()> middle;
  bool goesOn;         // TestAfter runs and the verdict follows
  std::string report;  // how standard error begins
};

TEST(ContinueOnPanic, TheNextCheckRunsWhereTheOptionIsOnAndTheStatusIsTwo) {
  const std::string stdReport = "panic: boom\n\ncheck TestThrows:\n";
  const Case cases[] = {
      {"Main's default", Entry::kMain, {}, throwsStd, true, stdReport},
      {"a dyn::Panic",
       Entry::kMain,
       {},
       [] { dyn::Panic(dyn::Value("dyn boom")); },
       true,
       "panic: dyn boom\n\ncheck TestThrows:\n"},
      {"Main turned off",
       Entry::kMain,
       {"-test.continueonpanic=false"},
       throwsStd,
       false,
       stdReport},
      {"MainStart's default", Entry::kMainStart, {}, throwsStd, false, stdReport},
      {"MainStart turned on",
       Entry::kMainStart,
       {"-test.continueonpanic"},
       throwsStd,
       true,
       stdReport},
      // What is not an exception escaping the check keeps ending the run at once.
      {"the check's thread exiting",
       Entry::kMain,
       {},
       [] { pthread_exit(nullptr); },
       false,
       "panic: check ended without finishing: its thread exited\n\ncheck TestThrows:\n"},
      {"an exception escaping a thread the check started",
       Entry::kMain,
       {},
       [] { std::thread(throwsStd).join(); },
       false,
       stdReport},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChildRun r = runThree(c.entry, c.args, c.middle);
    EXPECT_EQ(WithoutTimes(r.out), kThrowsResult + (c.goesOn ? kAfterResult + "FAIL\n" : ""));
    EXPECT_EQ(r.err.rfind(c.report, 0), 0u) << r.err;
    EXPECT_EQ(r.status, 2);
  }
}

TEST(ContinueOnPanic, TheReportsShowTheExceptionAsTheChecksError) {
  TempDir dir;
  ChildRun r = runThree(Entry::kMain, {"-test.json", "-test.junit", dir.Path("r.xml")}, throwsStd);
  EXPECT_EQ(r.status, 2);
  // JSON: the check fails with the panic report among its output, and the next check runs.
  for (const char* event :
       {"\"Action\":\"fail\",\"Test\":\"TestThrows\"",
        "\"Test\":\"TestThrows\",\"Output\":\"panic: boom\\n\"}",
        "\"Test\":\"TestThrows\",\"Output\":\"check TestThrows:\\n\"}",
        "\"Action\":\"run\",\"Test\":\"TestAfter\"", "\"Action\":\"fail\",\"Test\":\"TestAfter\""})
    EXPECT_NE(r.out.find(event), std::string::npos) << event << "\n" << r.out;
  EXPECT_LT(r.out.find("\"Action\":\"fail\",\"Test\":\"TestThrows\""),
            r.out.find("\"Action\":\"run\",\"Test\":\"TestAfter\""));
  // JUnit: an error of type panic for that check, a failure for the next.
  std::string xml = harnesstest::ReadFile(dir.Path("r.xml"));
  EXPECT_NE(xml.find("tests=\"3\" failures=\"1\" errors=\"1\" skipped=\"0\""), std::string::npos)
      << xml;
  size_t throws = xml.find("<testcase name=\"TestThrows\"");
  ASSERT_NE(throws, std::string::npos) << xml;
  EXPECT_EQ(xml.find("<error message=\"panic: boom\" type=\"panic\">"),
            xml.find('\n', throws) + 1 + std::string("      ").size())
      << xml;
  // The panic report follows, with the throw site.
  EXPECT_NE(xml.find("panic: boom\n\ncheck TestThrows:\n", throws), std::string::npos) << xml;
  EXPECT_NE(xml.find("throwsStd()\n\t", throws), std::string::npos) << xml;
}

}  // namespace
