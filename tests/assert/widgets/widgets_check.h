// A user's check functions, in a directory other than the package's.
#pragma once

#include "assert/testing_t.h"

namespace widgets {

// Reports "Widget count wrong\nwanted 3" with the message ("checking %s", "widgets"); returns the
// line of the Fail call.
int TestWidgets(assert::TestingT& t);

// Fails inside a lambda; returns the lambda's line of the Fail call and the check's line that
// calls the lambda.
struct LambdaLines {
  int lambda;
  int call;
};
LambdaLines TestWidgetsInLambda(assert::TestingT& t);

}  // namespace widgets
