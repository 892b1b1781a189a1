// What an adapter into another test framework needs from the assertion package: a way to tell the
// call-site walk where that framework's test cases end, and the report of a failure in the form a
// framework shows it, at the user's call site.
//
// These are compiled into the package itself (the walk asks the registered predicates), but they
// name no framework: each adapter (assert/adapters/gtest.h, catch2.h, doctest.h) registers what
// it knows of its framework, so a program that links no adapter pays for none of this beyond an
// empty list.
//
// The call-site trace of a report ends at the check function that called the assertion: a frame
// whose function's last name part is a check, benchmark or example name ("TestEqual"). A test
// framework's test cases are functions the framework's macros generate under names of their own;
// the adapter tells the walk about them with one predicate, registered once:
//
//   bool isMyFrameworkTestCase(const callstack::Frame& frame) {
//     return callstack::LastNamePart(frame.function).starts_with("MY_TEST_");
//   }
//   assert::RegisterCheckFunction(&isMyFrameworkTestCase);
//
// The walk records the first frame a predicate accepts and stops there, so the framework's runner
// frames further out are never read, let alone listed.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "callstack/callstack.h"
#include "dyn/format.h"
#include "dyn/value.h"

namespace assert {

// Whether `frame` runs the body of a test case of some framework. Called for every frame the walk
// passes on the way to the check function, on the thread that reports, so it must be cheap, safe
// from any thread, and must neither throw nor report.
using CheckFunction = bool (*)(const callstack::Frame& frame);

// Adds `isCheck` to the predicates the call-site walk asks. Registering the same predicate again
// does nothing, and takes no lock: an adapter's handle registers its predicate each time it is
// made. A predicate stays registered for the life of the process. Safe from any thread.
void RegisterCheckFunction(CheckFunction isCheck);

// Whether one of the registered predicates accepts `frame`.
bool IsCheckFunction(const callstack::Frame& frame);

// For a predicate: how a framework's macros name the functions that hold test case bodies.
struct GeneratedName {
  std::string_view stem;
  bool numbered;  // the macros append a counter (__COUNTER__ or __LINE__) to the stem
};
struct TestCaseNames {
  std::span<const GeneratedName> functions;  // functions that hold a test case's body
  std::span<const GeneratedName> fixtures;   // classes whose method `method` holds the body
  std::string_view method;
};
// Whether `frame` runs a function `names` describes: one whose last name part is one of
// `functions`, or the method `method` of a class whose own last name part is one of `fixtures`
// (a fixture's test case). Template arguments are no part of a name here.
bool RunsTestCase(const callstack::Frame& frame, const TestCaseNames& names);

// A handle whose framework counts passing assertions derives from PassCounter as well as from
// TestingT: every assertion that holds calls CountPass with the position of its call (the
// package's own position for the object form's methods, "" and 0 for the HTTP assertions). The
// first PassCounter made turns the counting on for the process; until then an assertion that
// holds asks nobody. CountPass is called on the thread that made the assertion, and must not
// throw or report a failure.
class PassCounter {
 public:
  virtual void CountPass(const char* file, unsigned line) = 0;

 protected:
  PassCounter();
  ~PassCounter() = default;
  PassCounter(const PassCounter&) = default;
  PassCounter& operator=(const PassCounter&) = default;
};

// One failure as a framework other than the harness shows it.
struct FrameworkReport {
  // The formatted report without a final line break (the framework ends the line itself). A
  // report of Fail's also loses what only a terminal behind the harness's position prefix needs:
  // the opening carriage return, blanks and carriage return, which overwrite that prefix, and the
  // carriage return that leads every later line. A framework writes its own position on a line of
  // its own, so its output and its XML files show the report's lines as they are (trace, failure
  // text, diff, message), each led by its tab. The text of an Errorf called directly is kept as
  // it was formatted.
  std::string text;
  // Where the failure happened, for the framework's "file:line". For a report of Fail's: the
  // innermost frame of the call-site trace with its full source path (the assertion's call in the
  // user's code), known even when the walk found no check function and so gave no trace. For an
  // Errorf called directly, and when no frame names a call site of the user's: `format.where`.
  // The text stays valid for the life of the process (frameworks keep the pointer for their
  // reports at the end of a run).
  const char* file = "";
  int line = 0;
};

// The report that `format` and `args`, handed to a handle's Errorf, stand for. A report of Fail's
// shows, under its call-site trace, the source statement of the call (harness/source_lines.h),
// read from the call site's file, unless ShowSourceLines(false) turned that off.
FrameworkReport ReportForFramework(const dyn::Format& format, const std::vector<dyn::Value>& args);

// Whether the reports handed to frameworks show the source statement of their call (on unless
// turned off); for the whole process, safe from any thread.
void ShowSourceLines(bool on);

namespace detail {
// Fail's side: while it calls Errorf, the innermost call site of its trace is known on its thread.
struct CallSite {
  std::string file;  // "" when no frame names a call site of the user's
  int line = 0;
};
class ReportingCallSite {
 public:
  explicit ReportingCallSite(const CallSite& site);
  ~ReportingCallSite();
  ReportingCallSite(const ReportingCallSite&) = delete;
  ReportingCallSite& operator=(const ReportingCallSite&) = delete;

 private:
  const CallSite* outer_;
};
}  // namespace detail

}  // namespace assert
