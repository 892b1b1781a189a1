// Must not compile: a nlohmann::json document where dyn/nlohmann_json.h is not included.
#include <nlohmann/json.hpp>

#include "assert/assert.h"

bool check(assert::TestingT& t) {
  return assert::Equal(t, nlohmann::json::parse("[1]"), nlohmann::json::array({1}));
}
