// assert::doctest::T inside doctest: each scenario below makes one assertion pass and one fail;
// the test runs this program again with one scenario selected and reads what doctest printed. The
// scenarios use no doctest assertion of their own, so doctest's counts are of ours.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest/doctest.h>

#include <stdexcept>

#include "assert/adapters/doctest.h"
#include "assert/assertions.h"
#include "require/require.h"
#include "scenarios.h"

namespace {

using adaptertest::kGotCounts;
using adaptertest::kWantCounts;

// The scenarios: skipped, so that only a run that asks for them runs them.

TEST_CASE("helper fails" * doctest::skip()) {
  assert::doctest::T t;
  assert::Equal(t, 4, 2 + 2);
  adaptertest::ExpectSum(t, 2, 2);
}
constexpr int kHelperFailsCall = __LINE__ - 2;

struct Fixture {
  Fixture() { assert::Contains(t, "gadgets and widgets", "widget"); }
  assert::doctest::T t;
};

TEST_CASE_FIXTURE(Fixture, "fixture body fails" * doctest::skip()) {
  assert::Equal(t, kWantCounts, kGotCounts);
}
constexpr int kBodyFailsCall = __LINE__ - 2;

TEST_CASE_TEMPLATE("template fails" * doctest::skip(), Number, int) {
  assert::doctest::T t;
  assert::IsType(t, Number{}, 0);
  assert::Equal(t, kWantCounts, kGotCounts, "with %s", "templates");
}
constexpr int kTemplateFailsCall = __LINE__ - 2;

TEST_CASE("require ends the test case" * doctest::skip()) {
  assert::doctest::T t;
  assert::NotEmpty(t, kWantCounts);
  adaptertest::RequireSum(t, 2, 2);
  FAIL_CHECK("the test case went on after the failing require call");
}
constexpr int kRequireFailsCall = __LINE__ - 3;

// The exception assertions catch what the function throws and report it as any other failure:
// nothing escapes into the framework's own handling of a test case that throws.
TEST_CASE("exception fails" * doctest::skip()) {
  assert::doctest::T t;
  assert::Throws<std::runtime_error>(t, adaptertest::ThrowJammed);
  assert::NotPanics(t, adaptertest::ThrowJammed);
}
constexpr int kExceptionFailsCall = __LINE__ - 2;

std::vector<adaptertest::Scenario> scenarios() {
  return adaptertest::NamedCaseScenarios(
      "template fails*", {__FILE__, kHelperFailsCall, kBodyFailsCall, kTemplateFailsCall,
                          kRequireFailsCall, kExceptionFailsCall});
}

// The same test case with require:: and with doctest's REQUIRE: a failure ends the subcase's run
// of the test case; the other subcase still runs.
TEST_CASE("require:: in subcases" * doctest::skip()) {
  assert::doctest::T t;
  SUBCASE("first") {
    require::True(t, false);
    FAIL_CHECK("the subcase went on after the failing require call");
  }
  SUBCASE("second") { assert::True(t, true); }
  assert::True(t, true);
}
TEST_CASE("REQUIRE in subcases" * doctest::skip()) {
  SUBCASE("first") {
    REQUIRE(false);
    FAIL_CHECK("the subcase went on after the failing REQUIRE");
  }
  SUBCASE("second") { CHECK(true); }
  CHECK(true);
}

// What doctest prints last: the counts of test cases and assertions.
std::string summary(const std::string& output) {
  const size_t at = output.rfind("[doctest] test cases:");
  return at == std::string::npos ? "" : output.substr(at);
}

TEST_CASE("a failure is one failed check carrying the whole report") {
  for (const adaptertest::Scenario& s : scenarios()) {
    INFO(s.name);
    const std::string report = adaptertest::ExpectedReport(s);
    const adaptertest::Site& site = s.trace.front();
    // A failure of require:: is reported as doctest's REQUIRE reports one.
    const std::string severity = s.name.starts_with("require") ? "FATAL ERROR" : "ERROR";

    adaptertest::ChildRun run = adaptertest::RunSelf({"--no-skip", "-tc=" + s.name});
    INFO(run.output);
    CHECK(run.status == 1);
    const std::string failure =
        site.path + ":" + std::to_string(site.line) + ": " + severity + ": " + report + "\n";
    CHECK(adaptertest::Count(run.output, failure) == 1);
    CHECK(adaptertest::Count(run.output, "ERROR: ") == 1);
    CHECK(adaptertest::Count(run.output, "went on") == 0);
    CHECK(adaptertest::Count(run.output, "[doctest] test cases: 1 | 0 passed | 1 failed |") == 1);
    CHECK(adaptertest::Count(run.output, "[doctest] assertions: 2 | 1 passed | 1 failed |") == 1);

    // The XML reporter keeps the report's text as it is. (doctest's JUnit reporter leaves out the
    // messages of every ADD_FAIL_CHECK_AT and FAIL_CHECK, doctest's own included.)
    adaptertest::ChildRun xml = adaptertest::RunSelf({"--no-skip", "-tc=" + s.name, "-r=xml"});
    INFO(xml.output);
    CHECK(adaptertest::Count(xml.output, "<Message type=\"" + severity + "\"") == 1);
    CHECK(adaptertest::Count(xml.output, "filename=\"" + site.path + "\" line=\"" +
                                             std::to_string(site.line) + "\">") == 1);
    CHECK(adaptertest::Count(xml.output, report + "\n") == 1);
    CHECK(adaptertest::Count(xml.output,
                             "<OverallResultsAsserts successes=\"1\" failures=\"1\"/>") == 1);
  }
}

TEST_CASE("require:: in a subcase ends it as REQUIRE does") {
  adaptertest::ChildRun ours = adaptertest::RunSelf({"--no-skip", "-tc=require:: in subcases"});
  adaptertest::ChildRun theirs = adaptertest::RunSelf({"--no-skip", "-tc=REQUIRE in subcases"});
  INFO(ours.output);
  INFO(theirs.output);
  CHECK(ours.status == 1);
  CHECK(adaptertest::Count(ours.output, "went on") == 0);
  CHECK(adaptertest::Count(ours.output, "FATAL ERROR: ") == 1);
  CHECK(adaptertest::Count(summary(theirs.output), "assertions: 1 | 0 passed | 1 failed |") == 1);
  CHECK(summary(ours.output) == summary(theirs.output));
}

}  // namespace
