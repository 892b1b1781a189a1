// The assertions over random nested values: equality, containment, emptiness and length, and the
// failure reports they write (dump and diff included), through the harness's handle.
#include <cstdint>
#include <cstdlib>

#include "assert/assert.h"
#include "dyn/dump.h"
#include "harness/t.h"
#include "value_builder.h"

namespace {

// Named as a check, so that the call-site walk of each failure stops here, as in a real check.
[[gnu::noinline]] void TestAssertions(FuzzedDataProvider& in) {
  fuzzvalues::Builder build(in);
  const dyn::Value x = build.Build(), y = build.Build();
  const int length = in.ConsumeIntegral<int>();
  harness::T t;  // detached: keeps the reports, prints nothing

  bool equal = assert::ObjectsAreEqual(x, y);
  if (assert::Equal(t, x, y) != equal) std::abort();
  if (assert::NotEqual(t, x, y) == equal) std::abort();
  (void)assert::ObjectsAreEqualValues(x, y);
  (void)assert::EqualValues(t, x, y);
  (void)assert::Exactly(t, x, y);
  (void)assert::Contains(t, x, y);
  (void)assert::NotContains(t, x, y);
  if (assert::Empty(t, x) == assert::NotEmpty(t, x)) std::abort();
  (void)assert::Len(t, x, length);
  if (assert::Nil(t, x) == assert::NotNil(t, x)) std::abort();
  if (assert::Zero(t, x) == assert::NotZero(t, x)) std::abort();
  (void)assert::Greater(t, x, y);
  (void)assert::InDelta(t, x, y, 0.5);
  (void)assert::InEpsilonSlice(t, x, y, 0.1);
  (void)assert::IsType(t, x, y);
  (void)assert::Error(t, x);
  (void)assert::NoError(t, x);
  (void)assert::Regexp(t, x, y);
  (void)dyn::dumpValue(x);
  (void)t.Output();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  TestAssertions(in);
  return 0;
}
