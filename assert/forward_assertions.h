// Assertions: the object form. It holds one reporting handle and offers the assertions as methods
// without the handle parameter; each method calls the package function of the same name with the
// bound handle and its own arguments unchanged.
#pragma once

#include <string_view>

#include "assert/assertions.h"
#include "assert/http_assertions.h"

namespace assert {

class Assertions {
 public:
  explicit Assertions(TestingT& handle) : t(handle) {}

  // Each method forwards its arguments unchanged; see assertions.h for the parameters.
#define ASSERT_DETAIL_FORWARD(name)       \
  template <class... X>                   \
  bool name(const X&... arguments) {      \
    return assert::name(t, arguments...); \
  }
  ASSERT_DETAIL_FORWARD(Fail)
  ASSERT_DETAIL_FORWARD(Implements)
  ASSERT_DETAIL_FORWARD(IsType)
  ASSERT_DETAIL_FORWARD(Equal)
  ASSERT_DETAIL_FORWARD(EqualValues)
  ASSERT_DETAIL_FORWARD(Exactly)
  ASSERT_DETAIL_FORWARD(NotEqual)
  ASSERT_DETAIL_FORWARD(Greater)
  ASSERT_DETAIL_FORWARD(GreaterOrEqual)
  ASSERT_DETAIL_FORWARD(Less)
  ASSERT_DETAIL_FORWARD(LessOrEqual)
  ASSERT_DETAIL_FORWARD(Positive)
  ASSERT_DETAIL_FORWARD(Negative)
  ASSERT_DETAIL_FORWARD(NotNil)
  ASSERT_DETAIL_FORWARD(Nil)
  ASSERT_DETAIL_FORWARD(Empty)
  ASSERT_DETAIL_FORWARD(NotEmpty)
  ASSERT_DETAIL_FORWARD(Len)
  ASSERT_DETAIL_FORWARD(True)
  ASSERT_DETAIL_FORWARD(False)
  ASSERT_DETAIL_FORWARD(Zero)
  ASSERT_DETAIL_FORWARD(NotZero)
  ASSERT_DETAIL_FORWARD(Contains)
  ASSERT_DETAIL_FORWARD(NotContains)
  ASSERT_DETAIL_FORWARD(Condition)
  ASSERT_DETAIL_FORWARD(Panics)
  ASSERT_DETAIL_FORWARD(NotPanics)
  ASSERT_DETAIL_FORWARD(NoError)
  ASSERT_DETAIL_FORWARD(Error)
  ASSERT_DETAIL_FORWARD(EqualError)
  ASSERT_DETAIL_FORWARD(WithinDuration)
  ASSERT_DETAIL_FORWARD(InDelta)
  ASSERT_DETAIL_FORWARD(InEpsilon)
  ASSERT_DETAIL_FORWARD(Regexp)
  ASSERT_DETAIL_FORWARD(NotRegexp)
  ASSERT_DETAIL_FORWARD(JSONEq)
#undef ASSERT_DETAIL_FORWARD

  // The exception assertions, whose exception type is given as the template argument:
  // a.Throws<std::out_of_range>(f).
  template <class E, class... X>
  bool Throws(const X&... arguments) {
    return assert::Throws<E>(t, arguments...);
  }
  template <class E, class... X>
  bool ThrowsWith(const X&... arguments) {
    return assert::ThrowsWith<E>(t, arguments...);
  }

  // The HTTP handler assertions (http_assertions.h), spelled out so that the values may be given
  // as a braced list ({} for none).
  bool HTTPSuccess(const http::HandlerFunc& handler, std::string_view method, std::string_view url,
                   const http::Values& values);
  bool HTTPRedirect(const http::HandlerFunc& handler, std::string_view method, std::string_view url,
                    const http::Values& values);
  bool HTTPError(const http::HandlerFunc& handler, std::string_view method, std::string_view url,
                 const http::Values& values);
  bool HTTPBodyContains(const http::HandlerFunc& handler, std::string_view method,
                        std::string_view url, const http::Values& values, const dyn::Value& str);
  bool HTTPBodyNotContains(const http::HandlerFunc& handler, std::string_view method,
                           std::string_view url, const http::Values& values, const dyn::Value& str);

  // Pointer identity (assertions.h).
  template <class E, class A, class... M>
  bool Same(const E& expected, const A& actual, const M&... msgAndArgs) {
    return assert::Same(t, expected, actual, msgAndArgs...);
  }
  template <class E, class A, class... M>
  bool NotSame(const E& expected, const A& actual, const M&... msgAndArgs) {
    return assert::NotSame(t, expected, actual, msgAndArgs...);
  }

  TestingT& t;  // the handle must outlive the object
};

inline Assertions NewAssertions(TestingT& t) { return Assertions(t); }

}  // namespace assert
