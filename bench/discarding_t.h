// A reporting handle that drops every report, for measuring assertions on their own.
#pragma once

#include <vector>

#include "assert/testing_t.h"

namespace bench {

class DiscardingT final : public assert::TestingT {
 public:
  void Errorf(const dyn::Format&, const std::vector<dyn::Value>&) override {}
};

}  // namespace bench
