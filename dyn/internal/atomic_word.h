// Atomic operations on plain words: the reference counts of values and containers, and the cache of
// a rep's type, which these headers keep inline.
//
// They are the compiler's own atomic builtins (GCC and Clang), the operations std::atomic is made
// of, with the same memory orders. <atomic> itself is left out on purpose: these headers are in
// every file that forms a dynamic value, an assertion's among them, and <atomic> alone would add
// its own compile time and memory to each such file.
#pragma once

#include <cstdint>

namespace dyn::detail {

template <class T>
T LoadAcquire(const T& word) {
  return __atomic_load_n(&word, __ATOMIC_ACQUIRE);
}
template <class T>
void StoreRelease(T& word, T value) {
  __atomic_store_n(&word, value, __ATOMIC_RELEASE);
}

// A reference count: taking a reference needs no ordering; dropping one orders every use of the
// object before its destruction by whoever drops the last. CountDown is true for the last one.
inline void CountUp(int64_t& count) { __atomic_fetch_add(&count, 1, __ATOMIC_RELAXED); }
inline bool CountDown(int64_t& count) {
  return __atomic_sub_fetch(&count, 1, __ATOMIC_ACQ_REL) == 0;
}

}  // namespace dyn::detail
