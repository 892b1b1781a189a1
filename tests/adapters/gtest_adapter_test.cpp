// assert::gtest::T inside GoogleTest: each scenario below makes one assertion pass and one fail;
// the test runs this program again with one scenario selected and reads GoogleTest's console
// output and XML file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "assert/adapters/gtest.h"
#include "assert/assertions.h"
#include "require/require.h"
#include "scenarios.h"

namespace {

using adaptertest::kGotCounts;
using adaptertest::kWantCounts;

// The scenarios: disabled, so that only a run that asks for them runs them.

TEST(DISABLED_Scenario, HelperFails) {
  assert::gtest::T t;
  EXPECT_TRUE(assert::Equal(t, 4, 2 + 2));
  adaptertest::ExpectSum(t, 2, 2);
}
constexpr int kHelperFailsCall = __LINE__ - 2;

// A local helper kept out of line (and whole: "used" keeps the compiler from specializing a copy
// of it), called twice, the second call failing.
constexpr int kLocalHelperSite = __LINE__ + 4;
TEST(DISABLED_Scenario, LocalHelperFails) {
  assert::gtest::T t;
  auto expectSum = [&t](int a, int b) __attribute__((noinline, used)) {
    return assert::Equal(t, 5, a + b, "adding %d and %d", a, b);
  };
  EXPECT_TRUE(expectSum(2, 3));
  expectSum(1, 2);
}
constexpr int kLocalHelperCall = __LINE__ - 2;

class DISABLED_Fixture : public ::testing::Test {
 protected:
  void SetUp() override { EXPECT_TRUE(assert::Contains(t, "gadgets and widgets", "widget")); }
  assert::gtest::T t;
};

TEST_F(DISABLED_Fixture, BodyFails) { assert::Equal(t, kWantCounts, kGotCounts); }
constexpr int kBodyFailsCall = __LINE__ - 1;

class DISABLED_FailingSetUp : public ::testing::Test {
 public:
  static constexpr int kSetUpCall = __LINE__ + 1;
  void SetUp() override { assert::Equal(t, kWantCounts, kGotCounts, "setting up"); }
  assert::gtest::T t;
};

TEST_F(DISABLED_FailingSetUp, BodyPasses) { EXPECT_TRUE(assert::True(t, true)); }

// require:: ends the test with a fatal failure, from the body or from a helper it calls; what
// follows the failing call would add a second failure.
class DISABLED_Require : public ::testing::Test {
 protected:
  void TearDown() override {
    if (HasFatalFailure()) std::puts("TearDown: the test has a fatal failure");
  }
  assert::gtest::T t;
};

TEST_F(DISABLED_Require, EndsTheBody) {
  require::Equal(t, kWantCounts, kGotCounts);
  ADD_FAILURE() << "after the failing require call";
}
constexpr int kRequireBodyCall = __LINE__ - 3;

void requireSum(require::TestingT& t) {
  require::Equal(t, 5, 2 + 2, "adding %d and %d", 2, 2);
  ADD_FAILURE() << "after the failing require call";
}
constexpr int kRequireHelperCall = __LINE__ - 3;

TEST_F(DISABLED_Require, EndsTheTestFromAHelper) {
  requireSum(t);
  ADD_FAILURE() << "after the helper";
}
constexpr int kRequireHelperFailsCall = __LINE__ - 3;

// On a thread other than the one that made the handle, a failing require:: call cannot end the
// test: it records the failure and returns.
TEST(DISABLED_Scenario, RequireOnAnotherThread) {
  assert::gtest::T t;
  std::thread([&t] {
    require::True(t, false);
    std::puts("the other thread went on");
  }).join();
  std::puts("the test went on");
}

// The exception assertions catch what the function throws and report it as any other failure:
// nothing escapes into GoogleTest's own handling of a test that throws.
TEST(DISABLED_Scenario, ExceptionFails) {
  assert::gtest::T t;
  EXPECT_TRUE(assert::Throws<std::runtime_error>(t, adaptertest::ThrowJammed));
  assert::NotPanics(t, adaptertest::ThrowJammed);
}
constexpr int kExceptionFailsCall = __LINE__ - 2;

std::vector<adaptertest::Scenario> scenarios() {
  return {
      {"DISABLED_Scenario.HelperFails",
       [](assert::TestingT& t) { adaptertest::ExpectSum(t, 2, 2); },
       {adaptertest::kExpectSumSite, {__FILE__, kHelperFailsCall}}},
      {"DISABLED_Scenario.LocalHelperFails",
       [](assert::TestingT& t) { adaptertest::ExpectSum(t, 1, 2); },
       {{__FILE__, kLocalHelperSite}, {__FILE__, kLocalHelperCall}}},
      {"DISABLED_Fixture.BodyFails",
       [](assert::TestingT& t) { assert::Equal(t, kWantCounts, kGotCounts); },
       {{__FILE__, kBodyFailsCall}}},
      {"DISABLED_FailingSetUp.BodyPasses",
       [](assert::TestingT& t) { assert::Equal(t, kWantCounts, kGotCounts, "setting up"); },
       {{__FILE__, DISABLED_FailingSetUp::kSetUpCall}}},
      {"DISABLED_Require.EndsTheBody",
       [](assert::TestingT& t) { assert::Equal(t, kWantCounts, kGotCounts); },
       {{__FILE__, kRequireBodyCall}}},
      {"DISABLED_Require.EndsTheTestFromAHelper",
       [](assert::TestingT& t) { assert::Equal(t, 5, 2 + 2, "adding %d and %d", 2, 2); },
       {{__FILE__, kRequireHelperCall}, {__FILE__, kRequireHelperFailsCall}}},
      {"DISABLED_Scenario.ExceptionFails",
       [](assert::TestingT& t) { assert::NotPanics(t, adaptertest::ThrowJammed); },
       {{__FILE__, kExceptionFailsCall}}},
  };
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every scenario makes one failure, reported with the whole report; the require:: ones end the
// test there, with a fatal failure.
TEST(GtestAdapter, ReportsOneFailureWithTheWholeReport) {
  for (const adaptertest::Scenario& s : scenarios()) {
    SCOPED_TRACE(s.name);
    const std::string xml =
        ::testing::TempDir() + "gtest_adapter_" + std::to_string(getpid()) + "_" + s.name + ".xml";
    adaptertest::ChildRun run =
        adaptertest::RunSelf({"--gtest_also_run_disabled_tests", "--gtest_filter=" + s.name,
                              "--gtest_output=xml:" + xml});
    EXPECT_EQ(run.status, 1) << run.output;
    // The console: the failure at the assertion's call site, then our report as it is.
    const std::string report = adaptertest::ExpectedReport(s);
    const adaptertest::Site& site = s.trace.front();
    const std::string failure =
        site.path + ":" + std::to_string(site.line) + ": Failure\n" + report + "\n";
    EXPECT_EQ(adaptertest::Count(run.output, failure), 1) << run.output << "\nwant\n" << failure;
    EXPECT_EQ(adaptertest::Count(run.output, ": Failure\n"), 1) << run.output;
    EXPECT_EQ(adaptertest::Count(run.output, "[  FAILED  ] 1 test, listed below:"), 1)
        << run.output;
    const bool required = s.name.starts_with("DISABLED_Require.");
    EXPECT_EQ(adaptertest::Count(run.output, "TearDown: the test has a fatal failure"),
              required ? 1 : 0)
        << run.output;
    // The XML file: one failure, whose text is the report.
    const std::string written = adaptertest::WithoutAddresses(readFile(xml));
    std::remove(xml.c_str());
    EXPECT_EQ(adaptertest::Count(written, "<failure "), 1) << written;
    const std::string cdata =
        "<![CDATA[" + site.path + ":" + std::to_string(site.line) + "\n" + report + "]]>";
    EXPECT_EQ(adaptertest::Count(written, cdata), 1) << written << "\nwant\n" << cdata;
  }
}

TEST(GtestAdapter, RequireOnAnotherThreadRecordsTheFailureAndReturns) {
  adaptertest::ChildRun run =
      adaptertest::RunSelf({"--gtest_also_run_disabled_tests",
                            "--gtest_filter=DISABLED_Scenario.RequireOnAnotherThread"});
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_EQ(adaptertest::Count(run.output, ": Failure\n"), 1) << run.output;
  EXPECT_EQ(adaptertest::Count(run.output, "Should be true"), 1) << run.output;
  EXPECT_EQ(adaptertest::Count(run.output, "the other thread went on\nthe test went on\n"), 1)
      << run.output;
}

}  // namespace
