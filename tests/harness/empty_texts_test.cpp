// Reports made of empty texts, the format's or an argument's, given as views that point nowhere
// (a default std::string_view).
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "dyn/format.h"
#include "harness/t.h"

namespace {

TEST(EmptyTexts, ReportLikeAnyEmptyText) {
  const std::string_view none;
  harness::T t;
  const unsigned first = (t.Errorf(none), __LINE__);
  const unsigned second = (t.Errorf("[%s|%s]", none, std::string_view("a\nb")), __LINE__);
  const std::string at = "\tempty_texts_test.cpp:";
  EXPECT_EQ(t.Output(),
            at + std::to_string(first) + ": \n" + at + std::to_string(second) + ": [|a\n\t\tb]\n");
}

}  // namespace
