// NoError, Error, EqualError: verdicts, failure texts and the composed messages.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "assert/assert.h"
#include "assert/internal/package.h"
#include "dyn/panic.h"
#include "dyn/register.h"
#include "recording_t.h"

namespace {

using asserttest::failureText;
using asserttest::indented;
using asserttest::messages;

// An error type whose Error method panics.
struct boomError {
  // The thrown text is the same "boom" that a later test passes as the expected text, so an
  // exception text taken for a returned one would make EqualError hold there.
  std::string Error() const { throw std::runtime_error("boom"); }
};
// The second argument becomes the package part of the printed type name, asserttest.boomError,
// which the panic report quotes.
DYN_STRUCT(boomError, "asserttest");

// An error type whose Error method panics with a pointer to its own local.
struct localError {
  std::string Error() const;
};
DYN_STRUCT(localError, "asserttest");
std::string localError::Error() const {
  // Unwinding out of this function destroys the vector, so the pointer in the panic value dangles
  // by the time a caller catches it. A report with the right text needs the value printed before
  // the frame goes.
  std::vector<std::string> detail = {"a detail long enough to live on the heap, freed meanwhile"};
  dyn::Panic(dyn::Value(&detail));
}

// One recorder serves the whole test, so reports pile up and the second failure is reports[1].
// ASSERT on the size ends the test before a missing report is indexed.
TEST(NoError, HoldsForNoErrorAndQuotesTheErrorText) {
  asserttest::RecordingT t;
  EXPECT_TRUE(assert::NoError(t, dyn::Error()));
  EXPECT_TRUE(assert::NoError(t, dyn::Value()));
  EXPECT_TRUE(t.reports.empty());

  EXPECT_FALSE(assert::NoError(t, dyn::NewError("some error")));
  ASSERT_EQ(t.reports.size(), 1u);
  EXPECT_EQ(failureText(t.reports[0]), indented("Received unexpected error \"some error\""));
  EXPECT_EQ(messages(t.reports[0]), "<none>");

  // %q escapes the text; the caller's message is carried.
  EXPECT_FALSE(assert::NoError(t, dyn::NewError("tab\there \"q\""), "while %s", "loading"));
  ASSERT_EQ(t.reports.size(), 2u);
  // Escaped once for C++ and once by the report: where the error has a tab, the report holds a
  // backslash and a t, and each inner quote gets a backslash.
  EXPECT_EQ(failureText(t.reports[1]),
            indented("Received unexpected error \"tab\\there \\\"q\\\"\""));
  EXPECT_EQ(messages(t.reports[1]), "while loading");
}

// The error is not empty itself: it wraps a Value whose boomError pointer is null. The verdicts
// follow that pointer, so NoError holds and Error fails with the text used for a plain nil.
TEST(NoErrorAndError, AnErrorHoldingANilReferenceIsNoError) {
  asserttest::RecordingT t;
  dyn::Error nilContent(dyn::Value(static_cast<boomError*>(nullptr)));
  EXPECT_TRUE(assert::NoError(t, nilContent));
  EXPECT_TRUE(t.reports.empty());
  EXPECT_FALSE(assert::Error(t, nilContent));
  ASSERT_EQ(t.reports.size(), 1u);
  EXPECT_EQ(failureText(t.reports[0]), indented("Expected value not to be nil."));
}

// The fixed sentence ends in a space, which stays when no message follows. A lone text is appended
// unformatted, so the %d in "100%d sure" survives, while "case %d" with 3 becomes "case 3".
TEST(Error, ComposesTheCallersMessage) {
  struct Case {
    const char* name;
    // The rows pass different numbers of arguments, so each wraps its call in a lambda; having no
    // captures, it converts to this plain function pointer.
    bool (*call)(asserttest::RecordingT&);
    const char* message;
  };
  const Case cases[] = {
      {"no message", [](asserttest::RecordingT& t) { return assert::Error(t, dyn::Error()); },
       "An error is expected but got nil. "},
      {"one text, kept as it is",
       [](asserttest::RecordingT& t) { return assert::Error(t, dyn::Error(), "100%d sure"); },
       "An error is expected but got nil. 100%d sure"},
      {"a format and its values",
       [](asserttest::RecordingT& t) { return assert::Error(t, dyn::Value(), "case %d", 3); },
       "An error is expected but got nil. case 3"},
  };
  for (const Case& c : cases) {
    asserttest::RecordingT t;
    EXPECT_FALSE(c.call(t)) << c.name;
    ASSERT_EQ(t.reports.size(), 1u) << c.name;
    EXPECT_EQ(failureText(t.reports[0]), indented("Expected value not to be nil.")) << c.name;
    EXPECT_EQ(messages(t.reports[0]), c.message) << c.name;
  }
  asserttest::RecordingT t;
  EXPECT_TRUE(assert::Error(t, dyn::NewError("some error"), "unused"));
  EXPECT_TRUE(t.reports.empty());
}

// Without an error there is no text to compare, so even an expected "" fails. The expected "x" is
// not mentioned either; only the caller's "ctx" follows the fixed sentence.
TEST(EqualError, NoErrorReportsAsErrorDoes) {
  asserttest::RecordingT t;
  EXPECT_FALSE(assert::EqualError(t, dyn::Error(), ""));
  EXPECT_FALSE(assert::EqualError(t, dyn::Error(), "x", "ctx"));
  ASSERT_EQ(t.reports.size(), 2u);
  EXPECT_EQ(failureText(t.reports[0]), indented("Expected value not to be nil."));
  EXPECT_EQ(messages(t.reports[0]), "An error is expected but got nil. ");
  EXPECT_EQ(messages(t.reports[1]), "An error is expected but got nil. ctx");
}

// The failing rows differ from "some error" by a prefix, a trailing space and letter case, so the
// comparison must not trim, fold case or settle for a substring.
TEST(EqualError, ComparesTheTextByteForByte) {
  dyn::Error err = dyn::NewError("some error");
  asserttest::RecordingT t;
  EXPECT_TRUE(assert::EqualError(t, err, "some error"));
  EXPECT_TRUE(t.reports.empty());

  struct Case {
    const char* errString;
    // Null selects the call without a message argument.
    const char* message;
    const char* wantMessage;
  };
  const Case cases[] = {
      {"Not some error", nullptr,
       "An error with value \"Not some error\" is expected but got \"some error\". "},
      {"some error ", nullptr,
       "An error with value \"some error \" is expected but got \"some error\". "},
      {"Some Error", "ctx %d",
       "An error with value \"Some Error\" is expected but got \"some error\". ctx %d"},
  };
  for (const Case& c : cases) {
    asserttest::RecordingT rt;
    bool held = c.message ? assert::EqualError(rt, err, c.errString, c.message)
                          : assert::EqualError(rt, err, c.errString);
    EXPECT_FALSE(held) << c.errString;
    ASSERT_EQ(rt.reports.size(), 1u) << c.errString;
    // Equal's own failure text for the two texts: errString expected, the error's text actual.
    std::string want = "Not equal: \"" + std::string(c.errString) +
                       "\" (expected)\n        != \"some error\" (actual)";
    EXPECT_EQ(failureText(rt.reports[0]), indented(want)) << c.errString;
    EXPECT_EQ(messages(rt.reports[0]), c.wantMessage) << c.errString;
  }
}

// A value of another type fails in all three assertions, whatever it prints as: 5 does not match
// the expected text "5". The report gives the type and then the value, a string in quotes.
TEST(ErrorAssertions, ValuesThatAreNoErrorsFailClearly) {
  asserttest::RecordingT t;
  EXPECT_FALSE(assert::NoError(t, 5));
  EXPECT_FALSE(assert::Error(t, std::string("oops")));
  EXPECT_FALSE(assert::EqualError(t, 5, "5"));
  ASSERT_EQ(t.reports.size(), 3u);
  EXPECT_EQ(failureText(t.reports[0]), indented("Expected an error value, but got int: 5"));
  EXPECT_EQ(failureText(t.reports[1]),
            indented("Expected an error value, but got string: \"oops\""));
  EXPECT_EQ(failureText(t.reports[2]), indented("Expected an error value, but got int: 5"));
  // A nil reference that is no error still counts as no error, as for any nil.
  EXPECT_TRUE(assert::NoError(t, static_cast<int*>(nullptr)));
}

// The expected "boom" equals the exception's text, yet the assertion fails, because the method
// returned nothing to compare. The message is the bare "ctx", without the sentence a mismatch puts
// before it.
TEST(EqualError, APanickingErrorMethodIsReportedNotPassedOn) {
  asserttest::RecordingT t;
  EXPECT_FALSE(assert::EqualError(t, boomError{}, "boom", "ctx"));
  ASSERT_EQ(t.reports.size(), 1u);
  EXPECT_EQ(failureText(t.reports[0]),
            indented("Error method of asserttest.boomError panicked: boom"));
  EXPECT_EQ(messages(t.reports[0]), "ctx");
  // The panic value is shown as it was printed at the panic point, inside the method.
  EXPECT_FALSE(assert::EqualError(t, localError{}, "x"));
  ASSERT_EQ(t.reports.size(), 2u);
  EXPECT_EQ(failureText(t.reports[1]),
            indented("Error method of asserttest.localError panicked: &[a detail long enough to "
                     "live on the heap, freed meanwhile]"));
}

// Each form has its own recorder, so reports can be paired by index. Equal verdicts alone would
// also fit two passing calls; the count of three on both sides shows that the first three pairs
// failed and the last call added nothing.
TEST(ErrorAssertions, ObjectFormReportsAsThePackageFunctions) {
  dyn::Error err = dyn::NewError("some error");
  asserttest::RecordingT direct;
  asserttest::RecordingT bound;
  assert::Assertions a = assert::NewAssertions(bound);
  EXPECT_EQ(a.NoError(err, "m"), assert::NoError(direct, err, "m"));
  EXPECT_EQ(a.Error(dyn::Error(), "m"), assert::Error(direct, dyn::Error(), "m"));
  EXPECT_EQ(a.EqualError(err, "other", "m"), assert::EqualError(direct, err, "other", "m"));
  EXPECT_TRUE(a.EqualError(err, "some error"));
  ASSERT_EQ(bound.reports.size(), 3u);
  ASSERT_EQ(direct.reports.size(), 3u);
  for (size_t i = 0; i < 3; i++) {
    EXPECT_EQ(failureText(bound.reports[i]), failureText(direct.reports[i])) << i;
    EXPECT_EQ(messages(bound.reports[i]), messages(direct.reports[i])) << i;
  }
}

}  // namespace
