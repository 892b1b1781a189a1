// The assertions that judge texts: a pattern search (Regexp, NotRegexp) and the equivalence of two
// JSON texts (JSONEq).
#include <optional>
#include <string>

#include "assert/assertions.h"
#include "assert/internal/package.h"
#include "dyn/json.h"
#include "dyn/regexp.h"

namespace assert {

namespace {

// Searches the default text form of `str`; a plain string is searched where it lies, without a
// copy, since its text form is the string itself.
bool search(const dyn::Regexp& re, const dyn::Value& str) {
  dyn::Value content = str.Content();
  if (content.IsValid() && content.Type() == dyn::TypeOf<std::string>())
    return re.MatchString(content.String());
  return re.MatchString(dyn::Sprintf("%v", str));
}

// The report of a pattern that cannot be searched with, shared by both assertions.
bool failPattern(Handle t, const dyn::Value& rx, const dyn::Error& err, MsgAndArgs msgAndArgs) {
  return detail::Fail(t, dyn::Sprintf("Invalid pattern \"%v\": %s", rx, err.Message()), msgAndArgs);
}

}  // namespace

MatchResult matchRegexp(const dyn::Value& rx, const dyn::Value& str) {
  std::optional<dyn::Regexp> re = dyn::AsRegexp(rx);
  if (re && re->IsNil()) return {false, dyn::NewError("the pattern is a nil *regexp.Regexp")};
  if (!re) {
    auto [compiled, err] = dyn::Regexp::Compile(dyn::Sprintf("%v", rx));
    if (err) return {false, err};
    re = std::move(compiled);
  }
  return {search(*re, str), dyn::Error()};
}

namespace detail {

bool Regexp(Handle t, const Value& rx, const Value& str, MsgAndArgs msgAndArgs) {
  auto [match, err] = matchRegexp(rx, str);
  if (err) return failPattern(t, rx, err, msgAndArgs);
  if (!match) detail::Fail(t, dyn::Sprintf("Expect \"%v\" to match \"%v\"", str, rx), msgAndArgs);
  return match;
}

bool NotRegexp(Handle t, const Value& rx, const Value& str, MsgAndArgs msgAndArgs) {
  auto [match, err] = matchRegexp(rx, str);
  if (err) return failPattern(t, rx, err, msgAndArgs);
  if (match) detail::Fail(t, dyn::Sprintf("Expect \"%v\" to NOT match \"%v\"", str, rx), msgAndArgs);
  return !match;
}

bool JSONEq(Handle t, std::string_view expected, std::string_view actual, MsgAndArgs msgAndArgs) {
  auto [expectedValue, expectedErr] = dyn::ParseJSON(expected);
  if (expectedErr) {
    return detail::Fail(
        t,
        dyn::Sprintf("Expected value ('%s') is not valid json.\nJSON parsing error: '%s'", expected,
                     expectedErr.Message()),
        msgAndArgs);
  }
  auto [actualValue, actualErr] = dyn::ParseJSON(actual);
  if (actualErr) {
    return detail::Fail(t,
                      dyn::Sprintf("Input ('%s') needs to be valid json.\nJSON parsing error: '%s'",
                                   actual, actualErr.Message()),
                      msgAndArgs);
  }
  return detail::Equal(t, expectedValue, actualValue, msgAndArgs);
}

}  // namespace detail
}  // namespace assert
