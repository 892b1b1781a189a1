/*
 * Follows dyn::Regexp from compile errors through matching to its use as a dynamic value. Compile
 * returns a handle together with an error, while MustCompile panics with that error and serves the
 * tests whose patterns are known to be good. A handle converts to a dyn::Value of pointer type
 * *regexp.Regexp, and dyn::AsRegexp turns such a value back into a handle. A default-constructed
 * handle is the nil pattern, which can be stored and printed but not used for matching.
 */
#include "dyn/regexp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dyn/dyn.h"

namespace {

// A pattern that must not compile, and the whole error text expected for it.
struct BrokenPattern {
  std::string pattern;
  std::string message;
};

TEST(RegexpCompile, ReportsTheFaultAndWhereItIs) {
  // The text between backquotes is the fragment at fault, and its extent depends on the fault: a
  // missing ] quotes from its bracket on, so "a[b-" gives "[b-", while a missing ) quotes the
  // whole pattern. The literals with \xff are split because the b after it would otherwise be read
  // as another hex digit.
  const BrokenPattern cases[] = {
      {"[", "error parsing regexp: missing closing ]: `[`"},
      {"a[b-", "error parsing regexp: missing closing ]: `[b-`"},
      {"a(b", "error parsing regexp: missing closing ): `a(b`"},
      {"a)", "error parsing regexp: unexpected ): `a)`"},
      {"*", "error parsing regexp: missing argument to repetition operator: `*`"},
      {"a|+", "error parsing regexp: missing argument to repetition operator: `+`"},
      {"a**", "error parsing regexp: invalid nested repetition operator: `**`"},
      {"\\q", "error parsing regexp: invalid escape sequence: `\\q`"},
      {"[z-a]", "error parsing regexp: invalid character class range: `z-a`"},
      {"a{2,1}", "error parsing regexp: invalid repeat count: `{2,1}`"},
      {"a{1001}", "error parsing regexp: invalid repeat count: `{1001}`"},
      {"(?z)", "error parsing regexp: invalid or unsupported Perl syntax: `(?z`"},
      {"ab\\", "error parsing regexp: trailing backslash at end of expression: ``"},
      {"a\xff"
       "b",
       "error parsing regexp: invalid UTF-8: `\xff"
       "b`"},
      {"(?P<>a)", "error parsing regexp: invalid named capture: `(?P<>`"},
      {"(?P<n>a)(?P<n>b)", "error parsing regexp: duplicate capture group name: `n`"},
  };
  for (const BrokenPattern& c : cases) {
    auto [re, err] = dyn::Regexp::Compile(c.pattern);
    ASSERT_TRUE(err) << c.pattern;
    EXPECT_EQ(err.Message(), c.message);
    // A failed compile hands back the nil pattern, so a caller that ignores the error gets a panic
    // on first use.
    EXPECT_TRUE(re.IsNil()) << c.pattern;
  }
}

// Shared by the two matching tests; matches says whether the pattern is found somewhere in the
// text.
struct MatchCase {
  std::string pattern;
  std::string text;
  bool matches;
};

// The engine names no fragment for a pattern whose compiled form is too large: the pattern's
// start stands for it, cut short when long.
TEST(RegexpCompile, APatternTooLargeIsNamedByItsStart) {
  const std::string prefix = "error parsing regexp: expression too large: `";
  // A count of 1000 is accepted where 1001 is an invalid repeat count, so each part passes on its
  // own. It is the 3000 copies of a large Unicode class together that exceed the size limit.
  const std::string small = "\\pL{1000}\\pL{1000}\\pL{1000}";
  auto [re, err] = dyn::Regexp::Compile(small);
  ASSERT_TRUE(err);
  // At 27 bytes the pattern is short enough to be quoted in full.
  EXPECT_EQ(err.Message(), prefix + small + "`");
  // A long one is cut short at a character boundary: "é" takes two bytes, and the 64th byte of
  // the pattern is the first of them.
  const std::string large = std::string(63, 'x') + "é" + "\\pL{1000}\\pL{1000}\\pL{1000}";
  // This one is 63 + 2 + 27 = 92 bytes long, enough for the message to shorten it.
  auto [re2, err2] = dyn::Regexp::Compile(large);
  ASSERT_TRUE(err2);
  EXPECT_EQ(err2.Message(), prefix + std::string(63, 'x') + "...`");
}

TEST(RegexpMatchString, SearchesAnywhereUnlessAnchored) {
  // The empty pattern matches every text, even the empty one. "12a34" has four digits but no three
  // in a row, so \\d{3} fails on it.
  const MatchCase cases[] = {
      {"Equal", "TestNotEqualWrapper", true},
      {"Equal", "TestEmpty", false},
      {"", "anything", true},
      {"", "", true},
      {"^Test", "TestX", true},
      {"^Test", "ATestX", false},
      {"Wrapper$", "TestLenWrapper", true},
      {"Wrapper$", "TestWrapperX", false},
      {"^start$", "start\nnext", false},  // ^ and $ hold at the ends of the text only
      {"(?m)^next$", "start\nnext", true},
      {"a.c", "a\nc", false},  // . leaves out the newline
      {"(?s)a.c", "a\nc", true},
      {"[[:digit:]]+x", "ab12x", true},
      {"\\d{3}", "12a34", false},
      {"(?i)hello", "say HeLLo", true},
      {"a|b", "xxb", true},
  };
  for (const MatchCase& c : cases) {
    auto [re, err] = dyn::Regexp::Compile(c.pattern);
    // Has to stop the test: matching with the nil handle of a failed compile would panic.
    ASSERT_FALSE(err) << c.pattern << ": " << err.Message();
    EXPECT_EQ(re.MatchString(c.text), c.matches) << c.pattern << " on " << c.text;
  }
}

TEST(RegexpMatchString, WorksOnCharactersOfUtf8) {
  // Each of these rows would change its result if the engine worked on bytes: é is the bytes C3
  // A9, so a bytewise "^..$" would match it and "^.$" would not. The last row is about the text
  // alone; invalid UTF-8 in a pattern is a compile error.
  const MatchCase cases[] = {
      {"^.$", "\xC3\xA9", true},  // é is one character, two bytes
      {"^..$", "\xC3\xA9", false},
      {"^.$", "\xF0\x9F\x98\x80", true},             // U+1F600, four bytes
      {"[\xC3\xA0-\xC3\xBF]", "caf\xC3\xA9", true},  // a class of non-ASCII characters
      {"\\p{Greek}+", "abc \xCE\xB1\xCE\xB2", true},
      {"^\\p{Lu}", "\xC3\x89t\xC3\xA9", true},  // É is uppercase
      {"^\\p{Lu}", "\xC3\xA9t\xC3\xA9", false},
      {"x", "\xff\xfe x", true},  // invalid bytes in the text do not stop the search
  };
  for (const MatchCase& c : cases) {
    dyn::Regexp re = dyn::Regexp::MustCompile(c.pattern);
    EXPECT_EQ(re.MatchString(c.text), c.matches) << c.pattern << " on " << c.text;
  }
}

TEST(RegexpMustCompile, PanicsWithTheCompileError) {
  try {
    dyn::Regexp::MustCompile("a(");
    // FAIL() returns from the test, so a missing panic cannot pass unnoticed.
    FAIL() << "no panic";
  } catch (const dyn::PanicError& p) {
    // The panic carries the error value itself, so a recovering caller can treat it like the error
    // returned by Compile.
    ASSERT_TRUE(dyn::IsError(p.value()));
    EXPECT_EQ(dyn::ErrorText(p.value()), "error parsing regexp: missing closing ): `a(`");
  }
}

TEST(RegexpValue, IsAPointerOfTypeRegexpThatPrintsItsSource) {
  dyn::Regexp re = dyn::Regexp::MustCompile("^ab+$");
  EXPECT_EQ(re.String(), "^ab+$");
  dyn::Value v = re;
  EXPECT_EQ(v.Kind(), dyn::Kind::Pointer);
  EXPECT_EQ(v.Type()->String(), "*regexp.Regexp");
  // The C++ handle class stands for the pointer type, not for the struct it points to; that one is
  // reached with Elem().
  EXPECT_EQ(v.Type(), dyn::TypeOf<dyn::Regexp>());
  EXPECT_FALSE(v.IsNil());
  EXPECT_EQ(v.Elem().Type()->String(), "regexp.Regexp");
  // The struct behind the pointer keeps the source text as its first field.
  EXPECT_EQ(v.Elem().Field(0).String(), "^ab+$");

  dyn::Value method = v.MethodByName("String");
  ASSERT_TRUE(method.IsValid());
  // Call returns a list of results, and String() gives exactly the one read here.
  EXPECT_EQ(method.Call({}).at(0).String(), "^ab+$");

  // A nil pattern still has its type, unlike dyn::Value(), which holds nothing at all.
  dyn::Value nilPattern = dyn::Regexp();
  EXPECT_EQ(nilPattern.Type()->String(), "*regexp.Regexp");
  EXPECT_TRUE(nilPattern.IsNil());
  EXPECT_TRUE(dyn::Zero(v.Type()).IsNil());
}

TEST(RegexpValue, PrintsAsItsSourceText) {
  dyn::Regexp re = dyn::Regexp::MustCompile("^ab+$");
  EXPECT_EQ(dyn::Sprintf("%v|%s|%T", re, re, re), "^ab+$|^ab+$|*regexp.Regexp");
  // Calling String() on a nil handle panics, yet printing one gives <nil>.
  EXPECT_EQ(dyn::Sprintf("%v", dyn::Regexp()), "<nil>");
}

TEST(RegexpValue, GivesBackThePattern) {
  dyn::Regexp re = dyn::Regexp::MustCompile("b+");
  dyn::Value v = re;
  std::optional<dyn::Regexp> back = dyn::AsRegexp(v);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->MatchString("abbc"));
  EXPECT_EQ(back->String(), "b+");

