// Case tables that a check of the package functions and its object-form twin run alike. Each
// table call builds its operands afresh (new records, lists, maps and channels), so no check sees
// another's. The verdict helpers that judge the rows are in assertions_test.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dyn/dyn.h"

namespace assert {

// A fresh list of the text's bytes ([]uint8).
inline std::vector<uint8_t> byteList(std::string_view text) { return {text.begin(), text.end()}; }

// An empty record; its pointer prints as *struct {}.
struct emptyRecord {};
DYN_STRUCT(emptyRecord, "");

// One call of a two-operand assertion, the verdict it must give and the complaint when it does not.
struct ComplaintCase {
  dyn::Value first;
  dyn::Value second;
  bool want;
  const char* text;
};
std::vector<ComplaintCase> implementsCases();
std::vector<ComplaintCase> isTypeCases();
std::vector<ComplaintCase> equalCases();  // the twin runs the first five
std::vector<ComplaintCase> exactlyCases();
std::vector<ComplaintCase> notEqualCases();     // the twin runs the first five
std::vector<ComplaintCase> notContainsCases();  // container first; the twin runs the first four

// One operand of Empty and NotEmpty with the verdict of Empty; NotEmpty expects the opposite.
struct EmptyCase {
  dyn::Value object;
  bool empty;
  const char* message;
  bool inNotEmpty;  // NotEmpty leaves out the nil references
  bool inWrapper;   // the twins leave out the channels and the nil references too
};
std::vector<EmptyCase> emptyCases();

// A value without a length, and the message TestLen judges it with.
struct NoLengthCase {
  dyn::Value v;
  const char* lenMessage;
};
std::vector<NoLengthCase> falseCases();

// A value with a length: `l` is its length, or a wrong one when asked for.
struct LengthCase {
  dyn::Value v;
  int l;
};
// A chan int of capacity 5 into which 1, 2 and 3 have been sent.
dyn::Chan<int> chanOfOneTwoThree();
// `ch` is a chan int holding three elements; the table refers to it, not to a copy of it.
std::vector<LengthCase> lengthCases(const dyn::Chan<int>& ch, bool wrongLengths);

struct WithinDurationCase {
  dyn::Value expected;
  dyn::Value actual;
  dyn::Duration delta;
  bool want;
  const char* message;
};
// `b` is 10 seconds after `a`.
std::vector<WithinDurationCase> withinDurationCases(const dyn::Time& a, const dyn::Time& b);

struct ToleranceCase {
  dyn::Value expected;
  dyn::Value actual;
  double tolerance;
  bool want;
  std::string message;
};
// InDelta's single cases; the last two (NaN operands) are the package check's only.
std::vector<ToleranceCase> inDeltaCases();
// 2 and 1 of each of the eleven types that convert, with the tolerance 1: all must hold.
std::vector<ToleranceCase> inDeltaTypeCases();
// InEpsilon: seven rows that hold, then seven that fail; no messages.
std::vector<ToleranceCase> inEpsilonCases();

// Patterns and JSON ----------------------------------------------------------------------------

struct JSONEqCase {
  const char* expected;
  const char* actual;
  bool want;
};
// The JSONEq case of the checks whose names end in `suffix` ("EqualSONString", ...).
const JSONEqCase& jsonEqCase(std::string_view suffix);

}  // namespace assert
