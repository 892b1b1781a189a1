// Condition, didPanic, Panics, NotPanics: verdicts and failure texts.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "assert/assert.h"
#include "assert/internal/package.h"
#include "dyn/panic.h"
#include "dyn/register.h"
#include "recording_t.h"
#include "widgets/throwers.h"

namespace asserttest {

struct Gadget {
  std::string label;
};
// Registers label as a field, which lets a pointer to a Gadget print its contents as &{...}. The
// last test in this file relies on that form.
DYN_STRUCT(Gadget, "asserttest", label);

}  // namespace asserttest

namespace {

using asserttest::failureText;
using asserttest::indented;
using asserttest::messages;
using asserttest::withoutAddresses;

TEST(Condition, ReportsConditionFailedWithTheMessage) {
  asserttest::RecordingT t;
  EXPECT_TRUE(assert::Condition(t, [] { return true; }));
  EXPECT_TRUE(t.reports.empty());
  EXPECT_FALSE(assert::Condition(
      t, [] { return false; }, "Lie"));
  ASSERT_EQ(t.reports.size(), 1u);
  EXPECT_EQ(failureText(t.reports[0]), "\t\tCondition failed!");
  EXPECT_NE(t.reports[0].find("\r\tMessages:\tLie\n\r"), std::string::npos);
}

TEST(Condition, APanicInsideIsNotRecovered) {
  asserttest::RecordingT t;
  // The return type has to be spelled out: the body has no return statement, so it would be
  // deduced as void and the lambda could not serve as a condition.
  EXPECT_THROW(assert::Condition(t, []() -> bool { dyn::Panic(dyn::Value("x")); }),
               dyn::PanicError);
  EXPECT_THROW(assert::Condition(t, assert::Comparison()), dyn::PanicError);  // nil comparison
}

TEST(DidPanic, ValueOfEveryKindOfAbnormalExit) {
  // The result is a pair: whether the function was left abnormally, and the value it was left
  // with.
  auto [p1, v1] = assert::didPanic([] { dyn::Panic(dyn::Value("Panic!")); });
  EXPECT_TRUE(p1);
  EXPECT_EQ(v1.String(), "Panic!");
  auto [p2, v2] = assert::didPanic([] {});
  EXPECT_FALSE(p2);
  EXPECT_FALSE(v2.IsValid());
  auto [p3, v3] = assert::didPanic([] { throw std::runtime_error("std says no"); });
  EXPECT_TRUE(p3);
  EXPECT_EQ(dyn::ErrorText(v3), "std says no");
  auto [p4, v4] = assert::didPanic([] { throw 7; });
  EXPECT_TRUE(p4);
  // An int is neither a panic nor a standard exception, so no value is carried over. Only the flag
  // distinguishes this from the normal return above, whose value is invalid too; callers must test
  // the flag and not the value.
  EXPECT_FALSE(v4.IsValid());
  // A panic with the absent value is still a panic.
  auto [p5, v5] = assert::didPanic([] { dyn::Panic(dyn::Value()); });
  EXPECT_TRUE(p5);
  EXPECT_FALSE(v5.IsValid());
  // A nil function is a run-time error.
  auto [p6, v6] = assert::didPanic(assert::PanicTestFunc());
  EXPECT_TRUE(p6);
  EXPECT_EQ(dyn::ErrorText(v6), "runtime error: invalid memory address or nil pointer dereference");
}

TEST(Panics, FailureTexts) {
  // One recorder serves the whole test, so reports accumulate and each index below depends on the
  // failures before it.
  asserttest::RecordingT t;
  EXPECT_FALSE(assert::Panics(t, [] {}));
  ASSERT_EQ(t.reports.size(), 1u);
  EXPECT_EQ(withoutAddresses(failureText(t.reports[0])),
            "\t\tfunc (assert.PanicTestFunc)(ADDR) should panic\n\t\r\tPanic value:\t<nil>");
  EXPECT_FALSE(assert::NotPanics(t, widgets::PanicWithText));
  ASSERT_EQ(t.reports.size(), 2u);
  // The report also names the function and line of the throw. The line number comes from
  // widgets::throwLine, so the expectation holds no number of its own.
  EXPECT_EQ(withoutAddresses(failureText(t.reports[1])),
            indented("func (assert.PanicTestFunc)(ADDR) should not panic\n\r\tPanic value:\tPanic!"
                     "\n\r\tThrown at:\twidgets::PanicWithText()\n\r\t\t\t\tthrowers.cpp:" +
                     std::to_string(widgets::throwLine)));
  EXPECT_FALSE(assert::NotPanics(t, [] { dyn::Panic(dyn::Value()); }));
  ASSERT_EQ(t.reports.size(), 3u);
  // Only this part is looked for.
  EXPECT_NE(failureText(t.reports[2]).find("Panic value:\t<nil>"), std::string::npos);
  // Panicking with an absent value satisfies Panics, so the count stays at three.
  EXPECT_TRUE(assert::Panics(t, [] { dyn::Panic(dyn::Value()); }));
  EXPECT_EQ(t.reports.size(), 3u);
}

// The panic value points to a local of the panicking function, gone by the time NotPanics reports:
// the report shows the value as it was printed at the panic point.
TEST(NotPanics, ShowsAValuePointingIntoThePanickingFrameAsItWas) {
  asserttest::RecordingT t;
  EXPECT_FALSE(assert::NotPanics(t, [] {
    // The length matters: a short label could be stored inside the string object itself and would
    // not involve freed heap memory.
    asserttest::Gadget local{"a label long enough to live on the heap, freed by the unwinding"};
    // The value holds only the address of local, which is destroyed as the panic unwinds this
    // lambda. Reading through it afterwards would touch a dead object.
    dyn::Panic(dyn::Value(&local));
  }));
  ASSERT_EQ(t.reports.size(), 1u);
  EXPECT_NE(failureText(t.reports[0])
                .find("Panic value:\t&{a label long enough to live on the heap, freed by the "
                      "unwinding}"),
            std::string::npos)
      << t.reports[0];
}

}  // namespace
