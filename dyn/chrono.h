// std::chrono values as the platform's time types: every std::chrono::duration converts to
// dyn::Duration (time.Duration), and a std::chrono::system_clock::time_point to dyn::Time
// (time.Time), implicitly, also as dynamic values (an assertion's operand, a Sprintf argument).
//
//   assert::WithinDuration(t, start, std::chrono::system_clock::now(), std::chrono::seconds(1));
//
// Include this header where std::chrono values meet the platform; time.h, which the assertions
// need, leaves <chrono> out. Without this header a std::chrono operand is a compile error that
// names its C++ type, never another dynamic type.
#pragma once

#include <chrono>
#include <cstdint>
#include <limits>
#include <ratio>
#include <type_traits>

#include "dyn/time.h"
#include "dyn/value.h"

namespace dyn {

namespace detail {
// Rounded toward zero to whole nanoseconds, clamped to the range of Duration; NaN gives 0. Found
// by Duration's converting constructor through its RowKey, as the table's rows are (mapping.h).
template <class Rep, class Period>
constexpr int64_t dynNanoseconds(RowKey<std::chrono::duration<Rep, Period>>,
                                 std::chrono::duration<Rep, Period> d) {
  static_assert(std::is_arithmetic_v<Rep>, "Duration needs an arithmetic count");
  using toNano = std::ratio_divide<Period, std::nano>;
  constexpr int64_t lo = std::numeric_limits<int64_t>::min();
  constexpr int64_t hi = std::numeric_limits<int64_t>::max();
  if constexpr (std::is_floating_point_v<Rep>) {
    long double x = static_cast<long double>(d.count()) * toNano::num / toNano::den;
    if (x != x) return 0;
    if (x >= 0x1p63L) return hi;
    if (x <= -0x1p63L) return lo;
    return static_cast<int64_t>(x);
  } else {
    __extension__ typedef __int128 Wide;  // GCC's and clang's, which -Wpedantic names
    Wide x = 0;
    if (__builtin_mul_overflow(static_cast<Wide>(d.count()), toNano::num, &x)) {
      return d.count() < 0 ? lo : hi;
    }
    x /= toNano::den;
    return x < lo ? lo : x > hi ? hi : static_cast<int64_t>(x);
  }
}
}  // namespace detail

constexpr std::chrono::nanoseconds ToChrono(Duration d) {
  return std::chrono::nanoseconds(d.Nanoseconds());
}

// The instant of a system-clock time point, in the local zone.
inline Time FromSystemClock(std::chrono::system_clock::time_point tp) {
  return Time::FromUnix(0, Duration(tp.time_since_epoch()).Nanoseconds());
}

namespace detail {
// The rows of the mapping table (mapping.h says how they are found).
template <class R, class P>
struct ChronoDurationMapping {
  static constexpr bool kMapped = true;
  using Stored = Duration;
  static const Rep* rep() { return RepOf<Duration>(); }
  static Duration convert(std::chrono::duration<R, P> d) { return Duration(d); }
};
template <class D>
struct SystemTimeMapping {
  static constexpr bool kMapped = true;
  using Stored = Time;
  static const Rep* rep() { return RepOf<Time>(); }
  static Time convert(std::chrono::time_point<std::chrono::system_clock, D> t) {
    return FromSystemClock(std::chrono::time_point_cast<std::chrono::system_clock::duration>(t));
  }
};
template <class R, class P>
ChronoDurationMapping<R, P> dynRow(RowKey<std::chrono::duration<R, P>>);
template <class D>
SystemTimeMapping<D> dynRow(RowKey<std::chrono::time_point<std::chrono::system_clock, D>>);
}  // namespace detail

}  // namespace dyn
