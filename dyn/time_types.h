// time.Time and time.Duration as dynamic types, and std::chrono values converting to them.
#pragma once

#include <chrono>

#include "dyn/register.h"
#include "dyn/time.h"

namespace dyn {

// Registers Duration and Time as dynamic types and maps std::chrono durations and system_clock
// time points onto them, converting each value before it is stored.
DYN_NAMED(Duration, "time", int64_t);
DYN_STRUCT(Time, "time", sec_, nsec_, offset_, zone_);

namespace detail {
// The count type and period are not kept: 1500ms and 1.5s both become Duration(1500000000).
template <class R, class P>
struct Mapping<std::chrono::duration<R, P>> {
  static constexpr bool kMapped = true;
  using Stored = Duration;
  static const Rep* rep() { return RepOf<Duration>(); }
  static Duration convert(std::chrono::duration<R, P> d) { return Duration(d); }
};
template <class D>
struct Mapping<std::chrono::time_point<std::chrono::system_clock, D>> {
  static constexpr bool kMapped = true;
  using Stored = Time;
  static const Rep* rep() { return RepOf<Time>(); }
  static Time convert(std::chrono::time_point<std::chrono::system_clock, D> t) {
    // D may differ from the clock's own duration; a finer D is truncated toward zero, so 1999ns on
    // a microsecond clock becomes 1µs.
    return Time::FromSystemClock(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(t));
  }
};
}  // namespace detail

}  // namespace dyn
