// Assertions: the object form. It holds one reporting handle and offers the assertions as methods
// without the handle parameter; each method calls the package function of the same name with the
// bound handle and its own arguments unchanged.
#pragma once

#include "assert/assertions.h"

namespace assert {

class Assertions {
 public:
  explicit Assertions(TestingT& t) : t(t) {}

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
#undef ASSERT_DETAIL_FORWARD

  TestingT& t;  // the handle must outlive the object
};

inline Assertions NewAssertions(TestingT& t) { return Assertions(t); }

}  // namespace assert
