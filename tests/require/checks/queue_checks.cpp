/*
 * A check that fails on purpose, so that its report, stop and cleanups can be observed.
 */
#include "checks/queue_checks.h"

#include <vector>

#include "require/require.h"

namespace queuechecks {

void TestSizeStops(harness::T& t) {
  std::vector<int> q{1, 2};
  t.Cleanup([&t] { t.Error("cleanup registered first"); });
  t.Cleanup([&t] { t.Error("cleanup registered second"); });
  require::NotEmpty(t, q);
  // kFailingEqualLine counts three lines back to here, so no line may come between.
  require::Equal(t, 3, static_cast<int>(q.size()), "after %d pushes", 2);
  t.Error("after the stop");
}
const int kFailingEqualLine = __LINE__ - 3;

}  // namespace queuechecks
