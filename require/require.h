// The stop-on-failure form of the assertion package: require::Equal(t, expected, actual) and
// every other assertion of assert, with the same parameters and the same report, but instead of
// returning false a failing one calls t.FailNow(), which ends the running check. The code after
// a failed require call does not run; the check's cleanups do.
//
//   void TestQueue(harness::T& t) {
//     Queue* q = NewQueue();
//     require::NotNil(t, q);          // the check ends here when q is null
//     require::Equal(t, 0u, q->Size());
//   }
//
// The handle is a require::TestingT (testing_t.h); harness::T is one, and so are the adapters'
// handles (assert::gtest::T, assert::catch2::T, assert::doctest::T), whose FailNow ends the
// framework's test as its own stopping assertions do. FailNow ends the check by throwing (with
// the harness a dyn::Stop, see harness/t.h; with a framework, the exception its own stopping
// assertions throw): do not call a require function in a destructor or a noexcept function, and
// let a catch (...) rethrow what it does not own.
//
// Each function forwards to the assert function of the same name and adds nothing else; frames
// of this directory are left out of the call-site trace, so the report names the caller's line.
#pragma once

#include "assert/assertions.h"
#include "assert/http_assertions.h"
#include "require/testing_t.h"

namespace require {

// The handle of a require function and where it was called, handed on to the assert function as
// the assert::Handle of the same call (assert/handle.h).
struct Handle {
  Handle(TestingT& handle,  // NOLINT(google-explicit-constructor): converted at every call
         const char* callFile = __builtin_FILE(), unsigned callLine = __builtin_LINE())
      : t(handle), file(callFile), line(callLine) {}
  operator assert::Handle() const { return assert::Handle(t, file, line); }  // NOLINT
  operator assert::TestingT&() const { return t; }  // NOLINT: HTTP functions
  TestingT& t;
  const char* file;
  unsigned line;
};

// The body of a require function: `call`, an assertion's call, as a require call
// (InRequireCall), then the end of the check when it does not hold. A statement rather than a
// function taking a lambda, so that no frame of a lambda of this file comes between the caller and
// the assertion in the call-site trace.
#define REQUIRE_DETAIL_BODY(call)    \
  bool holds;                        \
  {                                  \
    detail::RequireCall requireCall; \
    holds = (call);                  \
  }                                  \
  if (!holds) t.t.FailNowFrom(t.file, t.line)

// One function per assertion of assert, with the same name and parameters.
#define REQUIRE_DETAIL_FORWARD(name)                    \
  template <class... A>                                 \
  void name(Handle t, const A&... arguments) {          \
    REQUIRE_DETAIL_BODY(assert::name(t, arguments...)); \
  }
REQUIRE_DETAIL_FORWARD(Fail)
REQUIRE_DETAIL_FORWARD(Implements)
REQUIRE_DETAIL_FORWARD(IsType)
REQUIRE_DETAIL_FORWARD(Equal)
REQUIRE_DETAIL_FORWARD(EqualValues)
REQUIRE_DETAIL_FORWARD(Exactly)
REQUIRE_DETAIL_FORWARD(NotEqual)
REQUIRE_DETAIL_FORWARD(Greater)
REQUIRE_DETAIL_FORWARD(GreaterOrEqual)
REQUIRE_DETAIL_FORWARD(Less)
REQUIRE_DETAIL_FORWARD(LessOrEqual)
REQUIRE_DETAIL_FORWARD(Positive)
REQUIRE_DETAIL_FORWARD(Negative)
REQUIRE_DETAIL_FORWARD(NotNil)
REQUIRE_DETAIL_FORWARD(Nil)
REQUIRE_DETAIL_FORWARD(Empty)
REQUIRE_DETAIL_FORWARD(NotEmpty)
REQUIRE_DETAIL_FORWARD(Len)
REQUIRE_DETAIL_FORWARD(True)
REQUIRE_DETAIL_FORWARD(False)
REQUIRE_DETAIL_FORWARD(Zero)
REQUIRE_DETAIL_FORWARD(NotZero)
REQUIRE_DETAIL_FORWARD(Contains)
REQUIRE_DETAIL_FORWARD(NotContains)
REQUIRE_DETAIL_FORWARD(Condition)
REQUIRE_DETAIL_FORWARD(Panics)
REQUIRE_DETAIL_FORWARD(NotPanics)
REQUIRE_DETAIL_FORWARD(NoError)
REQUIRE_DETAIL_FORWARD(Error)
REQUIRE_DETAIL_FORWARD(EqualError)
REQUIRE_DETAIL_FORWARD(WithinDuration)
REQUIRE_DETAIL_FORWARD(InDelta)
REQUIRE_DETAIL_FORWARD(InDeltaSlice)
REQUIRE_DETAIL_FORWARD(InEpsilon)
REQUIRE_DETAIL_FORWARD(InEpsilonSlice)
REQUIRE_DETAIL_FORWARD(Regexp)
REQUIRE_DETAIL_FORWARD(NotRegexp)
REQUIRE_DETAIL_FORWARD(JSONEq)
REQUIRE_DETAIL_FORWARD(HTTPSuccess)
REQUIRE_DETAIL_FORWARD(HTTPRedirect)
REQUIRE_DETAIL_FORWARD(HTTPError)
REQUIRE_DETAIL_FORWARD(HTTPBodyContains)
REQUIRE_DETAIL_FORWARD(HTTPBodyNotContains)
REQUIRE_DETAIL_FORWARD(Same)
REQUIRE_DETAIL_FORWARD(NotSame)
#undef REQUIRE_DETAIL_FORWARD

// The exception assertions, whose exception type is given as the template argument:
// require::Throws<std::out_of_range>(t, f).
template <class E, class... A>
void Throws(Handle t, const A&... arguments) {
  REQUIRE_DETAIL_BODY(assert::Throws<E>(t, arguments...));
}
template <class E, class... A>
void ThrowsWith(Handle t, const A&... arguments) {
  REQUIRE_DETAIL_BODY(assert::ThrowsWith<E>(t, arguments...));
}

#undef REQUIRE_DETAIL_BODY

}  // namespace require
