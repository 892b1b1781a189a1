// Assertions: the object form. It holds one reporting handle and offers the assertions as methods
// without the handle parameter; each method calls the package function of the same name with the
// bound handle and its own arguments unchanged.
#pragma once

#include <string_view>

#include "assert/assertions.h"
#include "assert/http_assertions.h"
#include "assert/internal/assertion_list.h"

namespace assert {

class Assertions {
 public:
  explicit Assertions(TestingT& handle) : t(handle) {}

  // One method per assertion (internal/assertion_list.h), forwarding its arguments unchanged;
  // see assertions.h and http_assertions.h for the parameters. The exception assertions take the
  // exception type as the template argument: a.Throws<std::out_of_range>(f).
#define ASSERT_DETAIL_METHOD_ANY(name)    \
  template <class... X>                   \
  bool name(const X&... arguments) {      \
    return assert::name(t, arguments...); \
  }
#define ASSERT_DETAIL_METHOD_TYPED(name)     \
  template <class E, class... X>             \
  bool name(const X&... arguments) {         \
    return assert::name<E>(t, arguments...); \
  }
#define ASSERT_DETAIL_METHOD_HTTP_STATUS(name)                                               \
  bool name(const http::HandlerFunc& handler, std::string_view method, std::string_view url, \
            const http::Values& values) {                                                    \
    return assert::name(t, handler, method, url, values);                                    \
  }
#define ASSERT_DETAIL_METHOD_HTTP_BODY(name)                                                 \
  bool name(const http::HandlerFunc& handler, std::string_view method, std::string_view url, \
            const http::Values& values, const dyn::Value& str) {                             \
    return assert::name(t, handler, method, url, values, str);                               \
  }
  ASSERT_DETAIL_ASSERTIONS(ASSERT_DETAIL_METHOD_ANY, ASSERT_DETAIL_METHOD_TYPED,
                           ASSERT_DETAIL_METHOD_HTTP_STATUS, ASSERT_DETAIL_METHOD_HTTP_BODY)
#undef ASSERT_DETAIL_METHOD_ANY
#undef ASSERT_DETAIL_METHOD_TYPED
#undef ASSERT_DETAIL_METHOD_HTTP_STATUS
#undef ASSERT_DETAIL_METHOD_HTTP_BODY

  TestingT& t;  // the handle must outlive the object
};

inline Assertions NewAssertions(TestingT& t) { return Assertions(t); }

}  // namespace assert
