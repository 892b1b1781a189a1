// Null C strings in the assertions: the absent value, told apart from the empty text.
#include <gtest/gtest.h>

#include <string>

#include "assert/assert.h"
#include "recording_t.h"

namespace {

using asserttest::RecordingT;
using asserttest::reportedText;

const char* const kNullText = nullptr;
char* const kNullBuffer = nullptr;

TEST(NullText, IsNilAndEmptyButNoText) {
  RecordingT t;
  EXPECT_TRUE(assert::Nil(t, kNullText));
  EXPECT_TRUE(assert::Nil(t, kNullBuffer));
  EXPECT_TRUE(assert::Empty(t, kNullText));
  EXPECT_TRUE(assert::NotEqual(t, "", kNullText));
  EXPECT_TRUE(assert::NotEqual(t, kNullText, std::string()));
  EXPECT_TRUE(assert::Equal(t, kNullText, kNullBuffer));  // both absent
  EXPECT_TRUE(t.reports.empty());

  RecordingT notNil;
  EXPECT_FALSE(assert::NotNil(notNil, kNullText));
  EXPECT_TRUE(reportedText(notNil, "Expected value not to be nil."));
}

TEST(NullText, EqualToATextFailsWithoutReadingThePointer) {
  // The in-place comparison of two texts must not view a null pointer as one.
  RecordingT expected;
  EXPECT_FALSE(assert::Equal(expected, "", kNullText));
  EXPECT_TRUE(reportedText(expected, "Not equal: \"\" (expected)\n        != <nil> (actual)"));
  RecordingT actual;
  EXPECT_FALSE(assert::Equal(actual, kNullBuffer, "x"));
  EXPECT_TRUE(reportedText(actual, "Not equal: <nil> (expected)\n        != \"x\" (actual)"));
}

TEST(NullText, NonNullCStringsStayTexts) {
  char buffer[] = "abc";
  RecordingT t;
  EXPECT_TRUE(assert::Equal(t, "abc", static_cast<const char*>(buffer)));
  EXPECT_TRUE(assert::Equal(t, std::string("abc"), static_cast<char*>(buffer)));
  EXPECT_TRUE(t.reports.empty());
  RecordingT empty;
  EXPECT_FALSE(assert::Nil(empty, static_cast<const char*>("")));
  EXPECT_TRUE(reportedText(empty, "Expected nil, but got: \"\""));
}

TEST(NullText, AnUntypedNullPointerIsStillNotNil) {
  // void* is the untyped-pointer kind, which nil does not apply to; a typed pointer is nil-able.
  RecordingT t;
  EXPECT_FALSE(assert::Nil(t, static_cast<const void*>(nullptr)));
  EXPECT_TRUE(reportedText(t, "Expected nil, but got: (unsafe.Pointer)(nil)"));
  RecordingT typed;
  EXPECT_TRUE(assert::Nil(typed, static_cast<const int*>(nullptr)));
}

}  // namespace
