// A user's checks compiled without debug info (-g0, see CMakeLists.txt): their frames have no file
// or line, so the call-site trace names the assertion's call by the position the call recorded.
#include "widgets/widgets_check.h"

#include <vector>

#include "assert/assertions.h"
#include "require/require.h"

namespace widgets {

int TestWithoutDebugInfo(assert::TestingT& t) {
  std::vector<int> counts{1, 2};
  int line = __LINE__ + 1;
  assert::Len(t, counts, 3, "counting");
  return line;
}

int TestRequireWithoutDebugInfo(require::TestingT& t) {
  int line = __LINE__ + 1;
  require::Equal(t, 1, 2);
  return line;
}

}  // namespace widgets
