// A user's own checks, run by the harness: `example_widgets -test.v`.
#include <string>
#include <vector>

#include "assert/assert.h"
#include "dyn/regexp.h"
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
  harness::SetArgs(argc, argv);
  // Selects checks by -test.run, compiled anew for each name: fine for a table this small.
  auto match = [](std::string_view pattern, std::string_view name) {
    auto [re, err] = dyn::Regexp::Compile(pattern);
    return std::pair<bool, dyn::Error>(!err && re.MatchString(name), err);
  };
  return harness::MainStart(match, {{"TestWidgets", &widgets::TestWidgets}}, {}, {}).Run();
}
