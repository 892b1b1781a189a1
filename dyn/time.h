// Time instants and durations, with the printed forms the failure reports show:
// Duration::String gives "1.5s", "1m30s", "1h0m0s", "100ms", "1.5µs"; Time::String gives
// "2006-01-02 15:04:05.999999999 -0700 MST". Calendar arithmetic is our own (proleptic Gregorian),
// so instants far outside the range of time_t, the zero instant of year 1 among them, work alike.
//
// As dynamic values they are time.Duration (a named int64) and time.Time. std::chrono durations
// and system-clock instants convert to them through dyn/chrono.h, which keeps <chrono> out of
// the files that do not use it.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "dyn/value.h"

namespace dyn {
namespace detail {
struct StructDesc;
// Throws std::domain_error("integer divide by zero") (time.cpp, so that this header needs no
// <stdexcept>).
[[noreturn]] void DivisionByZero();
}  // namespace detail

// A signed span of nanoseconds (about ±292 years). The arithmetic operators wrap around on
// overflow like two's-complement integers; division by zero throws std::domain_error.
class Duration {
 public:
  constexpr Duration() = default;
  constexpr explicit Duration(int64_t nanoseconds) : ns_(nanoseconds) {}
  // Any std::chrono::duration converts implicitly, rounded toward zero to whole nanoseconds and
  // clamped to the range of Duration (a NaN count gives 0). Include dyn/chrono.h for it.
  template <class D>
  requires requires(D d) { dynNanoseconds(detail::RowKey<D>{}, d); }
  constexpr Duration(D d)  // NOLINT
      : ns_(dynNanoseconds(detail::RowKey<D>{}, d)) {}

  constexpr int64_t Nanoseconds() const { return ns_; }
  constexpr int64_t Microseconds() const { return ns_ / 1000; }
  constexpr int64_t Milliseconds() const { return ns_ / 1000000; }
  double Seconds() const;
  double Minutes() const;
  double Hours() const;

  // "0" for zero; below one second a decimal number of ns, µs or ms; otherwise hours, minutes
  // and seconds ("1h0m0s", "1m30s", "1.5s"), leading zero units left out; "-" when negative.
  std::string String() const;

  friend constexpr bool operator==(Duration, Duration) = default;
  friend constexpr auto operator<=>(Duration, Duration) = default;

  friend constexpr Duration operator+(Duration a, Duration b) { return wrap(bits(a) + bits(b)); }
  friend constexpr Duration operator-(Duration a, Duration b) { return wrap(bits(a) - bits(b)); }
  friend constexpr Duration operator-(Duration a) { return wrap(0 - bits(a)); }
  friend constexpr Duration operator*(Duration a, int64_t k) {
    return wrap(bits(a) * static_cast<uint64_t>(k));
  }
  friend constexpr Duration operator*(int64_t k, Duration a) { return a * k; }
  friend constexpr Duration operator/(Duration a, int64_t k) { return Duration(divide(a.ns_, k)); }
  friend constexpr int64_t operator/(Duration a, Duration b) { return divide(a.ns_, b.ns_); }
  friend constexpr Duration operator%(Duration a, Duration b) {
    if (b.ns_ == 0) detail::DivisionByZero();
    return Duration(b.ns_ == -1 ? 0 : a.ns_ % b.ns_);
  }
  constexpr Duration& operator+=(Duration b) { return *this = *this + b; }
  constexpr Duration& operator-=(Duration b) { return *this = *this - b; }

 private:
  static constexpr uint64_t bits(Duration d) { return static_cast<uint64_t>(d.ns_); }
  static constexpr Duration wrap(uint64_t v) { return Duration(static_cast<int64_t>(v)); }
  static constexpr int64_t divide(int64_t a, int64_t k) {
    if (k == 0) detail::DivisionByZero();
    return k == -1 ? static_cast<int64_t>(0 - static_cast<uint64_t>(a)) : a / k;
  }

