// A small suite in the style of a ported one: checks of a bounded ring buffer that build their
// fixture, register its teardown with Cleanup, stop at the first broken precondition with
// require, and compare with the ordering assertions.
//
//   example_ring_buffer -test.v
//
// Built with EXAMPLE_INJECT_BUG (the target example_ring_buffer_buggy), Size() counts one element
// too many, and the run shows what the failures look like (docs/fixtures_and_require.md).
#include "ring_buffer.h"

#include "assert/assert.h"
#include "dyn/regexp.h"
#include "harness/harness.h"
#include "require/require.h"

namespace ring {

// The fixture: a buffer that lives until the check ends, however it ends.
RingBuffer& newBuffer(harness::T& t, size_t capacity) {
  RingBuffer* b = NewRingBuffer(capacity).release();
  require::NotNil(t, b, "a buffer of capacity %d", capacity);
  t.Cleanup([b] { delete b; });
  return *b;
}

void TestPushThenPopInOrder(harness::T& t) {
  RingBuffer& b = newBuffer(t, 3);
  b.Push(10);
  b.Push(20);
  // Nothing below means anything when the size is already wrong.
  require::Equal(t, size_t{2}, b.Size());
  assert::Equal(t, 10, b.Pop());
  assert::Equal(t, 20, b.Pop());
}

void TestFullBufferDropsTheOldest(harness::T& t) {
  RingBuffer& b = newBuffer(t, 2);
  for (int v : {1, 2, 3}) b.Push(v);
  assert::LessOrEqual(t, b.Size(), b.Capacity(), "never holds more than its capacity");
  int first = b.Pop();
  int second = b.Pop();
  assert::Less(t, first, second, "pops the older element first");
  assert::Greater(t, first, 1, "the oldest, 1, was dropped");
}

void TestEmptyBufferPopsZero(harness::T& t) {
  RingBuffer& b = newBuffer(t, 1);
  assert::Zero(t, b.Pop());
  assert::Positive(t, b.Capacity());
}

void TestNoCapacityNoBuffer(harness::T& t) { require::Nil(t, NewRingBuffer(0).get()); }

// Runs last: every fixture above was torn down by its cleanup, also after a stop.
void TestEveryFixtureTornDown(harness::T& t) { assert::Equal(t, 0, RingBuffer::Live()); }

}  // namespace ring

int main(int argc, char** argv) {
  harness::SetArgs(argc, argv);
  auto match = [](std::string_view pattern, std::string_view name) {
    auto [re, err] = dyn::Regexp::Compile(pattern);
    return std::pair<bool, dyn::Error>(!err && re.MatchString(name), err);
  };
  return harness::MainStart(
             match,
             {
                 {"TestPushThenPopInOrder", ring::TestPushThenPopInOrder},
                 {"TestFullBufferDropsTheOldest", ring::TestFullBufferDropsTheOldest},
                 {"TestEmptyBufferPopsZero", ring::TestEmptyBufferPopsZero},
                 {"TestNoCapacityNoBuffer", ring::TestNoCapacityNoBuffer},
                 {"TestEveryFixtureTornDown", ring::TestEveryFixtureTornDown},
             },
             {}, {})
      .Run();
}
