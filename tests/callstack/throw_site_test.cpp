#include "callstack/throw_site.h"

#include <gtest/gtest.h>

#include <cstring>
#include <exception>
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

// Runs `f` inside a scope, as an assertion does, and returns what it threw.
template <class F>
[[gnu::noinline]] std::exception_ptr caughtInScope(const F& f) {
  callstack::ThrowSiteScope scope;
  try {
    f();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

}  // namespace callstack_test

namespace {

using callstack::Frame;
using callstack_test::caughtInScope;
using callstack_test::ThrowFromHelper;
using callstack_test::throwLine;

std::exception_ptr caughtWithoutScope() {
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

TEST(ThrowSite, StartsAtTheThrowAndEndsAtTheScopesFrame) {
  std::exception_ptr e = caughtInScope(ThrowFromHelper);
  std::vector<Frame> frames = callstack::ThrowSite(e);
  ASSERT_TRUE(namesHelper(frames)) << (frames.empty() ? "no frames" : frames[0].function);
  // Nothing outside the function that armed the scope: not this test's frame.
  EXPECT_NE(frames.back().function.find("caughtInScope"), std::string::npos)
      << frames.back().function;
  for (const Frame& f : frames) EXPECT_EQ(f.function.find("StartsAtTheThrow"), std::string::npos);
}

TEST(ThrowSite, UnknownWithoutAScopeForNullAndForExceptionsNeverThrown) {
  EXPECT_TRUE(callstack::ThrowSite(caughtWithoutScope()).empty());
  EXPECT_TRUE(callstack::ThrowSite(nullptr).empty());
  EXPECT_TRUE(callstack::ThrowSite(std::make_exception_ptr(std::runtime_error("made"))).empty());
}

TEST(ThrowSite, ARethrowKeepsTheOriginalSiteACopyThrownGetsItsOwn) {
  std::exception_ptr original = caughtInScope(ThrowFromHelper);
  std::exception_ptr rethrown = caughtInScope([&] { std::rethrow_exception(original); });
  EXPECT_EQ(rethrown, original);
  EXPECT_TRUE(namesHelper(callstack::ThrowSite(rethrown)));
  std::exception_ptr nested = caughtInScope([] {
    try {
      ThrowFromHelper();
    } catch (...) {
      throw;
    }
  });
  EXPECT_TRUE(namesHelper(callstack::ThrowSite(nested)));
  std::exception_ptr copied = caughtInScope([] {
    try {
      ThrowFromHelper();
    } catch (const std::runtime_error& x) {
      throw x;
    }
  });
  std::vector<Frame> frames = callstack::ThrowSite(copied);
  ASSERT_FALSE(frames.empty());
  EXPECT_FALSE(namesHelper(frames));
}

// A site belongs to its exception object: once that is gone, an exception made at the same
// address without a throw has none.
TEST(ThrowSite, ForgottenWhenTheExceptionIsDestroyed) {
  const void* address = nullptr;
  {
    std::exception_ptr e = caughtInScope([] { throw 7; });
    ASSERT_FALSE(callstack::ThrowSite(e).empty());
    std::memcpy(&address, &e, sizeof address);
  }
  std::exception_ptr made = std::make_exception_ptr(8);
  const void* reused = nullptr;
  std::memcpy(&reused, &made, sizeof reused);
  if (reused != address) GTEST_SKIP() << "the allocator did not reuse the address";
  EXPECT_TRUE(callstack::ThrowSite(made).empty());
}

TEST(ThrowSite, KnownOnAnotherThreadThanTheThrowingOne) {
  std::exception_ptr e = caughtInScope(ThrowFromHelper);
  bool named = false;
  std::thread([&] { named = namesHelper(callstack::ThrowSite(e)); }).join();
  EXPECT_TRUE(named);
}

}  // namespace
