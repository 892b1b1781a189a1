// Empty lines and texts given as views that point nowhere (a default std::string_view) diff
// like any other empty line or text.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "textdiff/unified_diff.h"

namespace {

// The reference result: the same lines as owned strings, with the names and context that the calls
// on views below pass.
std::string diffOf(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  return textdiff::UnifiedDiff(a, b, "a", "", "b", "", "", 3);
}

TEST(EmptyViews, DiffAsEmptyLines) {
  // A default view has a null data pointer and size 0, whereas "" points at a real byte.
  const std::string_view none;
  struct Case {
    std::vector<std::string_view> a, b;
  };
  const Case cases[] = {
      {{none}, {none}},
      {{none, "x\n"}, {"x\n"}},
      {{"x\n"}, {"x\n", none}},
      {{none, "x\n", none}, {"y\n", none}},
  };
  for (const Case& c : cases) {
    // Copying turns each null view into an ordinary empty string.
    const std::vector<std::string> a(c.a.begin(), c.a.end()), b(c.b.begin(), c.b.end());
    EXPECT_EQ(textdiff::UnifiedDiffOfViews(c.a, c.b, "a", "", "b", "", "", 3), diffOf(a, b));
  }
}

TEST(EmptyViews, DiffAsEmptyTexts) {
  const std::string_view none;
  const std::string_view texts[][2] = {{none, none}, {none, "x\n"}, {"x", none}};
  for (const auto& [x, y] : texts) {
    // An empty text still splits into one line, "\n", so {"x", none} compares "x\n" with "\n".
    EXPECT_EQ(textdiff::UnifiedDiffOfTexts(x, y, "a", "", "b", "", "", 3),
              diffOf(textdiff::SplitLines(x), textdiff::SplitLines(y)))
        << x << "|" << y;
  }
}

}  // namespace
