// A user's own record type, registered once next to its definition, works in the value
// assertions like the package's own types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assert/assert.h"
#include "assert/internal/package.h"
#include "dyn/register.h"
#include "recording_t.h"

namespace widgets {

struct Gadget {
  std::string Name;
  int Size;
};
// The string and the type's name give widgets.Gadget in the reports, with the fields in the order
// listed.
DYN_STRUCT(Gadget, "widgets", Name, Size);

}  // namespace widgets

namespace {

using asserttest::failureText;

using widgets::Gadget;

TEST(UserRecord, Equal) {
  asserttest::RecordingT t;
  EXPECT_TRUE(assert::Equal(t, Gadget{"cog", 3}, Gadget{"cog", 3}));
  EXPECT_TRUE(t.reports.empty());
  EXPECT_FALSE(assert::Equal(t, Gadget{"cog", 3}, Gadget{"cog", 4}));
  ASSERT_EQ(t.reports.size(), 1u);
  EXPECT_EQ(
      failureText(t.reports[0]),
      assert::indentMessageLines("Not equal: widgets.Gadget{Name:\"cog\", Size:3} (expected)\n"
                                 "        != widgets.Gadget{Name:\"cog\", Size:4} (actual)\n\n"
                                 "Diff:\n--- Expected\n+++ Actual\n@@ -2,3 +2,3 @@\n"
                                 "  Name: (string) (len=3) \"cog\",\n- Size: (int) 3\n"
                                 "+ Size: (int) 4\n }\n",
                                 2));
  // Outside the package's directory, the trace names this file.
  EXPECT_NE(t.reports[0].find("Error Trace:\tgadget_values_test.cpp:"), std::string::npos)
      << t.reports[0];
}

// The list holds pointers, and neither `probe` nor `stranger` is one of its objects, so a match
// can come only from comparing what is pointed to. `probe` equals gadgets[2]; `stranger` shares
// its name but has size 5.
TEST(UserRecord, ContainsComparesThroughPointers) {
  Gadget gadgets[] = {{"cog", 1}, {"gear", 2}, {"spring", 3}, {"lever", 4}};
  std::vector<Gadget*> list = {&gadgets[0], &gadgets[1], &gadgets[2], &gadgets[3]};
  Gadget probe{"spring", 3};
  Gadget stranger{"spring", 5};
  asserttest::RecordingT t;
  EXPECT_TRUE(assert::Contains(t, list, &probe));
  EXPECT_TRUE(assert::NotContains(t, list, &stranger));
  EXPECT_TRUE(t.reports.empty());
  EXPECT_FALSE(assert::Contains(t, list, &stranger));
  EXPECT_EQ(t.reports.size(), 1u);
}

TEST(UserRecord, Zero) {
  asserttest::RecordingT t;
  EXPECT_TRUE(assert::Zero(t, Gadget{}));
  // One field away from its zero value is enough: the name is empty here, but the size is 1.
  EXPECT_TRUE(assert::NotZero(t, Gadget{"", 1}));
  EXPECT_TRUE(t.reports.empty());
  EXPECT_FALSE(assert::Zero(t, Gadget{"cog", 0}));
  ASSERT_EQ(t.reports.size(), 1u);
  EXPECT_EQ(failureText(t.reports[0]), "\t\tShould be zero, but was {cog 0}");
}

}  // namespace
