// For tests of concurrent use: runs body(index) on `threads` threads, released at the same moment
// so that their work overlaps as much as it can, and waits for all of them.
#pragma once

#include <latch>
#include <thread>
#include <vector>

namespace testsupport {

template <class F>
void RunTogether(int threads, const F& body) {
  std::latch start(threads);
  std::vector<std::jthread> running;
  for (int i = 0; i < threads; i++) {
    running.emplace_back([&start, &body, i] {
      start.arrive_and_wait();
      body(i);
    });
  }
}

}  // namespace testsupport
