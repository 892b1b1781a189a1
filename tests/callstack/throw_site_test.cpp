#include "callstack/throw_site.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace callstack_test {

int throwLine = 0;

// External linkage and not inlined: its frame is the throw site under its own name.
[[gnu::noinline]] void ThrowFromHelper() {
  throwLine = __LINE__ + 1;
  throw std::runtime_error("from the helper");
}

// Runs `f` by RunLocatingThrows, as an assertion does, and returns what it threw.
template <class F>
[[gnu::noinline]] std::exception_ptr caughtLocating(const F& f) {
  try {
    callstack::RunLocatingThrows(f);
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

// Throws and catches inside the body: such an exception never reaches RunLocatingThrows.
[[gnu::noinline]] int CatchInside() {
  try {
    ThrowFromHelper();
  } catch (const std::runtime_error&) {
    return 1;
  }
  return 0;
}

}  // namespace callstack_test

namespace {

using callstack::Frame;
using callstack_test::caughtLocating;
using callstack_test::ThrowFromHelper;
using callstack_test::throwLine;

std::exception_ptr caughtWithoutLocating() {
  try {
    ThrowFromHelper();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

bool namesHelper(const std::vector<Frame>& frames) {
  return !frames.empty() && frames[0].function == "callstack_test::ThrowFromHelper()" &&
         frames[0].file.ends_with("throw_site_test.cpp") && frames[0].line == throwLine;
}

TEST(ThrowSite, StartsAtTheThrowAndEndsAtTheCallOfTheBody) {
  std::exception_ptr e = caughtLocating(ThrowFromHelper);
  std::vector<Frame> frames = callstack::ThrowSite(e);
  ASSERT_TRUE(namesHelper(frames)) << (frames.empty() ? "no frames" : frames[0].function);
  // Nothing outside RunLocatingThrows: not the function that called it, nor this test.
  for (const Frame& f : frames) {
    EXPECT_EQ(f.function.find("caughtLocating"), std::string::npos) << f.function;
    EXPECT_EQ(f.function.find("StartsAtTheThrow"), std::string::npos) << f.function;
  }
}

TEST(ThrowSite, UnknownForExceptionsThatEscapedNoRunLocatingThrows) {
  EXPECT_TRUE(callstack::ThrowSite(caughtWithoutLocating()).empty());
  EXPECT_TRUE(callstack::ThrowSite(nullptr).empty());
  EXPECT_TRUE(callstack::ThrowSite(std::make_exception_ptr(std::runtime_error("made"))).empty());
  // The next escape replaces the site; an exception caught inside the body records none.
  std::exception_ptr escaped = caughtLocating(ThrowFromHelper);
  std::exception_ptr next = caughtLocating([] {
    callstack_test::CatchInside();
    throw 7;
  });
  EXPECT_TRUE(callstack::ThrowSite(escaped).empty());
  std::vector<Frame> frames = callstack::ThrowSite(next);
  ASSERT_FALSE(frames.empty());
  EXPECT_FALSE(namesHelper(frames));
}

TEST(ThrowSite, ARethrowBeforeTheFirstEscapeIsTheSiteEscapingAgainKeepsIt) {
  // Caught and thrown again inside the body: where it was thrown again.
  std::exception_ptr inner = caughtLocating([] {
    try {
      ThrowFromHelper();
    } catch (...) {
      std::rethrow_exception(std::current_exception());
    }
  });
  std::vector<Frame> frames = callstack::ThrowSite(inner);
  ASSERT_FALSE(frames.empty());
  EXPECT_FALSE(namesHelper(frames));
  // Escaping again: through a RunLocatingThrows further out, and thrown anew by another body.
  std::exception_ptr original = caughtLocating(ThrowFromHelper);
  std::exception_ptr twice = caughtLocating([] { callstack::RunLocatingThrows(ThrowFromHelper); });
  EXPECT_TRUE(namesHelper(callstack::ThrowSite(twice)));
  std::exception_ptr again = caughtLocating([&] { std::rethrow_exception(twice); });
  EXPECT_EQ(again, twice);
  EXPECT_TRUE(namesHelper(callstack::ThrowSite(again)));
  EXPECT_TRUE(callstack::ThrowSite(original).empty());  // no longer the last escape
}

// The thread holds the exception whose site it knows, until it forgets it.
TEST(ThrowSite, ForgettingLetsGoOfTheException) {
  auto token = std::make_shared<int>(1);
  std::exception_ptr e = caughtLocating([&] { throw token; });
  ASSERT_FALSE(callstack::ThrowSite(e).empty());
  e = nullptr;
  EXPECT_EQ(token.use_count(), 2);  // this test's and the thread's exception
  callstack::ForgetThrowSite();
  EXPECT_EQ(token.use_count(), 1);
}

TEST(ThrowSite, OfTheCallingThreadsLastEscape) {
  std::exception_ptr e = caughtLocating(ThrowFromHelper);
  bool known = true;
  std::thread([&] { known = !callstack::ThrowSite(e).empty(); }).join();
  EXPECT_FALSE(known);
  EXPECT_TRUE(namesHelper(callstack::ThrowSite(e)));
}

}  // namespace
