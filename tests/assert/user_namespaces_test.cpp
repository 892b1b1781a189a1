// A user's own code in namespaces that the package's libraries use too (a profiler's `callstack`,
// a web server's `http`, ...) and in a directory named like one of them (this file's, tests/assert)
// is the user's: its lines are in the call-site trace of a failure it makes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assert/assert.h"
#include "recording_t.h"

// Each fails once and tells the line of its assertion. Not inlined, and the assertion is no
// sibling call, so each keeps a frame of its own under its own name.
namespace callstack {
[[gnu::noinline]] void SampleProfile(assert::TestingT& t, int& line) {
  line = __LINE__ + 1;
  assert::Equal(t, 1, 2);
  asm volatile("" ::: "memory");
}
}  // namespace callstack

namespace http {
[[gnu::noinline]] void ServeWidgets(assert::TestingT& t, int& line) {
  line = __LINE__ + 1;
  assert::True(t, false);
  asm volatile("" ::: "memory");
}
}  // namespace http

namespace harness {
[[gnu::noinline]] void RunNightly(assert::TestingT& t, int& line) {
  line = __LINE__ + 1;
  assert::Empty(t, "not empty");
  asm volatile("" ::: "memory");
}
}  // namespace harness

namespace dyn {
[[gnu::noinline]] void ReflectWidget(assert::TestingT& t, int& line) {
  line = __LINE__ + 1;
  assert::Nil(t, 5);
  asm volatile("" ::: "memory");
}
}  // namespace dyn

namespace text {
[[gnu::noinline]] void RenderWidget(assert::TestingT& t, int& line) {
  line = __LINE__ + 1;
  assert::Contains(t, "widget", "gadget");
  asm volatile("" ::: "memory");
}
}  // namespace text

namespace {

using ::testing::ElementsAre;

TEST(UserNamespaces, TheirLinesAreInTheTrace) {
  struct Case {
    const char* ns;
    void (*code)(assert::TestingT&, int&);
  };
  const Case cases[] = {
      {"callstack", callstack::SampleProfile},
      {"http", http::ServeWidgets},
      {"harness", harness::RunNightly},
      {"dyn", dyn::ReflectWidget},
      {"text", text::RenderWidget},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ns);
    asserttest::RecordingT t;
    int line = 0;
    const int callLine = __LINE__ + 1;
    c.code(t, line);
    ASSERT_EQ(t.reports.size(), 1u);
    EXPECT_THAT(asserttest::traceEntries(t.reports[0]),
                ElementsAre("user_namespaces_test.cpp:" + std::to_string(line),
                            "user_namespaces_test.cpp:" + std::to_string(callLine)))
        << t.reports[0];
  }
}

}  // namespace
