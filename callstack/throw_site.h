// Where an exception was thrown: the call stack at the throw point of a C++ exception, kept for
// as long as the exception object lives, so that code that catches it can show where it came from
// after the stack has unwound.
//
// The library interposes the C++ runtime's throw entry (__cxa_throw of the Itanium C++ ABI, which
// g++ and clang use on Linux): every throw expression of the program passes through it, including
// the standard library's own (std::vector::at). It is linked into every program that links this
// library, static archives included (the library's link options name it). A throw costs nothing
// more unless a ThrowSiteScope is armed on the throwing thread; then its code addresses are read
// (no debug info) from the throw point out to the frame that armed the innermost scope, and the
// frames are looked up only when ThrowSite is asked for them.
//
// A program that links libstdc++ statically keeps the runtime's own throw entry, and throw sites
// are not known there (ThrowSite gives no frames).
#pragma once

#include <exception>
#include <vector>

#include "callstack/callstack.h"

namespace callstack {

// While an object of this type lives, exceptions thrown on the thread that made it record their
// throw site, up to and including the frame of the function that made it: the frames of the code
// that function called, which is where an exception it is about to catch comes from. Scopes nest;
// the innermost one bounds the capture. Make one as a local variable (never on the heap, never
// shared between threads) in the function whose callees' exceptions are to be located: an
// assertion that runs a function under test, a harness that runs a check.
class ThrowSiteScope {
 public:
  [[gnu::always_inline]] ThrowSiteScope() : ThrowSiteScope(__builtin_frame_address(0)) {}
  ~ThrowSiteScope();
  ThrowSiteScope(const ThrowSiteScope&) = delete;
  ThrowSiteScope& operator=(const ThrowSiteScope&) = delete;

 private:
  explicit ThrowSiteScope(const void* frame);
  const void* frame_;  // a frame address of the function that made the scope
  const ThrowSiteScope* outer_;
};

// The code addresses of the stack at the point where the exception `e` was thrown, innermost
// first, starting with the function that threw (the throw machinery's own frames left out) and
// ending with the frame that armed the innermost ThrowSiteScope at the time. Empty when `e` is
// null or its site is unknown: it was thrown while no scope was armed on its thread, made by
// std::make_exception_ptr rather than thrown, or thrown by a runtime this library does not
// interpose. A rethrow (`throw;`, std::rethrow_exception) keeps the site of the original throw;
// `throw e;` throws a new object with a site of its own. Safe from any thread, for as long as `e`
// keeps the exception alive.
Stack ThrowStack(const std::exception_ptr& e);

// Resolve(ThrowStack(e)): the frames at the throw point, innermost first, inlined frames
// included, in the form Current gives them; empty where ThrowStack is. Reads the debug info of the
// modules the frames lie in, as Resolve does.
std::vector<Frame> ThrowSite(const std::exception_ptr& e);

}  // namespace callstack
