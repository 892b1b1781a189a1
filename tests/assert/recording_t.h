// A reporting handle for the package's unit tests: keeps every report as formatted text, with the
// position of the Errorf call.
#pragma once

#include <source_location>
#include <string>
#include <vector>

#include "assert/testing_t.h"
#include "dyn/format.h"

namespace asserttest {

class RecordingT final : public assert::TestingT {
 public:
  void Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) override {
    reports.push_back(dyn::Sprintf(format.text, args));
    where.push_back(format.where);
  }
  std::vector<std::string> reports;
  std::vector<std::source_location> where;
};

}  // namespace asserttest
