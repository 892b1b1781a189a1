// TestingT: the reporting handle every assertion reports its failure to.
#pragma once

#include <vector>

#include "dyn/format.h"
#include "dyn/value.h"

namespace assert {

// One operation: record one failure of the running check, formatted printf-style from `format`
// and `args`. The harness's per-check handle implements it; so can any test framework's adapter.
class TestingT {
 public:
  virtual void Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) = 0;

 protected:
  ~TestingT() = default;
};

}  // namespace assert
