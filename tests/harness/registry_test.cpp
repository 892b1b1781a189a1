// Checks that register themselves, and the harness's own main that runs them.
#include "harness/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_run.h"
#include "harness/main.h"

// The only registered checks of this test executable, in definition order.
ASSERT_CHECK(TestRegisteredFirst) {}  // a body that never uses t compiles without a warning

// The report carries the line of the t.Error call, which is the very next line. Keep the two
// together: anything put between them makes the expected line wrong.
constexpr int kSecondLine = __LINE__ + 1;
ASSERT_CHECK(TestRegisteredSecond) { t.Error("second reports"); }

namespace elsewhere {
// Sits in a namespace to show that the registered name leaves the namespace out.
ASSERT_CHECK(TestRegisteredThird) {}
}  // namespace elsewhere

namespace {

using harnesstest::ChildRun;
using harnesstest::RunBodyInChild;
using harnesstest::WithoutTimes;

// The child runner wants a function of argc and argv. Called without a table of checks,
// harness::Main runs the registered ones.
int runRegistered(int argc, char** argv) { return harness::Main(argc, argv); }

// Reads the registry in this process, without a run. A check added to this executable changes this
// list and the full output expected below.
TEST(Registry, HoldsChecksInDefinitionOrderUnderTheirBareNames) {
  std::vector<std::string> names;
  for (const harness::Check& c : harness::RegisteredChecks()) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"TestRegisteredFirst", "TestRegisteredSecond",
                                             "TestRegisteredThird"}));
}

// A failure in the second check doesn't stop the third, and one failure is enough for status 1.
TEST(Main, RunsTheRegisteredChecks) {
  ChildRun r = RunBodyInChild({"prog", "-test.v"}, {}, runRegistered);
  EXPECT_EQ(WithoutTimes(r.out),
            "=== RUN   TestRegisteredFirst\n--- PASS: TestRegisteredFirst (T)\n"
            "=== RUN   TestRegisteredSecond\n--- FAIL: TestRegisteredSecond (T)\n"
            "\tregistry_test.cpp:" +
                std::to_string(kSecondLine) +
                ": second reports\n"
                "=== RUN   TestRegisteredThird\n--- PASS: TestRegisteredThird (T)\n"
                "FAIL\n");
  EXPECT_EQ(r.status, 1);
}

// The pattern may match anywhere in a name, so First finds TestRegisteredFirst. ^Registered finds
// nothing because the names start with Test; that is only a warning, with status 0. A pattern that
// doesn't compile ends with status 1.
TEST(Main, SelectsByAnUnanchoredRegularExpression) {
  struct Case {
    std::string pattern;
    std::vector<std::string> ran;
    std::string err;
    int status;
  };
  const Case cases[] = {
      {"First|Third$", {"TestRegisteredFirst", "TestRegisteredThird"}, "", 0},
      // harness::Main says on standard error that nothing was selected.
      {"^Registered",
       {},
       "testing: warning: -test.run ^Registered selected no check or example\n",
       0},
      {"(",
       {},
       "testing: invalid regexp for -test.run: error parsing regexp: missing closing ): `(`\n",
       1},
  };
  for (const Case& c : cases) {
    // Verbose output is needed here, since passing checks are otherwise not printed.
    ChildRun r = RunBodyInChild({"prog", "-test.v", "-test.run", c.pattern}, {}, runRegistered);
    EXPECT_EQ(harnesstest::RunNames(r.out), c.ran) << c.pattern;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status) << c.pattern;
  }
}

// The two equal names are not neighbours, so comparing adjacent entries would miss them. The
// refusal comes before any check runs: each would fail if called, yet nothing is printed on
// standard output.
TEST(Main, RefusesTwoChecksOfOneName) {
  ChildRun r = RunBodyInChild({"prog"}, {}, [](int argc, char** argv) {
    auto never = [](harness::T& t) { t.Error("ran"); };
    return harness::Main(argc, argv, {{"TestA", never}, {"TestB", never}, {"TestA", never}});
  });
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "testing: duplicate check name: TestA\n");
  EXPECT_EQ(r.status, 2);
}

}  // namespace
