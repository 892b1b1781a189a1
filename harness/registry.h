// Checks that register themselves where they are defined, so a file of checks needs no table:
//
//   #include "harness/registry.h"
//
//   ASSERT_CHECK(TestWidgetCount) {
//     if (widgets().size() != 3) t.Error("want 3 widgets, got", widgets().size());
//   }
//
// ASSERT_CHECK(Name) declares and defines `void Name(harness::T& t)` in the enclosing namespace
// and registers it under the name "Name" during static initialisation; link the file with the
// assert::main library (or call harness::Main, main.h) to run every registered check.
//
// Order: checks of one file run in the order they are defined there. Across files they run in
// the order their files were initialised, which C++ leaves to the toolchain (with GCC and the
// GNU linkers, the order the object files were linked in); a check must not depend on it.
//
// The name is the bare identifier, whatever namespace holds the function: two checks of one
// name make harness::Main refuse to run, since -test.run and a list of names could not tell them
// apart.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace harness {

// Adds a check to the end of the registry; returns true, for use in a static initialiser.
bool RegisterCheck(std::string name, std::function<void(T&)> fn);
// The same for a plain function and a C string, as ASSERT_CHECK passes them: the call makes no
// string or function object where the check is defined, which a file of many checks would
// otherwise pay for in compile time and memory.
bool RegisterCheck(const char* name, void (*fn)(T&));

// Every check registered so far, in registration order.
const std::vector<Check>& RegisteredChecks();

}  // namespace harness

#define ASSERT_CHECK_CONCAT_(a, b) a##b
#define ASSERT_CHECK(Name)                                                                  \
  void Name(::harness::T& t);                                                               \
  [[maybe_unused]] static const bool ASSERT_CHECK_CONCAT_(assert_check_registered_, Name) = \
      ::harness::RegisterCheck(#Name, &Name);                                               \
  void Name([[maybe_unused]] ::harness::T& t)
