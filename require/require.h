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
#include "assert/internal/assertion_list.h"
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

// One function per assertion of assert (assert/internal/assertion_list.h), with the same name
// and parameters. The exception assertions take the exception type as the template argument:
// require::Throws<std::out_of_range>(t, f).
#define REQUIRE_DETAIL_ANY(name)                        \
  template <class... A>                                 \
  void name(Handle t, const A&... arguments) {          \
    REQUIRE_DETAIL_BODY(assert::name(t, arguments...)); \
  }
#define REQUIRE_DETAIL_TYPED(name)                         \
  template <class E, class... A>                           \
  void name(Handle t, const A&... arguments) {             \
    REQUIRE_DETAIL_BODY(assert::name<E>(t, arguments...)); \
  }
#define REQUIRE_DETAIL_HTTP_STATUS(name)                                                \
  inline void name(Handle t, const http::HandlerFunc& handler, std::string_view method, \
                   std::string_view url, const http::Values& values) {                  \
    REQUIRE_DETAIL_BODY(assert::name(t, handler, method, url, values));                 \
  }
#define REQUIRE_DETAIL_HTTP_BODY(name)                                                        \
  inline void name(Handle t, const http::HandlerFunc& handler, std::string_view method,       \
                   std::string_view url, const http::Values& values, const dyn::Value& str) { \
    REQUIRE_DETAIL_BODY(assert::name(t, handler, method, url, values, str));                  \
  }
ASSERT_DETAIL_ASSERTIONS(REQUIRE_DETAIL_ANY, REQUIRE_DETAIL_TYPED, REQUIRE_DETAIL_HTTP_STATUS,
                         REQUIRE_DETAIL_HTTP_BODY)
#undef REQUIRE_DETAIL_ANY
#undef REQUIRE_DETAIL_TYPED
#undef REQUIRE_DETAIL_HTTP_STATUS
#undef REQUIRE_DETAIL_HTTP_BODY

#undef REQUIRE_DETAIL_BODY

}  // namespace require