  // Inside a []interface {}, and reached again through the pointer's target.
  std::vector<dyn::Value> items = {re};
  // The element is passed on as the interface slot it is, without Content(), so AsRegexp has to
  // look inside it.
  dyn::Value element = dyn::Value(items).Index(0);
  ASSERT_TRUE(dyn::AsRegexp(element));
  EXPECT_EQ(dyn::AsRegexp(element)->String(), "b+");
  // Elem().Addr() makes a new pointer to the same target; it must still lead to the compiled
  // pattern and not just to its text.
  std::optional<dyn::Regexp> viaTarget = dyn::AsRegexp(v.Elem().Addr());
  ASSERT_TRUE(viaTarget);
  EXPECT_TRUE(viaTarget->MatchString("b"));

  // A string is not compiled on the way: only a value that already holds a Regexp converts.
  EXPECT_FALSE(dyn::AsRegexp(dyn::Value("b+")));
  EXPECT_FALSE(dyn::AsRegexp(dyn::Value()));
  // The optional tells whether the type fits, so a nil pattern gives a filled optional with a nil
  // handle in it. Callers need both checks before they match.
  std::optional<dyn::Regexp> nilBack = dyn::AsRegexp(dyn::Value(dyn::Regexp()));
  ASSERT_TRUE(nilBack);
  EXPECT_TRUE(nilBack->IsNil());
}

TEST(RegexpValue, OutlivesTheHandleItCameFrom) {
  dyn::Value v;
  {
    dyn::Regexp re = dyn::Regexp::MustCompile("x+y");
    // Borrow only views re, which ends at the brace below; Owned() is what allows v to be used
    // afterwards.
    v = dyn::Value::Borrow(re).Owned();
  }
  ASSERT_TRUE(dyn::AsRegexp(v));
  EXPECT_TRUE(dyn::AsRegexp(v)->MatchString("axxy"));
}

TEST(RegexpNil, PanicsOnUse) {
  dyn::Regexp re;
  // A nil pattern panics rather than reporting that nothing matched.
  EXPECT_THROW(re.MatchString("a"), dyn::PanicError);
  EXPECT_THROW(re.String(), dyn::PanicError);
}

}  // namespace
