// The one list of the package's assertions, from which the forwarding layers are generated: the
// methods of assert::Assertions (forward_assertions.h) and the stop-on-failure forms of require
// (require/require.h). Adding an assertion is its function in assertions.h or http_assertions.h
// and one line here.
//
// Each entry names the shape of the assertion's parameters after the handle, and the layer
// expands each shape with a macro of its own:
//   ANY(name)          any parameters, forwarded unchanged (a template over them);
//   TYPED(name)        the same, after an explicit template argument (the exception type);
//   HTTP_STATUS(name)  (handler, method, url, values): spelled out, so that the values may be a
//                      braced list ({} for none), which a template cannot deduce;
//   HTTP_BODY(name)    (handler, method, url, values, str), likewise.
#pragma once

#define ASSERT_DETAIL_ASSERTIONS(ANY, TYPED, HTTP_STATUS, HTTP_BODY) \
  ANY(Fail)                                                          \
  ANY(Implements)                                                    \
  ANY(IsType)                                                        \
  ANY(Equal)                                                         \
  ANY(EqualValues)                                                   \
  ANY(Exactly)                                                       \
  ANY(NotEqual)                                                      \
  ANY(Greater)                                                       \
  ANY(GreaterOrEqual)                                                \
  ANY(Less)                                                          \
  ANY(LessOrEqual)                                                   \
  ANY(Positive)                                                      \
  ANY(Negative)                                                      \
  ANY(NotNil)                                                        \
  ANY(Nil)                                                           \
  ANY(Same)                                                          \
  ANY(NotSame)                                                       \
  ANY(Empty)                                                         \
  ANY(NotEmpty)                                                      \
  ANY(Len)                                                           \
  ANY(True)                                                          \
  ANY(False)                                                         \
  ANY(Zero)                                                          \
  ANY(NotZero)                                                       \
  ANY(Contains)                                                      \
  ANY(NotContains)                                                   \
  ANY(Condition)                                                     \
  ANY(Panics)                                                        \
  ANY(NotPanics)                                                     \
  TYPED(Throws)                                                      \
  TYPED(ThrowsWith)                                                  \
  ANY(NoError)                                                       \
  ANY(Error)                                                         \
  ANY(EqualError)                                                    \
  ANY(WithinDuration)                                                \
  ANY(InDelta)                                                       \
  ANY(InDeltaSlice)                                                  \
  ANY(InEpsilon)                                                     \
  ANY(InEpsilonSlice)                                                \
  ANY(Regexp)                                                        \
  ANY(NotRegexp)                                                     \
  ANY(JSONEq)                                                        \
  HTTP_STATUS(HTTPSuccess)                                           \
  HTTP_STATUS(HTTPRedirect)                                          \
  HTTP_STATUS(HTTPError)                                             \
  HTTP_BODY(HTTPBodyContains)                                        \
  HTTP_BODY(HTTPBodyNotContains)
