// Where an exception was thrown: the call stack at the throw point of a C++ exception that escaped
// a function run by RunLocatingThrows, kept for its catcher after the stack has unwound.
//
// A C++ throw searches the stack for a handler before it unwinds anything (the Itanium C++ ABI's
// two phases, which g++ and clang use on Linux). RunLocatingThrows holds a handler; when the
// search finds it, the frames from the throw point to it are still on the stack, and their code
// addresses are read then (no debug info), through the runtime's personality routine, which this
// library stands in front of. An exception caught before it reaches a RunLocatingThrows costs
// nothing more than it did: a program that throws and catches many exceptions inside the function
// runs as fast as without the library. The frames are looked up in the debug info only when
// ThrowSite is asked for them.
//
// The stand-in is linked into every program that links this library, static archives included
// (the library's link options name it). A program that links the C++ runtime statically
// (-static-libstdc++) keeps the runtime's own routine, and its throw sites are unknown.
#pragma once

#include <exception>
#include <memory>
#include <vector>

#include "callstack/callstack.h"

namespace callstack {

namespace detail {
void runLocatingThrows(void (*run)(void* body), void* body);
// A function rather than a lambda, so that its frame is named as this library's even where the
// compiler inlines it (an inlined lambda is known by its bare "operator()" only). `body` points to
// a pointer to the callable (an object or a function).
template <class Pointer>
void callBody(void* body) {
  (**static_cast<Pointer*>(body))();
}
}  // namespace detail

// Runs `body()`, a callable without arguments. When an exception escapes it, its throw site is
// recorded for the calling thread and the exception goes on unchanged (rethrown as it came, so
// handlers further out see the same object); a handler of the caller's then asks ThrowSite.
template <class F>
void RunLocatingThrows(F&& body) {
  auto* callable = std::addressof(body);
  detail::runLocatingThrows(&detail::callBody<decltype(callable)>, &callable);
}

// The code addresses of the stack at the point where the exception `e` was thrown (or rethrown,
// by `throw;` or std::rethrow_exception, when it was caught and thrown again before it first
// escaped a RunLocatingThrows; escaping one again keeps that site), innermost first: the function
// that threw first (the C++ runtime's and unwinder's own frames left out), out to
// RunLocatingThrows' call of the body. Known for the exception that last escaped a
// RunLocatingThrows on the calling thread, until another does, the thread ends or it calls
// ForgetThrowSite; empty for any other exception and for a null e. Until then the thread holds
// that exception (as an exception_ptr would), so that no other can take its address.
Stack ThrowStack(const std::exception_ptr& e);

// Resolve(ThrowStack(e)): the frames at the throw point, innermost first, inlined frames
// included, in the form Current gives them; empty where ThrowStack is.
std::vector<Frame> ThrowSite(const std::exception_ptr& e);

// Forgets the site the calling thread knows and lets go of its exception: a caller that has read
// the site (or does not want it) calls this, so that the exception is destroyed when the
// program's own handling is done with it rather than at the next escape.
void ForgetThrowSite();

}  // namespace callstack
