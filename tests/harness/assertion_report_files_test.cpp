// The report files of checks whose assertions fail, read back with real parsers (expat for the
// JUnit report, nlohmann's for the JSON events): each assertion's report starts at its first label,
// with no carriage return and no position inside the package, the JUnit failure's message is the
// failure's first line and its type the assertion; standard output keeps the terminal's layout.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "assert/assert.h"
#include "child_run.h"
#include "dyn/error.h"
#include "harness/main.h"
#include "junit_read.h"
#include "require/require.h"

namespace {

using harnesstest::ChildRun;
using harnesstest::JUnitDoc;
using harnesstest::TempDir;

std::string trace(int line) {
  return "Error Trace:\tassertion_report_files_test.cpp:" + std::to_string(line) + "\n";
}

constexpr int kEqualLine = __LINE__ + 2;
void TestEqual(harness::T& t) {
  assert::Equal(t, 1, 2, "restocked %d", 3);
  assert::True(t, false);
}
const std::string kEqualText = trace(kEqualLine) +
                               "Error:\t\tNot equal: 1 (expected)\n"
                               "\t\t        != 2 (actual)\n"
                               "Messages:\trestocked 3\n" +
                               trace(kEqualLine + 1) + "Error:\t\tShould be true\n";

void TestObjectForm(harness::T& t) {
  assert::Assertions a = assert::NewAssertions(t);
  a.Contains(std::vector<int>{1}, 2);
}

constexpr int kRequireLine = __LINE__ + 2;
void TestRequire(harness::T& t) {
  require::NoError(t, dyn::NewError("boom"));
  t.Error("never reached");
}

constexpr int kPlainLine = __LINE__ + 2;
void TestPlainFirst(harness::T& t) {
  t.Error("plain first");
  assert::Zero(t, 1);
}

// The failure element of every failing check, by name, and the raw file.
struct Failures {
  std::string file;
  std::map<std::string, harnesstest::JUnitChild> byCheck;
};

Failures readJUnit(const std::string& path) {
  Failures f{harnesstest::ReadFile(path), {}};
  JUnitDoc doc = harnesstest::ParseJUnit(f.file);
  EXPECT_EQ(doc.error, "") << f.file;
  for (const harnesstest::JUnitCase& c : doc.cases)
    if (!c.children.empty()) f.byCheck[c.attributes.at("name")] = c.children.back();
  return f;
}

// The outputs of each check's output events joined, without the run and result lines (indented
// for a subtest), which are no report; every line parsed as JSON.
std::map<std::string, std::string> reportEvents(const std::string& events) {
  std::map<std::string, std::string> out;
  std::istringstream lines(events);
  for (std::string line; std::getline(lines, line);) {
    nlohmann::json e = nlohmann::json::parse(line);  // throws on anything but JSON
    if (!e.contains("Output") || !e.contains("Test")) continue;
    std::string text = e.at("Output");
    std::string_view head = text;
    head.remove_prefix(std::min(head.find_first_not_of(' '), head.size()));  // a subtest's
    if (!head.starts_with("=== RUN") && !head.starts_with("--- ")) out[e.at("Test")] += text;
  }
  return out;
}

void expectNoTerminalLayout(const std::string& text) {
  EXPECT_EQ(text.find('\r'), std::string::npos) << text;
  EXPECT_EQ(text.find("&#13;"), std::string::npos) << text;
  EXPECT_EQ(text.find("assertions.cpp"), std::string::npos) << text;
}

TEST(AssertionReportFiles, StartAtTheFirstLabelAndNameTheAssertion) {
  const std::vector<harness::Check> table = {{"TestEqual", TestEqual},
                                             {"TestObjectForm", TestObjectForm},
                                             {"TestRequire", TestRequire},
                                             {"TestPlainFirst", TestPlainFirst}};
  TempDir dir;
  ChildRun plain = harnesstest::RunInChild({"prog"}, table);
  ChildRun junit = harnesstest::RunInChild({"prog", "-test.junit", dir.Path("r.xml")}, table);
  ChildRun json = harnesstest::RunInChild({"prog", "-test.json"}, table);
  // Standard output keeps the layout a terminal needs.
  EXPECT_EQ(harnesstest::WithoutTimes(junit.out), harnesstest::WithoutTimes(plain.out));
  EXPECT_NE(plain.out.find("assertions.cpp:"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("\r\tError Trace:"), std::string::npos) << plain.out;

  Failures f = readJUnit(dir.Path("r.xml"));
  expectNoTerminalLayout(f.file);
  expectNoTerminalLayout(json.out);
  struct Want {
    const char* check;
    std::string message, type;
    std::string text;  // "" where only its start is pinned
  };
  const Want wants[] = {
      {"TestEqual", "Not equal: 1 (expected)", "Equal", kEqualText},
      {"TestObjectForm", "", "Contains", ""},
      {"TestRequire", "Received unexpected error \"boom\"", "NoError", ""},
      {"TestPlainFirst",
       "assertion_report_files_test.cpp:" + std::to_string(kPlainLine) + ": plain first", "failure",
       ""},
  };
  std::map<std::string, std::string> events = reportEvents(json.out);
  for (const Want& w : wants) {
    SCOPED_TRACE(w.check);
    ASSERT_EQ(f.byCheck.count(w.check), 1u);
    const harnesstest::JUnitChild& failure = f.byCheck[w.check];
    EXPECT_EQ(failure.element, "failure");
    EXPECT_EQ(failure.attributes.at("type"), w.type);
    if (!w.message.empty()) {
      EXPECT_EQ(failure.attributes.at("message"), w.message);
    }
    if (!w.text.empty()) {
      EXPECT_EQ(failure.text, w.text);
    }
    if (w.type != "failure") {
      EXPECT_TRUE(failure.text.starts_with("Error Trace:")) << failure.text;
      // The message is the line after "Error:", whatever the assertion.
      size_t error = failure.text.find("\nError:\t\t");
      ASSERT_NE(error, std::string::npos) << failure.text;
      std::string line = failure.text.substr(error + 9);
      EXPECT_EQ(failure.attributes.at("message"), line.substr(0, line.find('\n')));
    }
    // The JSON events carry the same text.
    EXPECT_EQ(events[w.check], failure.text);
  }
  EXPECT_EQ(f.byCheck["TestRequire"].text.find("never reached"), std::string::npos);
  EXPECT_NE(f.byCheck["TestRequire"].text.find(std::to_string(kRequireLine)), std::string::npos);
}

// A subtest's failing assertion, its report showing its source line: the subtest's own test case
// holds it in file form, the Code: line as the other labels.
constexpr int kSubtestLine = __LINE__ + 1;
void hexRow(harness::T& sub) { assert::Equal(sub, 32, 31, "parsing %s", "0x1f"); }
constexpr int kRunLine = __LINE__ + 1;
void TestParent(harness::T& t) { t.Run("hex", hexRow); }

TEST(AssertionReportFiles, ASubtestsReportsAreInFileFormWithTheirSourceLine) {
  const std::vector<harness::Check> table = {{"TestParent", TestParent}};
  TempDir dir;
  ChildRun junit = harnesstest::RunInChild(
      {"prog", "-test.sourcelines", "-test.junit", dir.Path("r.xml")}, table);
  ChildRun json = harnesstest::RunInChild({"prog", "-test.sourcelines", "-test.json"}, table);
  EXPECT_NE(junit.out.find("\r\tError Trace:"), std::string::npos) << junit.out;
  const std::string report =
      trace(kSubtestLine) + "\t\tassertion_report_files_test.cpp:" + std::to_string(kRunLine) +
      "\n" +
      "Code:\t\tvoid hexRow(harness::T& sub) { assert::Equal(sub, 32, 31, \"parsing %s\", "
      "\"0x1f\"); }\n"
      "Error:\t\tNot equal: 32 (expected)\n"
      "\t\t        != 31 (actual)\n"
      "Messages:\tparsing 0x1f\n";
  Failures f = readJUnit(dir.Path("r.xml"));
  expectNoTerminalLayout(f.file);
  expectNoTerminalLayout(json.out);
  harnesstest::JUnitChild failure = f.byCheck["TestParent/hex"];
  EXPECT_EQ(failure.element, "failure");
  EXPECT_EQ(failure.attributes["type"], "Equal");
  EXPECT_EQ(failure.attributes["message"], "Not equal: 32 (expected)");
  EXPECT_EQ(failure.text, report);
  // The JSON events indent a subtest's lines by four blanks, as the text lines nest them.
  std::string indented;
  for (size_t from = 0, to; from < report.size(); from = to + 1) {
    to = report.find('\n', from);
    indented += "    " + report.substr(from, to + 1 - from);
  }
  EXPECT_EQ(reportEvents(json.out)["TestParent/hex"], indented);
}

constexpr int kCrashLine = __LINE__ + 2;
void TestCrashes(harness::T& t) {
  assert::Equal(t, 1, 2);
  std::abort();
}

TEST(AssertionReportFiles, ASignalsReportsAreInFileFormToo) {
  TempDir dir;
  ChildRun r = harnesstest::RunBodyInChild(
      {"prog", "-test.json", "-test.junit", dir.Path("r.xml")}, {}, [](int, char**) {
        const rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        signal(SIGABRT, SIG_DFL);  // as a process starts; a sanitizer may have its own
        return harness::MainStart(harness::MatchRegexp, {{"TestCrashes", TestCrashes}}, {}, {})
            .Run();
      });
  EXPECT_EQ(r.status, 128 + SIGABRT);
  const std::string report = trace(kCrashLine) +
                             "Error:\t\tNot equal: 1 (expected)\n"
                             "\t\t        != 2 (actual)\n";
  Failures f = readJUnit(dir.Path("r.xml"));
  expectNoTerminalLayout(f.file);
  expectNoTerminalLayout(r.out);
  EXPECT_EQ(f.byCheck["TestCrashes"].element, "error");
  EXPECT_EQ(f.byCheck["TestCrashes"].text, report + r.err);
  EXPECT_EQ(reportEvents(r.out)["TestCrashes"], report + r.err);
}

// The check leaves a thread that fails two assertions once the next check lets it: one late
// report after the other, joined.
std::promise<void> go, reported;
constexpr int kLateLine = __LINE__ + 4;
void TestLeaves(harness::T& t) {
  std::thread([&t] {
    go.get_future().wait();
    assert::Equal(t, 1, 2);
    assert::True(t, false);
    reported.set_value();
  }).detach();
}
void TestNext(harness::T&) {
  go.set_value();
  reported.get_future().wait();
}

TEST(AssertionReportFiles, LateReportsAreInFileFormToo) {
  const std::vector<harness::Check> table = {{"TestLeaves", TestLeaves}, {"TestNext", TestNext}};
  TempDir dir;
  ChildRun junit = harnesstest::RunInChild({"prog", "-test.junit", dir.Path("r.xml")}, table);
  ChildRun json = harnesstest::RunInChild({"prog", "-test.json"}, table);
  EXPECT_NE(junit.out.find("\r\tError Trace:"), std::string::npos) << junit.out;
  const std::string reports = trace(kLateLine) +
                              "Error:\t\tNot equal: 1 (expected)\n"
                              "\t\t        != 2 (actual)\n" +
                              trace(kLateLine + 1) + "Error:\t\tShould be true\n";
  Failures f = readJUnit(dir.Path("r.xml"));
  expectNoTerminalLayout(f.file);
  expectNoTerminalLayout(json.out);
  EXPECT_EQ(f.byCheck["TestLeaves"].attributes["type"], "late");
  EXPECT_EQ(f.byCheck["TestLeaves"].text, reports);
  EXPECT_EQ(reportEvents(json.out)["TestLeaves"], reports);
}

}  // namespace
