// Reading a JUnit report back with a real XML parser (expat), for tests that look inside one.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace harnesstest {

struct JUnitChild {
  std::string element;  // "failure", "error", "skipped"
  std::map<std::string, std::string> attributes;
  std::string text;
};

struct JUnitCase {
  std::map<std::string, std::string> attributes;
  std::vector<JUnitChild> children;
};

struct JUnitDoc {
  std::string error;  // the parser's complaint, "line L: <reason>"; empty when well-formed
  std::string root;   // the root element's name
  std::map<std::string, std::string> rootAttributes;
  std::map<std::string, std::string> suiteAttributes;  // of the one testsuite
  std::vector<JUnitCase> cases;
};

// Parses `xml` as a whole document: error is set when it is not well-formed XML.
JUnitDoc ParseJUnit(const std::string& xml);

}  // namespace harnesstest
