// The package's side of the framework adapters: the names a predicate matches, a registered
// predicate ending the call-site walk, and the report as a framework receives it.
#include "assert/adapters/hooks.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

#include "assert/assertions.h"

namespace {

constexpr std::array<assert::GeneratedName, 2> kFunctions{{{"GEN_", true}, {"Body", false}}};
constexpr std::array<assert::GeneratedName, 1> kFixtures{{{"FIX_", true}}};
constexpr assert::TestCaseNames kNames{kFunctions, kFixtures, "run"};

TEST(RunsTestCase, Names) {
  struct Case {
    const char* function;
    bool want;
  };
  const Case cases[] = {
      {"GEN_12()", true},
      {"ns::GEN_3<std::vector<int, std::allocator<int> > >()", true},
      {"void ns::GEN_3<int>(int)", true},
      {"GEN_()", false},     // the counter is missing
      {"GEN_12x()", false},  // more than a counter
      {"Body()", true},
      {"Suite_Name_Test::Body()", true},
      {"Bodyguard()", false},
      {"(anonymous namespace)::FIX_4::run()", true},
      {"ns_FIX_0::FIX_0<std::pair<int, long> >::run() const", true},
      {"(anonymous namespace)::FIX_4::other()", false},
      {"Fixture::run()", false},
      {"run()", false},  // an inlined frame known by its bare name
      {"FIX_4()", false},
      {"", false},
  };
  for (const Case& c : cases) {
    callstack::Frame frame;
    frame.function = c.function;
    EXPECT_EQ(assert::RunsTestCase(frame, kNames), c.want) << c.function;
  }
}

// A test case of a made-up framework, which a registered predicate recognises.
bool isMadeUpTestCase(const callstack::Frame& frame) {
  return callstack::LastNamePart(frame.function) == "madeUpTestCase";
}

[[gnu::noinline]] std::vector<std::string> helper() {
  std::vector<std::string> trace = assert::CallerInfo();
  asm volatile("");  // keeps the call above from being the last one, which would leave no frame
  return trace;
}
constexpr int kHelperCall = __LINE__ - 4;

[[gnu::noinline]] std::vector<std::string> madeUpTestCase() {
  std::vector<std::string> trace = helper();
  asm volatile("");
  return trace;
}
constexpr int kTestCaseCall = __LINE__ - 4;

TEST(RegisterCheckFunction, EndsTheWalkAtTheFrameItAccepts) {
  const std::string at = "hooks_test.cpp:";
  // Unregistered, the walk goes on to this test's own TestBody.
  EXPECT_EQ(madeUpTestCase().size(), 3u);
  assert::RegisterCheckFunction(&isMadeUpTestCase);
  assert::RegisterCheckFunction(&isMadeUpTestCase);
  EXPECT_EQ(madeUpTestCase(), (std::vector<std::string>{at + std::to_string(kHelperCall),
                                                        at + std::to_string(kTestCaseCall)}));
  callstack::Frame frame;
  frame.function = "ns::madeUpTestCase()";
  EXPECT_TRUE(assert::IsCheckFunction(frame));
}

// Keeps each report as a framework adapter receives it.
class FrameworkRecorder final : public assert::TestingT {
 public:
  void Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) override {
    reports.push_back(assert::ReportForFramework(format, args));
  }
  std::vector<assert::FrameworkReport> reports;
};

TEST(ReportForFramework, FailsReportWithoutTheOverwriteAtTheCallSite) {
  FrameworkRecorder t;
  assert::Fail(t, "boom\r\nbang\n", "checking %s", "widgets");
  const int line = __LINE__ - 1;
  ASSERT_EQ(t.reports.size(), 1u);
  EXPECT_EQ(t.reports[0].text,
            "\tError Trace:\thooks_test.cpp:" + std::to_string(line) +
                "\n\tCode:\t\tassert::Fail(t, \"boom\\r\\nbang\\n\", \"checking %s\", \"widgets\");"
                "\n\tError:\t\tboom\n\tbang\n\tMessages:\tchecking widgets");
  EXPECT_STREQ(t.reports[0].file, __FILE__);
  EXPECT_EQ(t.reports[0].line, line);
}

TEST(ReportForFramework, AReportFromAThreadKeepsItsTraceAndCallSite) {
  // On a thread of its own the walk meets no check function: it ends at the thread's start and
  // keeps what it recorded.
  FrameworkRecorder t;
  int line = 0;
  std::thread([&] {
    line = __LINE__ + 1;
    assert::Fail(t, "from a thread");
    asm volatile("");  // keeps the call above from being the last one, which would leave no frame
  }).join();
  ASSERT_EQ(t.reports.size(), 1u);
  EXPECT_EQ(t.reports[0].text,
            "\tError Trace:\thooks_test.cpp:" + std::to_string(line) +
                "\n\tCode:\t\tassert::Fail(t, \"from a thread\");\n\tError:\t\tfrom a thread");
  EXPECT_STREQ(t.reports[0].file, __FILE__);
  EXPECT_EQ(t.reports[0].line, line);
}

TEST(ReportForFramework, ShowsNoSourceLineOnceTurnedOff) {
  assert::ShowSourceLines(false);
  FrameworkRecorder t;
  assert::Fail(t, "boom");
  assert::ShowSourceLines(true);
  ASSERT_EQ(t.reports.size(), 1u);
  EXPECT_EQ(t.reports[0].text.find("Code:"), std::string::npos) << t.reports[0].text;
}

TEST(ReportForFramework, AnErrorfCalledDirectlyKeepsItsTextAndPosition) {
  FrameworkRecorder t;
  const dyn::Format format("\r%d widgets\n");
  t.Errorf(format, {dyn::Value(3)});
  ASSERT_EQ(t.reports.size(), 1u);
  EXPECT_EQ(t.reports[0].text, "\r3 widgets");
  EXPECT_STREQ(t.reports[0].file, format.where.file_name());
  EXPECT_EQ(t.reports[0].line, static_cast<int>(format.where.line()));
}

}  // namespace
