// C strings as dynamic values: a non-null one is a text, a null one the absent value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dyn/dyn.h"

namespace {

TEST(CString, NullIsTheAbsentValueAndNonNullAText) {
  const char* nullText = nullptr;
  char* nullBuffer = nullptr;
  char buffer[] = "hi";
  const char* empty = "";
  for (const dyn::Value& v : {dyn::Value(nullText), dyn::Value::Borrow(nullText),
                              dyn::Value(nullBuffer), dyn::Value::Borrow(nullBuffer)})
    EXPECT_FALSE(v.IsValid());
  for (const dyn::Value& v : {dyn::Value(empty), dyn::Value::Borrow(empty)}) {
    ASSERT_TRUE(v.IsValid());
    EXPECT_EQ(v.Type(), dyn::TypeOf<std::string>());
    EXPECT_EQ(v.String(), "");
  }
  char* text = buffer;
  EXPECT_EQ(dyn::Value(text).String(), "hi");
  EXPECT_EQ(dyn::Value::Borrow(text).String(), "hi");
  // A type still has one dynamic type whatever its values: string.
  EXPECT_EQ(dyn::TypeOf<const char*>(), dyn::TypeOf<std::string>());
}

TEST(CString, NullElementOfAStringSliceIsTheEmptyText) {
  // A []string cannot hold nil; its element keeps the type and is "".
  dyn::Value v = std::vector<const char*>{nullptr, "a"};
  EXPECT_EQ(dyn::Sprintf("%#v", v), "[]string{\"\", \"a\"}");
}

}  // namespace
