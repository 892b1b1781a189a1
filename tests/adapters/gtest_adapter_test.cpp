// assert::gtest::T inside GoogleTest: each scenario below makes one assertion pass and one fail;
// the test runs this program again with one scenario selected and reads GoogleTest's console
// output and XML file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "assert/adapters/gtest.h"
#include "assert/assertions.h"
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
      {"DISABLED_Fixture.BodyFails",
       [](assert::TestingT& t) { assert::Equal(t, kWantCounts, kGotCounts); },
       {{__FILE__, kBodyFailsCall}}},
      {"DISABLED_FailingSetUp.BodyPasses",
       [](assert::TestingT& t) { assert::Equal(t, kWantCounts, kGotCounts, "setting up"); },
       {{__FILE__, DISABLED_FailingSetUp::kSetUpCall}}},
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

TEST(GtestAdapter, ReportsOneNonFatalFailureWithTheWholeReport) {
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
    // The XML file: one failure, whose text is the report.
    const std::string written = adaptertest::WithoutAddresses(readFile(xml));
    std::remove(xml.c_str());
    EXPECT_EQ(adaptertest::Count(written, "<failure "), 1) << written;
    const std::string cdata =
        "<![CDATA[" + site.path + ":" + std::to_string(site.line) + "\n" + report + "]]>";
    EXPECT_EQ(adaptertest::Count(written, cdata), 1) << written << "\nwant\n" << cdata;
  }
}

}  // namespace
