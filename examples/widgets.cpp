// A user's own checks, run by the harness: `example_widgets -test.v`.
#include <string>
#include <vector>

#include "assert/assert.h"
#include "dyn/register.h"
#include "examples/run_checks.h"
#include "harness/harness.h"

namespace widgets {

struct Widget {
  std::string Name;
  int Count;
};
DYN_STRUCT(Widget, "widgets", Name, Count);

void TestWidgets(harness::T& t) {
  assert::Assertions a = assert::NewAssertions(t);
  Widget w{"gear", 3};
  a.Condition([&] { return w.Count == 3; }, "checking %s", w.Name);
  a.NotPanics([&] { w.Count++; });
}

}  // namespace widgets

int main(int argc, char** argv) {
  return examples::RunChecks(argc, argv, {{"TestWidgets", &widgets::TestWidgets}});
}
