// One failing Equal on two large int vectors that differ in a few places, for measuring the peak
// memory and time of the whole report (run it under `/usr/bin/time -v`):
//   huge_report [elements, default 10000000] [harness|plain] [file to write the report to]
// `harness` reports to a detached harness::T, `plain` to a handle that keeps the formatted text.
// Prints the elements, the report's size and the seconds the assertion took.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assert/assert.h"
#include "harness/t.h"

namespace {

class KeepingT final : public assert::TestingT {
 public:
  void Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) override {
    report = dyn::Sprintf(format.text, args);
  }
  std::string report;
};

template <class T>
double timeEqual(T& t, const std::vector<int>& a, const std::vector<int>& b) {
  const auto start = std::chrono::steady_clock::now();
  assert::Equal(t, a, b);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const size_t n = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10000000;
  const std::string_view mode = argc > 2 ? argv[2] : "harness";
  std::vector<int> a(n), b(n);
  for (size_t i = 0; i < n; i++) a[i] = b[i] = static_cast<int>(i * 7);
  for (size_t k = 1; k <= 5; k++) b[n / 6 * k] = -1;

  double seconds;
  std::string report;
  if (mode == "plain") {
    KeepingT t;
    seconds = timeEqual(t, a, b);
    report = std::move(t.report);
  } else {
    harness::T t;
    seconds = timeEqual(t, a, b);
    report = t.Output();
  }
  std::printf("%zu elements: report %zu bytes, %.2f s\n", n, report.size(), seconds);
  if (argc > 3) {
    std::FILE* out = std::fopen(argv[3], "wb");
    if (!out || std::fwrite(report.data(), 1, report.size(), out) != report.size()) return 1;
    std::fclose(out);
  }
}
