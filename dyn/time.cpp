/*
 * Implements spans of nanoseconds and instants with a zone: arithmetic, calendar conversion and
 * text. An instant is held as seconds since 0001-01-01 UTC plus a nanosecond part from 0 to
 * 999999999, and the functions that build or shift one restore that range by floor division. The
 * offset and zone name travel with the instant but matter only for its text; comparison and
 * subtraction ignore them. Sums are made in 128 bits and then clamped, so results beyond the range
 * stop at its ends instead of wrapping.
 */
#include "dyn/time.h"

#include <chrono>
#include <ctime>
#include <ostream>
#include <stdexcept>

#include "dyn/chrono.h"

namespace dyn {
namespace {

constexpr int64_t nanosPerSecond = 1000000000;
constexpr int64_t secondsPerDay = 86400;
// Seconds from 0001-01-01 to 1970-01-01: 719,162 days.
constexpr int64_t unixToInternal = 719162 * secondsPerDay;

// Rounds towards negative infinity where C++ division truncates: -7 / 2 gives -3 with remainder
// -1, the signs differ, and the result is -4. With floorMod it splits a negative count into a
// lower quotient and a remainder that is never negative for positive b.
constexpr int64_t floorDiv(int64_t a, int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}
constexpr int64_t floorMod(int64_t a, int64_t b) {
  int64_t r = a % b;
  return r != 0 && (r < 0) != (b < 0) ? r + b : r;
}

int64_t clampToInt64(__int128 v) {
  constexpr int64_t lo = std::numeric_limits<int64_t>::min();
  constexpr int64_t hi = std::numeric_limits<int64_t>::max();
  return v < lo ? lo : v > hi ? hi : static_cast<int64_t>(v);
}

struct ZoneInfo {
  int32_t offset;
  std::string abbreviation;
};

// The local zone in force at the instant: what the C library reports, or UTC when it cannot tell
// (an instant beyond its range).
ZoneInfo localZone(int64_t unixSeconds) {
  // The offset depends on the instant asked about, so a summer and a winter time in one place can
  // get different ones.
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return {0, "UTC"};
  return {static_cast<int32_t>(tm.tm_gmtoff), tm.tm_zone != nullptr ? tm.tm_zone : ""};
}

// Days are counted from 0001-01-01. The conversions work in 400-year eras starting on March 1,
// so that the leap day is the last day of an era year; 0000-03-01 is 306 days before day 0.
constexpr int64_t marchEpochShift = 306;
constexpr int64_t daysPerEra = 146097;

struct CivilDate {
  int64_t year;
  int month, day;
};

// Day 0 gives z = 306, era 0, day of era 306, year of era 0 and month index 10 (March is 0), which
// is January 1; the year then goes up by one, giving 0001-01-01.
CivilDate civilFromDays(int64_t days) {
  int64_t z = days + marchEpochShift;
  int64_t era = floorDiv(z, daysPerEra);
  int64_t doe = z - era * daysPerEra;
  // Taking out the leap days first makes every year 365 days long for the division; the last term
  // keeps day 146096, the era's final leap day, in year 399.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (month <= 2), month, day};
}

// The inverse of civilFromDays. The month must be 1 to 12, but the day is simply added, so day 0
// or 32 runs into the neighbouring month. For 1970-01-01 the March year is 1969: era 4, year of
// era 369, day of era 135080, and 584388 + 135080 - 306 = 719162.
int64_t daysFromCivil(int64_t year, int month, int64_t day) {
  year -= month <= 2;
  int64_t era = floorDiv(year, 400);
  int64_t yoe = year - era * 400;
  int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * daysPerEra + doe - marchEpochShift;
}

void appendPadded(std::string& out, int64_t v, int width) {
  std::string digits = std::to_string(v);
  if (digits.size() < static_cast<size_t>(width)) out.append(width - digits.size(), '0');
  out += digits;
}

// "." and the digits of frac (a fraction of `scale`), trailing zeros dropped; nothing for 0.
void appendFraction(std::string& out, uint64_t frac, uint64_t scale) {
  if (frac == 0) return;
  out.push_back('.');
  // Needs frac < scale and scale a power of ten. Leading zeros are kept: 50 of 1000 writes 0, then
  // 5, giving ".05".
  for (scale /= 10; frac != 0; scale /= 10) {
    out.push_back(static_cast<char>('0' + frac / scale));
    frac %= scale;
  }
}

void appendOffset(std::string& out, int32_t offset) {
  // Seconds of the offset are dropped: -16200 is -270 minutes and prints as -0430.
  int64_t minutes = offset / 60;
  out.push_back(minutes < 0 ? '-' : '+');
  if (minutes < 0) minutes = -minutes;
  appendPadded(out, minutes / 60, 2);
  appendPadded(out, minutes % 60, 2);
}

struct Unit {
  uint64_t scale;
  const char* name;
};
// Must stay in ascending order: Duration::String keeps the last unit that fits.
constexpr Unit subSecondUnits[] = {{1, "ns"}, {1000, "\u00b5s"}, {1000000, "ms"}};

}  // namespace

double Duration::Seconds() const {
  // Whole seconds and remainder are converted separately so that a long span keeps more of its
  // fraction. Both parts carry the sign of the span: -1.5 s is -1 + -0.5.
  return static_cast<double>(ns_ / nanosPerSecond) +
         static_cast<double>(ns_ % nanosPerSecond) / 1e9;
}
double Duration::Minutes() const {
  int64_t perMinute = Minute.Nanoseconds();
  return static_cast<double>(ns_ / perMinute) + static_cast<double>(ns_ % perMinute) / 6e10;
}
double Duration::Hours() const {
  int64_t perHour = Hour.Nanoseconds();
  return static_cast<double>(ns_ / perHour) + static_cast<double>(ns_ % perHour) / 3.6e12;
}

std::string Duration::String() const {
  if (ns_ == 0) return "0";
  // The magnitude in unsigned arithmetic, so that the most negative span has one.
  uint64_t u = ns_ < 0 ? 0 - static_cast<uint64_t>(ns_) : static_cast<uint64_t>(ns_);
  std::string out = ns_ < 0 ? "-" : "";
  if (u < static_cast<uint64_t>(nanosPerSecond)) {
    const Unit* unit = &subSecondUnits[0];
    for (const Unit& candidate : subSecondUnits) {
      if (u >= candidate.scale) unit = &candidate;
    }
    out += std::to_string(u / unit->scale);
    appendFraction(out, u % unit->scale, unit->scale);
    out += unit->name;
    return out;
  }
  uint64_t secs = u / nanosPerSecond;
  uint64_t hours = secs / 3600;
  uint64_t minutes = secs / 60 % 60;
  if (hours > 0) out += std::to_string(hours) + "h";
  // Minutes appear even when zero once there are hours, so 3600 s prints as "1h0m0s".
  if (hours > 0 || minutes > 0) out += std::to_string(minutes) + "m";
  out += std::to_string(secs % 60);
  appendFraction(out, u % nanosPerSecond, nanosPerSecond);
  out += "s";
  return out;
}

std::ostream& operator<<(std::ostream& os, Duration d) { return os << d.String(); }

void detail::DivisionByZero() { throw std::domain_error("integer divide by zero"); }

Time Time::FromUnix(int64_t sec, int64_t nsec) {
  // nsec may be negative or exceed a second: FromUnix(0, -1) borrows one second and keeps
  // 999999999 ns.
  __int128 total = static_cast<__int128>(sec) + floorDiv(nsec, nanosPerSecond) + unixToInternal;
  Time t;
  t.sec_ = clampToInt64(total);
  t.nsec_ = static_cast<int32_t>(floorMod(nsec, nanosPerSecond));
  return t.Local();
}

Time Time::FromDate(int year, int month, int day, int hour, int minute, int second,
                    int64_t nanosecond, int32_t offset, std::string_view abbreviation) {
  // Months outside 1 to 12 carry into the year: 14 becomes February of the next year, 0 December
  // of the previous one.
  int64_t month0 = static_cast<int64_t>(month) - 1;
  int64_t days =
      daysFromCivil(year + floorDiv(month0, 12), static_cast<int>(floorMod(month0, 12)) + 1, day);
  // The fields are wall-clock time in the given zone, so subtracting the offset yields UTC. Hours,
  // minutes and seconds out of range just add up.
  __int128 secs = static_cast<__int128>(days) * secondsPerDay + static_cast<int64_t>(hour) * 3600 +
                  static_cast<int64_t>(minute) * 60 + second - offset +
                  floorDiv(nanosecond, nanosPerSecond);
  Time t;
  t.sec_ = clampToInt64(secs);
  t.nsec_ = static_cast<int32_t>(floorMod(nanosecond, nanosPerSecond));
  return t.In(offset, abbreviation);
}

// Changes only how the instant is shown; the result is still Equal to the original.
Time Time::In(int32_t offset, std::string_view abbreviation) const {
  Time t = *this;
  t.offset_ = offset;
  t.zone_ = abbreviation;
  return t;
}

Time Time::UTC() const { return In(0, "UTC"); }

Time Time::Local() const {
  ZoneInfo zone = localZone(Unix());
  return In(zone.offset, zone.abbreviation);
}

Time Time::Add(Duration d) const {
  int64_t ns = d.Nanoseconds();
  // The remainder has the sign of d, so the sum may be negative or exceed a second. Adding -0.5 s
  // to a part of 0.2 s gives -0.3 s, stored as one second less and 0.7 s.
  int64_t nsec = nsec_ + ns % nanosPerSecond;
  __int128 sec = static_cast<__int128>(sec_) + ns / nanosPerSecond + floorDiv(nsec, nanosPerSecond);
  // The copy keeps the old offset and zone name, even if the local zone has another offset at the
  // new instant; call Local() to look it up again.
  Time t = *this;
  t.sec_ = clampToInt64(sec);
  t.nsec_ = static_cast<int32_t>(floorMod(nsec, nanosPerSecond));
  // When the seconds were clamped, the nanoseconds go to the same end, so the result is the
  // earliest or latest instant.
  if (t.sec_ != sec) t.nsec_ = sec < 0 ? 0 : static_cast<int32_t>(nanosPerSecond - 1);
  return t;
}

Duration Time::Sub(const Time& u) const {
  __int128 ns = (static_cast<__int128>(sec_) - u.sec_) * nanosPerSecond + (nsec_ - u.nsec_);
  return Duration(clampToInt64(ns));
}

bool Time::Before(const Time& u) const {
  return sec_ < u.sec_ || (sec_ == u.sec_ && nsec_ < u.nsec_);
}
bool Time::After(const Time& u) const { return u.Before(*this); }
bool Time::Equal(const Time& u) const { return sec_ == u.sec_ && nsec_ == u.nsec_; }

int64_t Time::Unix() const { return clampToInt64(static_cast<__int128>(sec_) - unixToInternal); }

int64_t Time::UnixNano() const {
  return clampToInt64((static_cast<__int128>(sec_) - unixToInternal) * nanosPerSecond + nsec_);
}

std::string Time::String() const {
  // Wall-clock fields in the zone; splitting off the day first keeps every step inside int64.
  int64_t days = floorDiv(sec_, secondsPerDay);
  int64_t secOfDay = floorMod(sec_, secondsPerDay) + offset_;
  // The offset can push the time across midnight: 23:30 UTC at +3600 is 88200 s, which becomes the
  // next day at 1800 s, 00:30.
  days += floorDiv(secOfDay, secondsPerDay);
  secOfDay = floorMod(secOfDay, secondsPerDay);
  CivilDate date = civilFromDays(days);

  std::string out;
  if (date.year < 0) out.push_back('-');
  appendPadded(out, date.year < 0 ? -date.year : date.year, 4);
  out.push_back('-');
  appendPadded(out, date.month, 2);
  out.push_back('-');
  appendPadded(out, date.day, 2);
  out.push_back(' ');
  appendPadded(out, secOfDay / 3600, 2);
  out.push_back(':');
  appendPadded(out, secOfDay / 60 % 60, 2);
  out.push_back(':');
  appendPadded(out, secOfDay % 60, 2);
  appendFraction(out, static_cast<uint64_t>(nsec_), nanosPerSecond);
  out.push_back(' ');
  appendOffset(out, offset_);
  out.push_back(' ');
  // A zone without a name shows its offset twice, so the text keeps the same number of parts.
  if (zone_.empty()) {
    appendOffset(out, offset_);
  } else {
    out += zone_;
  }
  return out;
}

std::ostream& operator<<(std::ostream& os, const Time& t) { return os << t.String(); }

Time Now() { return FromSystemClock(std::chrono::system_clock::now()); }

}  // namespace dyn
