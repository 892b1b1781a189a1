// Our assertions inside Catch2 test cases: `example_catch2_thermometer`. Each failure is a failed
// check of the test case, at the assertion's line, carrying the whole report.
#define CATCH_CONFIG_MAIN
#include <catch2/catch.hpp>
#include <stdexcept>
#include <vector>

#include "assert/adapters/catch2.h"
#include "assert/assert.h"

namespace {

// Degrees Celsius in degrees Fahrenheit; below absolute zero is an error.
double Fahrenheit(double celsius) {
  if (celsius < -273.15) throw std::domain_error("below absolute zero");
  return celsius * 9 / 5 + 32;
}

TEST_CASE("Celsius converts to Fahrenheit") {
  assert::catch2::T t;
  assert::InDelta(t, 212.0, Fahrenheit(100), 1e-9);
  assert::InDelta(t, 98.6, Fahrenheit(37), 0.01, "body temperature");
  std::vector<double> readings{Fahrenheit(-40), Fahrenheit(0)};
  assert::InDeltaSlice(t, std::vector<double>{-40, 32}, readings, 1e-9);

  SECTION("below absolute zero") {
    assert::Panics(t, [] { Fahrenheit(-300); });
  }
}

}  // namespace
