// Package-internal functions of the assertion package, declared for the package's own sources and
// its check sources.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assert/assertions.h"
#include "assert/http_assertions.h"
#include "callstack/callstack.h"
#include "dyn/source_location.h"
#include "dyn/thrown.h"

namespace assert {

// The caller's message: "" for no values; the single value as it is; otherwise the first value
// used as a format for the rest. A value that is not a text where a text is needed prints in its
// default form (a format that is not a text is joined with the rest by blanks).
std::string messageFromMsgAndArgs(MsgAndArgs msgAndArgs);
template <class... M>
std::string messageFromMsgAndArgs(const M&... msgAndArgs) {
  return messageFromMsgAndArgs(MsgAndArgs(detail::Msg<M...>(msgAndArgs...)));
}

// Indents every line of `message`: the first by `tabs` tabs, the others by tabs - 1 (at least
// one). Lines of any length are kept whole.
std::string indentMessageLines(std::string_view message, int tabs);

// Blanks as wide as the position prefix ("assertions.cpp:123:      ") of the caller's position.
std::string getWhitespaceString(dyn::SourceLocation where = dyn::SourceLocation::current());

// Whether `name` is a check, benchmark or example name for `prefix` ("Test", "TestEqual",
// "Test_isEmpty"; not "Testing").
bool isTest(std::string_view name, std::string_view prefix);

// What a function under test ended with.
struct Caught {
  bool threw = false;
  std::exception_ptr exception;  // what it threw; null when it returned
  callstack::Stack site;         // where it was thrown; empty when unknown
};
// Runs `f` and catches what escapes it, except a stop (dyn::Stop), which goes on. With `locate`,
// the throw site of what escapes is read (callstack/throw_site.h).
Caught runCatching(const PanicTestFunc& f, bool locate);
// The lines a report adds for a throw site: "\n\r\tThrown at:\t" and the frames from the throw
// point out to the function under test, each its function and then its file:line, without the
// package's and the platform's own frames; "" when the site is unknown.
std::string throwSiteText(const callstack::Stack& site);
// What a report shows of an exception a function should not have thrown: its value (a panic's,
// a std::exception's what(), a thrown scalar's or text's), none for an object of a class that is
// no std::exception.
std::optional<std::string> unexpectedValueText(const dyn::Thrown& thrown);
// The lines a report adds after that value: "\n\r\tThrown:\t\t" and the C++ type (not for a
// dyn::Panic, which is the platform's own kind of exception), then throwSiteText.
std::string unexpectedTypeAndSiteText(const Caught& caught, const dyn::Thrown& thrown);

struct PanicResult {
  bool didPanic;
  dyn::Value message;  // the panic value; the absent value when there was none
};
// Runs `f` and recovers a panic escaping it. A panic with the absent value counts as a panic.
PanicResult didPanic(const PanicTestFunc& f);

// Value inspection.
// Whether `object` is the absent value or a nil chan, func, interface, map, pointer or slice.
bool isNil(const dyn::Value& object);
// Whether `object` counts as empty: absent; "" of type string; false of type bool; a zero of one of
// the numericZeros types; a chan, map or slice of length 0; a nil pointer or a pointer to the zero
// time instant.
bool isEmpty(const dyn::Value& object);
// `length` is 64 bits wide, as lengths are: a text or container longer than the int range
// reports its real length.
struct LenResult {
  bool ok;
  int64_t length;
};
// The length of an array, chan, map, slice or string; (false, 0) for anything else.
LenResult getLen(const dyn::Value& x);
// The zeros of int, int8, ..., uint64, float32, float64, in that order, each of its exact type.
extern const std::vector<dyn::Value> numericZeros;

struct IncludeResult {
  bool ok;     // the container can be searched
  bool found;  // the element was found (false when !ok)
};
// Whether `list` (a text, a map's keys, an array or slice) contains `element`.
IncludeResult includeElement(const dyn::Value& list, const dyn::Value& element);

struct FloatResult {
  double value;
  bool ok;
};
// The value of one of the eleven integer and float types as a 64-bit float; (0, false) otherwise.
FloatResult toFloat(const dyn::Value& x);
// `epsilon` times the smaller magnitude of the two operands; 0 when either does not convert.
double calcEpsilonDelta(const dyn::Value& expected, const dyn::Value& actual, double epsilon);

struct MatchResult {
  bool match;
  dyn::Error err;  // the pattern does not compile (or is a nil pattern); match is false then
};
// Whether the default text form of `str` contains a match of the pattern `rx` (a dyn::Regexp, or
// any value whose default text form is compiled as the pattern).
MatchResult matchRegexp(const dyn::Value& rx, const dyn::Value& str);

// The status the handler records for the request, or -1 when the request cannot be built (the
// handler is not called then). An exception from the handler passes through.
int httpCode(const http::HandlerFunc& handler, std::string_view method, std::string_view url,
             const http::Values& values);

struct TypeAndKind {
  const dyn::Type* type;
  dyn::Kind kind;
};
// The type and kind of `v`, which is not the absent value; for a pointer, those of the type it
// points to (one level only: a pointer to a pointer gives the inner pointer type).
TypeAndKind typeAndKind(const dyn::Value& v);

// The failure diff of Equal: "\n\nDiff:\n" and a unified diff (context 1) of the two values' dumps
// for two composite values of one type (struct, map, slice or array, or pointers to them),
// otherwise "". Switches key sorting on for every later dump of the process.
std::string diff(const dyn::Value& expected, const dyn::Value& actual);

}  // namespace assert
