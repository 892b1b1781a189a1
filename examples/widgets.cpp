// A user's own checks and nothing else: each ASSERT_CHECK registers itself, and the assert::main
// library supplies `main`. Run `example_widgets -test.v`, or `-test.junit widgets.xml` for CI.
#include <string>
#include <vector>

#include "assert/assert.h"
#include "dyn/register.h"
#include "harness/registry.h"

namespace widgets {

struct Widget {
  std::string Name;
  int Count;
};
DYN_STRUCT(Widget, "widgets", Name, Count);

ASSERT_CHECK(TestWidgets) {
  assert::Assertions a = assert::NewAssertions(t);
  Widget w{"gear", 3};
  a.Condition([&] { return w.Count == 3; }, "checking %s", w.Name);
  a.NotPanics([&] { w.Count++; });
}

ASSERT_CHECK(TestWidgetNames) {
  std::vector<std::string> names = {"gear", "cog"};
  assert::Contains(t, names, "cog");
  assert::Len(t, names, 2);
}

}  // namespace widgets
