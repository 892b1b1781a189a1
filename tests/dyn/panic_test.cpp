// What a panic shows of its value: printed at the panic point, where everything the value points
// to is still alive, and in bounded time when printing the value panics in turn.
#include <gtest/gtest.h>

#include <string>

#include "dyn/dyn.h"

namespace panictest {

// Its String method panics with a value of its own type, whose String method panics again.
struct Loop {
  std::string String() const;
};
DYN_STRUCT(Loop, "panictest");
std::string Loop::String() const { dyn::Panic(dyn::Value(Loop{})); }

struct Widget {
  std::string name;
};
DYN_STRUCT(Widget, "panictest", name);

// Panics with a pointer to its own local, which is gone once the panic has left the function.
[[gnu::noinline]] void panicWithLocal() {
  Widget w{"a widget whose name is long enough to live on the heap"};
  dyn::Panic(dyn::Value(&w));
}

}  // namespace panictest

namespace {

constexpr const char* kLoopText = "%!v(PANIC=String method: %!v(PANIC=String method: {}))";

TEST(PanicValue, AMethodThatPanicsWithItsOwnTypePrintsOneNestedFaultForm) {
  EXPECT_EQ(dyn::Sprintf("%v", panictest::Loop{}), kLoopText);
  try {
    dyn::Panic(dyn::Value(panictest::Loop{}));
  } catch (const dyn::PanicError& p) {
    EXPECT_EQ(p.ValueText(), kLoopText);
    EXPECT_EQ(std::string(p.what()), std::string("panic: ") + kLoopText);
    return;
  }
  ADD_FAILURE() << "no panic";
}

TEST(PanicValue, IsPrintedWhereThePanicIsRaised) {
  const std::string want = "&{a widget whose name is long enough to live on the heap}";
  try {
    panictest::panicWithLocal();
  } catch (const dyn::PanicError& p) {
    EXPECT_EQ(p.ValueText(), want);
    EXPECT_EQ(dyn::PanicValueText(std::current_exception()), want);
    return;
  }
  ADD_FAILURE() << "no panic";
}

TEST(PanicValue, TextOfOtherExceptions) {
  auto textOf = [](auto thrower) {
    try {
      thrower();
    } catch (...) {
      return dyn::PanicValueText(std::current_exception());
    }
    return std::string("no exception");
  };
  EXPECT_EQ(textOf([] { throw std::runtime_error("plain"); }), "plain");
  EXPECT_EQ(textOf([] { throw 7; }), "<nil>");
  EXPECT_EQ(textOf([] { dyn::Panic(dyn::Value()); }), "<nil>");
}

}  // namespace
