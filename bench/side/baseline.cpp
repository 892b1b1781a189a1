// The raw baseline of the side-by-side cases: the operands' own == and std::find, and for two JSON
// texts nlohmann-json parsing both into its own documents and comparing them; no assertion library
// at all.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/side/side.h"

namespace {

struct Baseline {
  static constexpr bool kReportsFailures = false;
  template <class A, class B>
  [[gnu::always_inline]] static void Equal(const A& a, const B& b) {
    benchmark::DoNotOptimize(a == b);
  }
  [[gnu::always_inline]] static void Contains(const std::vector<int>& v, int x) {
    benchmark::DoNotOptimize(std::find(v.begin(), v.end(), x) != v.end());
  }
  [[gnu::always_inline]] static void JSONEq(const std::string& a, const std::string& b) {
    benchmark::DoNotOptimize(nlohmann::json::parse(a) == nlohmann::json::parse(b));
  }
};

}  // namespace

int main(int argc, char** argv) {
  return side::Main(argc, argv, side::Register<Baseline>(), side::RunDirectly);
}
