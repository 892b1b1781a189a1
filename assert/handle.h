// Handle: the reporting handle an assertion receives, together with where the assertion was
// called. Every assertion takes its handle as a Handle, which a TestingT& converts to implicitly
// at the call, recording the call's file and line (dyn::SourceLocation): assert::Equal(t, a, b)
// knows its own line without reading any debug info.
//
// The call-site trace (CallerInfo) names the frames between the package and the check from the
// program's debug info; the frame of a caller compiled without it (no -g) has no file or line, and
// the trace takes the call's position from the handle instead. The object form's methods
// (Assertions) and forwarding helpers record their own positions, which lie in the package and
// are never shown: only the debug info names the line of a method call made from code without it.
#pragma once

#include "assert/testing_t.h"
#include "dyn/source_location.h"

namespace assert {

struct Handle {
  Handle(TestingT& t,  // NOLINT(google-explicit-constructor): converted at every assertion call
         dyn::SourceLocation where = dyn::SourceLocation::current())
      : t(t), where(where) {}
  TestingT& t;
  dyn::SourceLocation where;
};

}  // namespace assert