  int64_t ns_ = 0;
};

inline constexpr Duration Nanosecond{1};
inline constexpr Duration Microsecond{1000};
inline constexpr Duration Millisecond{1000000};
inline constexpr Duration Second{1000000000};
inline constexpr Duration Minute{60 * Second.Nanoseconds()};
inline constexpr Duration Hour{60 * Minute.Nanoseconds()};
inline constexpr Duration MinDuration{INT64_MIN};
inline constexpr Duration MaxDuration{INT64_MAX};

std::ostream& operator<<(std::ostream& os, Duration d);

// An instant with nanosecond precision, together with the zone it is shown in.
//
// Layout (stable; the dynamic type registration relies on it):
//   int64_t sec_;     seconds since 0001-01-01 00:00:00 UTC (proleptic Gregorian), any int64
//   int32_t nsec_;    nanoseconds within that second, 0..999,999,999
//   int32_t offset_;  zone offset in seconds east of UTC
//   std::string zone_; zone abbreviation ("UTC", "CET", "MST", ...)
// The zero Time (default-constructed) is 0001-01-01 00:00:00 UTC, zone "UTC" offset 0, with both
// counts 0. The zone never takes part in the instant: Equal, Before, After and Sub compare instants
// only, while == compares all four fields, so one instant in two zones is Equal but not ==.
// Arithmetic that would leave the int64 range of seconds is clamped to it.
class Time {
 public:
  Time() = default;

  // The instant sec seconds plus nsec nanoseconds after 1970-01-01 00:00:00 UTC (nsec may lie
  // outside 0..999,999,999), in the local zone.
  static Time FromUnix(int64_t sec, int64_t nsec);
  // The instant that reads as the given wall-clock time in the zone (offset seconds east of UTC,
  // abbreviation). Fields out of their usual ranges are carried over: month 13 is January of the
  // next year, hour -1 is 23:00 of the day before.
  static Time FromDate(int year, int month, int day, int hour, int minute, int second,
                       int64_t nanosecond, int32_t offset, std::string_view abbreviation);

  // The same instant shown in another zone.
  Time In(int32_t offset, std::string_view abbreviation) const;
  Time UTC() const;
  Time Local() const;

  constexpr int64_t Seconds() const { return sec_; }
  constexpr int32_t Nanos() const { return nsec_; }
  constexpr int32_t Offset() const { return offset_; }
  const std::string& Zone() const { return zone_; }

  // True exactly for the instant 0001-01-01 00:00:00 UTC, whatever zone it is shown in.
  constexpr bool IsZero() const { return sec_ == 0 && nsec_ == 0; }

  Time Add(Duration d) const;
  // The span from u to this instant, clamped to [MinDuration, MaxDuration].
  Duration Sub(const Time& u) const;
  bool Before(const Time& u) const;
  bool After(const Time& u) const;
  bool Equal(const Time& u) const;

  // Seconds and nanoseconds since 1970-01-01 00:00:00 UTC, clamped to the int64 range.
  int64_t Unix() const;
  int64_t UnixNano() const;

  // "2006-01-02 15:04:05.999999999 -0700 MST": the fraction only when not zero and without
  // trailing zeros; a year outside 0..9999 prints with more digits or a "-". An empty
  // abbreviation prints as the offset again ("+0530").
  std::string String() const;

  friend bool operator==(const Time&, const Time&) = default;

 private:
  friend const detail::StructDesc& dynDescribe(Time*);  // its fields as time.Time (time_types.cpp)
  int64_t sec_ = 0;
  int32_t nsec_ = 0;
  int32_t offset_ = 0;
  std::string zone_ = "UTC";
};

std::ostream& operator<<(std::ostream& os, const Time& t);

// The current instant from the system clock, in the local zone.
Time Now();

namespace detail {
// time.Duration and time.Time, registered in compiled code (time_types.cpp).
const Rep* DurationRep();
const Rep* TimeRep();
template <>
struct Mapping<Duration> {
  static constexpr bool kMapped = true;
  using Stored = Duration;
  static const Rep* rep() { return DurationRep(); }
};
template <>
struct Mapping<Time> {
  static constexpr bool kMapped = true;
  using Stored = Time;
  static const Rep* rep() { return TimeRep(); }
};
}  // namespace detail

}  // namespace dyn
