// assert::catch2::T inside Catch2: each scenario below makes one assertion pass and one fail; the
// test runs this program again with one scenario selected and reads what Catch2 printed. The
// scenarios use no Catch2 assertion of their own, so Catch2's counts are of ours.
#define CATCH_CONFIG_MAIN
#include <catch2/catch.hpp>
#include <stdexcept>

#include "assert/adapters/catch2.h"
#include "assert/assertions.h"
#include "require/require.h"
#include "scenarios.h"

namespace {

using adaptertest::kGotCounts;
using adaptertest::kWantCounts;

// The scenarios: hidden, so that only a run that names them runs them.

TEST_CASE("helper fails", "[.scenario]") {
  assert::catch2::T t;
  assert::Equal(t, 4, 2 + 2);
  adaptertest::ExpectSum(t, 2, 2);
}
constexpr int kHelperFailsCall = __LINE__ - 2;

struct Fixture {
  Fixture() { assert::Contains(t, "gadgets and widgets", "widget"); }
  assert::catch2::T t;
};

TEST_CASE_METHOD(Fixture, "fixture body fails", "[.scenario]") {
  assert::Equal(t, kWantCounts, kGotCounts);
}
constexpr int kBodyFailsCall = __LINE__ - 2;

TEMPLATE_TEST_CASE("template fails", "[.scenario]", int) {
  assert::catch2::T t;
  assert::IsType(t, TestType{}, 0);
  assert::Equal(t, kWantCounts, kGotCounts, "with %s", "templates");
}
constexpr int kTemplateFailsCall = __LINE__ - 2;

TEST_CASE("require ends the test case", "[.scenario]") {
  assert::catch2::T t;
  assert::NotEmpty(t, kWantCounts);
  adaptertest::RequireSum(t, 2, 2);
  FAIL_CHECK("the test case went on after the failing require call");
}
constexpr int kRequireFailsCall = __LINE__ - 3;

// The exception assertions catch what the function throws and report it as any other failure:
// nothing escapes into the framework's own handling of a test case that throws.
TEST_CASE("exception fails", "[.scenario]") {
  assert::catch2::T t;
  assert::Throws<std::runtime_error>(t, adaptertest::ThrowJammed);
  assert::NotPanics(t, adaptertest::ThrowJammed);
}
constexpr int kExceptionFailsCall = __LINE__ - 2;

std::vector<adaptertest::Scenario> scenarios() {
  return adaptertest::NamedCaseScenarios(
      "template fails - int", {__FILE__, kHelperFailsCall, kBodyFailsCall, kTemplateFailsCall,
                               kRequireFailsCall, kExceptionFailsCall});
}

// The same test case with require:: and with Catch2's REQUIRE: a failure ends the section's run
// of the test case; the other section still runs.
TEST_CASE("require:: in sections", "[.scenario]") {
  assert::catch2::T t;
  SECTION("first") {
    require::True(t, false);
    FAIL_CHECK("the section went on after the failing require call");
  }
  SECTION("second") { assert::True(t, true); }
  assert::True(t, true);
}
TEST_CASE("REQUIRE in sections", "[.scenario]") {
  SECTION("first") {
    REQUIRE(false);
    FAIL_CHECK("the section went on after the failing REQUIRE");
  }
  SECTION("second") { CHECK(true); }
  CHECK(true);
}

TEST_CASE("passing assertions alone", "[.scenario]") {
  assert::catch2::T t;
  assert::Equal(t, kWantCounts, kWantCounts);
}

// What Catch2 prints last: the counts of test cases and assertions.
std::string summary(const std::string& output) {
  const size_t at = output.rfind("test cases:");
  return at == std::string::npos ? "" : output.substr(at);
}

// `text` with every line led by `indent`, as Catch2's console reporter shows a message.
std::string indented(const std::string& text, const std::string& indent) {
  std::string out = indent;
  for (char c : text) out += c == '\n' ? "\n" + indent : std::string(1, c);
  return out;
}

TEST_CASE("a failure is one failed check carrying the whole report") {
  for (const adaptertest::Scenario& s : scenarios()) {
    INFO(s.name);
    const std::string report = adaptertest::ExpectedReport(s);
    const adaptertest::Site& site = s.trace.front();
    const std::string where = site.path + ":" + std::to_string(site.line);

    adaptertest::ChildRun run = adaptertest::RunSelf({s.name});
    INFO(run.output);
    CHECK(run.status == 1);
    const std::string failure =
        where + ": FAILED:\nexplicitly with message:\n" + indented(report, "  ") + "\n";
    CHECK(adaptertest::Count(run.output, failure) == 1);
    CHECK(adaptertest::Count(run.output, "FAILED:") == 1);
    CHECK(adaptertest::Count(run.output,
                             "test cases: 1 | 1 failed\n"
                             "assertions: 2 | 1 passed | 1 failed\n") == 1);

    // The XML reporter keeps the report's text as it is.
    adaptertest::ChildRun xml = adaptertest::RunSelf({s.name, "-r", "xml"});
    INFO(xml.output);
    CHECK(adaptertest::Count(xml.output, "<Failure ") == 1);
    CHECK(adaptertest::Count(xml.output, "filename=\"" + site.path + "\" line=\"" +
                                             std::to_string(site.line) + "\">") == 1);
    CHECK(adaptertest::Count(xml.output, report + "\n") == 1);
  }
}

TEST_CASE("require:: in a section ends it as REQUIRE does") {
  adaptertest::ChildRun ours = adaptertest::RunSelf({"require:: in sections"});
  adaptertest::ChildRun theirs = adaptertest::RunSelf({"REQUIRE in sections"});
  INFO(ours.output);
  INFO(theirs.output);
  CHECK(ours.status == 1);
  CHECK(adaptertest::Count(ours.output, "went on") == 0);
  CHECK(summary(theirs.output) ==
        "test cases: 1 | 1 failed\nassertions: 3 | 2 passed | 1 failed\n\n");
  CHECK(summary(ours.output) == summary(theirs.output));
}

TEST_CASE("a test case of passing assertions has assertions") {
  adaptertest::ChildRun run =
      adaptertest::RunSelf({"passing assertions alone", "-w", "NoAssertions"});
  INFO(run.output);
  CHECK(run.status == 0);
  CHECK(adaptertest::Count(run.output, "All tests passed (1 assertion in 1 test case)") == 1);
}

}  // namespace
