/*
 * Pins down how lengths of time and instants print, convert, compare and behave at the ends of
 * their 64-bit range. Tables pair a value with its expected text or nanosecond count, and one
 * sweep compares the calendar with gmtime_r. Instants printed in the earlier tests have a fixed
 * zone, so their text does not depend on the machine. The tests at the end change the process-wide
 * TZ variable, so their fixture puts the earlier value back after each one.
 */
#include "dyn/time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "dyn/chrono.h"

namespace {

using dyn::Duration;
using dyn::Time;

// Below one second a single unit is used, with a fraction where needed: 1500 ns prints as 1.5µs.
// From one second up the text is built from hours, minutes and seconds, and once hours appear,
// zero minutes and seconds stay. MinDuration is one nanosecond larger in magnitude than
// MaxDuration, so it cannot be negated in 64 bits before printing.
TEST(DurationTest, String) {
  const std::pair<Duration, std::string> cases[] = {
      {Duration(0), "0"},
      {Duration(1), "1ns"},
      {Duration(999), "999ns"},
      {Duration(1000), "1\u00b5s"},
      {Duration(1500), "1.5\u00b5s"},
      {Duration(1100000), "1.1ms"},
      {100 * dyn::Millisecond, "100ms"},
      {Duration(999999999), "999.999999ms"},
      {dyn::Second, "1s"},
      {1500 * dyn::Millisecond, "1.5s"},
      {59999 * dyn::Millisecond, "59.999s"},
      {90 * dyn::Second, "1m30s"},
      {dyn::Hour, "1h0m0s"},
      {61 * dyn::Minute, "1h1m0s"},
      {dyn::Hour + dyn::Nanosecond, "1h0m0.000000001s"},
      {-10 * dyn::Second, "-10s"},
      {Duration(-1), "-1ns"},
      {-1500 * dyn::Microsecond, "-1.5ms"},
      {dyn::MinDuration, "-2562047h47m16.854775808s"},
      {dyn::MaxDuration, "2562047h47m16.854775807s"},
  };
  for (const auto& [d, want] : cases) EXPECT_EQ(d.String(), want) << d.Nanoseconds();
}

TEST(DurationTest, FromChronoRoundsTowardZeroAndClamps) {
  using namespace std::chrono;
  using pico = duration<int64_t, std::pico>;
  // 1999 ps is 1.999 ns and becomes 1, while -1999 ps becomes -1, not -2. Three million hours is
  // 1.08e19 ns, above the int64 limit of about 9.22e18, so it clamps instead of wrapping. NaN has
  // no nearest end to clamp to and gives 0.
  const std::pair<Duration, int64_t> cases[] = {
      {seconds(2), 2000000000},
      {milliseconds(-1500), -1500000000},
      {hours(1), 3600000000000},
      {pico(1999), 1},
      {pico(-1999), -1},
      {duration<double>(1.5e-9), 1},
      {duration<double>(-1.5e-9), -1},
      {duration<double, std::milli>(2.5), 2500000},
      {hours(3000000), std::numeric_limits<int64_t>::max()},
      {hours(-3000000), std::numeric_limits<int64_t>::min()},
      {duration<int64_t, std::ratio<1000000000>>(-10), std::numeric_limits<int64_t>::min()},
      {duration<double>(1e300), std::numeric_limits<int64_t>::max()},
      {duration<double>(-1e300), std::numeric_limits<int64_t>::min()},
      {duration<double>(std::nan("")), 0},
  };
  for (const auto& [d, want] : cases) EXPECT_EQ(d.Nanoseconds(), want);
}

TEST(DurationTest, Arithmetic) {
  EXPECT_EQ(3 * dyn::Second / 2, 1500 * dyn::Millisecond);
  // Dividing by a duration gives a plain count, 90 s / 60 s = 1, while dividing by a number, as
  // above, gives a duration.
  EXPECT_EQ((90 * dyn::Second) / dyn::Minute, 1);
  EXPECT_EQ((90 * dyn::Second) % dyn::Minute, 30 * dyn::Second);
  EXPECT_EQ(-dyn::Second + 2 * dyn::Second, dyn::Second);
  EXPECT_LT(-dyn::Second, dyn::Nanosecond);
  EXPECT_DOUBLE_EQ((1500 * dyn::Millisecond).Seconds(), 1.5);
  EXPECT_DOUBLE_EQ((90 * dyn::Minute).Hours(), 1.5);
  // The integer accessor drops the fraction of 2.5 ms, unlike Seconds() and Hours(), which keep
  // it.
  EXPECT_EQ((2500 * dyn::Microsecond).Milliseconds(), 2);
  // Overflow wraps like a two's-complement count instead of being undefined.
  EXPECT_EQ(dyn::MaxDuration + dyn::Nanosecond, dyn::MinDuration);
  EXPECT_EQ(-dyn::MinDuration, dyn::MinDuration);
  // A plain int64 division of the minimum by -1 overflows, and so does the remainder below, so
  // both need handling apart from ordinary divisors.
  EXPECT_EQ(dyn::MinDuration / -1, dyn::MinDuration);
  EXPECT_EQ(dyn::MinDuration % Duration(-1), Duration(0));
  // A zero divisor is reported as an exception, since integer division by zero is undefined in
  // C++.
  EXPECT_THROW(dyn::Second / 0, std::domain_error);
  EXPECT_THROW(dyn::Second % Duration(0), std::domain_error);
}

// Instants written as wall-clock readings in fixed zones.
TEST(TimeTest, String) {
  constexpr int32_t mst = -7 * 3600;
  // The arguments run from year down to nanosecond, then the offset in seconds east of UTC and the
  // zone's name: -9000 prints as -0230. With no name the offset is printed twice. In the last row,
  // hour -1 gives 23:00 the day before, and nanosecond -1 then steps back to 22:59:59.999999999.
  const std::pair<Time, std::string> cases[] = {
      {Time(), "0001-01-01 00:00:00 +0000 UTC"},
      {Time::FromDate(2006, 1, 2, 15, 4, 5, 999999999, mst, "MST"),
       "2006-01-02 15:04:05.999999999 -0700 MST"},
      {Time::FromDate(2006, 1, 2, 15, 4, 5, 500000000, mst, "MST"),
       "2006-01-02 15:04:05.5 -0700 MST"},
      {Time::FromDate(2006, 1, 2, 15, 4, 5, 1, mst, "MST"),
       "2006-01-02 15:04:05.000000001 -0700 MST"},
      {Time::FromDate(2006, 1, 2, 15, 4, 5, 0, mst, "MST"), "2006-01-02 15:04:05 -0700 MST"},
      {Time::FromDate(2024, 2, 29, 23, 59, 59, 0, 19800, "IST"), "2024-02-29 23:59:59 +0530 IST"},
      {Time::FromDate(2000, 2, 29, 0, 0, 0, 0, 0, "UTC"), "2000-02-29 00:00:00 +0000 UTC"},
      {Time::FromDate(1900, 3, 1, 0, 0, 0, 0, 0, "UTC"), "1900-03-01 00:00:00 +0000 UTC"},
      {Time::FromDate(9999, 12, 31, 23, 59, 59, 0, 0, "UTC"), "9999-12-31 23:59:59 +0000 UTC"},
      {Time::FromDate(10000, 1, 1, 0, 0, 0, 0, 0, "UTC"), "10000-01-01 00:00:00 +0000 UTC"},
      {Time::FromDate(0, 12, 31, 0, 0, 0, 0, 0, "UTC"), "0000-12-31 00:00:00 +0000 UTC"},
      {Time::FromDate(-1, 1, 1, 0, 0, 0, 0, 0, "UTC"), "-0001-01-01 00:00:00 +0000 UTC"},
      {Time::FromDate(2021, 6, 1, 12, 0, 0, 0, 19800, ""), "2021-06-01 12:00:00 +0530 +0530"},
      {Time::FromDate(2021, 6, 1, 12, 0, 0, 0, -9000, "NDT"), "2021-06-01 12:00:00 -0230 NDT"},
      // Fields out of range carry over.
      {Time::FromDate(2023, 13, 1, 0, 0, 0, 0, 0, "UTC"), "2024-01-01 00:00:00 +0000 UTC"},
      {Time::FromDate(2024, 3, 0, 0, 0, 0, 0, 0, "UTC"), "2024-02-29 00:00:00 +0000 UTC"},
      {Time::FromDate(2024, 1, 1, -1, 0, 0, -1, 0, "UTC"),
       "2023-12-31 22:59:59.999999999 +0000 UTC"},
  };
  for (const auto& [t, want] : cases) EXPECT_EQ(t.String(), want);
}

TEST(TimeTest, ZoneChangesTheReadingNotTheInstant) {
  Time utc = Time::FromUnix(1234567890, 0).UTC();
  Time est = utc.In(-5 * 3600, "EST");
  EXPECT_EQ(utc.String(), "2009-02-13 23:31:30 +0000 UTC");
  EXPECT_EQ(est.String(), "2009-02-13 18:31:30 -0500 EST");
  EXPECT_TRUE(utc.Equal(est));
  // Equal compares instants alone, but == also tells zones apart, so use Equal to ask whether two
  // times coincide.
  EXPECT_FALSE(utc == est);
  EXPECT_EQ(utc.Sub(est), Duration(0));
  EXPECT_EQ(est.Unix(), 1234567890);
  EXPECT_EQ(Time::FromDate(2009, 2, 13, 18, 31, 30, 0, -5 * 3600, "EST"), est);
}

// Our calendar agrees with the C library's over the years it covers.
TEST(TimeTest, CalendarMatchesGmtime) {
  // The sweep runs from the start of year 1 to the end of year 9999. The extra 3599 seconds on top
  // of 97 days shift the time of day at every step, so hours, minutes and seconds vary along with
  // the dates.
  for (int64_t secs = -62135596800; secs < 253402300800; secs += 86400 * 97 + 3599) {
    std::time_t t = secs;
    std::tm tm{};
    ASSERT_NE(gmtime_r(&t, &tm), nullptr);
    char want[64];
    std::snprintf(want, sizeof want, "%04d-%02d-%02d %02d:%02d:%02d +0000 UTC", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    // A fatal assertion stops at the first mismatch; a calendar error could otherwise report
    // thousands of failures.
    ASSERT_EQ(Time::FromUnix(secs, 0).UTC().String(), want) << secs;
  }
}

TEST(TimeTest, IsZero) {
  EXPECT_TRUE(Time().IsZero());
  EXPECT_EQ(Time().Seconds(), 0);
  EXPECT_EQ(Time().Nanos(), 0);
  EXPECT_TRUE(Time().In(3600, "CET").IsZero());
  // 01:00 at one hour east of UTC is midnight UTC, the same instant as Time().
  EXPECT_TRUE(Time::FromDate(1, 1, 1, 1, 0, 0, 0, 3600, "CET").IsZero());
  EXPECT_FALSE(Time().Add(dyn::Nanosecond).IsZero());
  EXPECT_FALSE(Time::FromUnix(0, 0).IsZero());
  EXPECT_TRUE(Time::FromUnix(-62135596800, 0).IsZero());
}

TEST(TimeTest, AddAndSub) {
  Time a = Time::FromDate(2020, 1, 1, 0, 0, 0, 750000000, 3600, "CET");
  Time b = a.Add(10 * dyn::Second);
  EXPECT_EQ(b.Sub(a), 10 * dyn::Second);
  EXPECT_EQ(a.Sub(b), -10 * dyn::Second);
  EXPECT_TRUE(a.Before(b));
  EXPECT_TRUE(b.After(a));
  EXPECT_FALSE(a.After(a));
  // 0.75 s + 0.3 s carries into the next second and leaves .05; the line below borrows, 0.75 s -
  // 0.8 s, and lands in the previous year.
  EXPECT_EQ(a.Add(Duration(300000000)).String(), "2020-01-01 00:00:01.05 +0100 CET");
  EXPECT_EQ(a.Add(Duration(-800000000)).String(), "2019-12-31 23:59:59.95 +0100 CET");
  EXPECT_EQ(a.Add(dyn::MaxDuration).Sub(a), dyn::MaxDuration);
  EXPECT_EQ(a.Add(dyn::MinDuration).Sub(a), dyn::MinDuration);
}

TEST(TimeTest, SubClampsToDurationRange) {
  Time late = Time::FromDate(9999, 12, 31, 0, 0, 0, 0, 0, "UTC");
  // A Duration spans about 292 years either way, far less than the 9998 between these two.
  EXPECT_EQ(late.Sub(Time()), dyn::MaxDuration);
  EXPECT_EQ(Time().Sub(late), dyn::MinDuration);
  Time a = Time::FromUnix(0, 0);
  EXPECT_EQ(a.Add(dyn::MaxDuration).Add(dyn::Nanosecond).Sub(a), dyn::MaxDuration);
  EXPECT_EQ(a.Add(dyn::MinDuration).Add(-dyn::Nanosecond).Sub(a), dyn::MinDuration);
}

// Instants at the ends of the representable range neither crash nor wrap around.
TEST(TimeTest, ExtremesClamp) {
  constexpr int64_t maxInt = std::numeric_limits<int64_t>::max();
  constexpr int64_t minInt = std::numeric_limits<int64_t>::min();
  Time last = Time::FromUnix(maxInt, 999999999).In(std::numeric_limits<int32_t>::max(), "X");
  Time first = Time::FromUnix(minInt, 0).In(std::numeric_limits<int32_t>::min(), "Y");
  // Seconds() counts from year 1, so the smallest Unix time still lies 62135596800 s above the
  // minimum. Each step takes off about 9.22e9 s: seven steps cover that gap, and the eighth has to
  // clamp.
  for (int i = 0; i < 8; ++i) first = first.Add(dyn::MinDuration);
  EXPECT_EQ(last.Seconds(), maxInt);
  EXPECT_EQ(first.Seconds(), minInt);
  EXPECT_EQ(last.Add(dyn::Hour), last);
  EXPECT_EQ(first.Add(-dyn::Hour), first);
  EXPECT_EQ(last.Sub(first), dyn::MaxDuration);
  // Converting to Unix time subtracts the same gap again, so this clamps too.
  EXPECT_EQ(first.Unix(), minInt);
  EXPECT_EQ(first.UnixNano(), minInt);
  EXPECT_EQ(last.UnixNano(), maxInt);
  EXPECT_FALSE(last.String().empty());
  EXPECT_FALSE(first.String().empty());
}

TEST(TimeTest, FromUnixNormalizesNanoseconds) {
  EXPECT_TRUE(Time::FromUnix(1, -1).Equal(Time::FromUnix(0, 999999999)));
  EXPECT_TRUE(Time::FromUnix(0, 2500000000).Equal(Time::FromUnix(2, 500000000)));
  Time t = dyn::FromSystemClock(std::chrono::system_clock::time_point() +
                                std::chrono::milliseconds(-1500));
  // -1.5 s is kept as -2 s plus 500000000 ns: seconds round down so that the nanosecond part stays
  // non-negative before 1970.
  EXPECT_EQ(t.Unix(), -2);
  EXPECT_EQ(t.Nanos(), 500000000);
  EXPECT_EQ(t.UnixNano(), -1500000000);
}

// Runs with TZ set to a POSIX rule, so no zone database is needed.
class LocalZoneTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  void TearDown() override {
    // An empty optional means TZ was not set at all, which differs from being set to an empty
    // text, so it is unset again.
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // The C library keeps the rule it last read; without this call the next test could still run
    // in this test's zone.
    tzset();
  }
  static void UseZone(const char* rule) {
    setenv("TZ", rule, 1);
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(LocalZoneTest, ZoneIsTheOneInForceAtTheInstant) {
  // POSIX offsets count westward, so CET-1 is one hour ahead of UTC. Summer time runs from the
  // last Sunday of March to the last Sunday of October.
  UseZone("CET-1CEST,M3.5.0,M10.5.0/3");
  // Both Unix times are 12:00 UTC, so the differing hours come from the rule alone.
  EXPECT_EQ(Time::FromUnix(1609502400, 0).String(), "2021-01-01 13:00:00 +0100 CET");
  EXPECT_EQ(Time::FromUnix(1625140800, 0).String(), "2021-07-01 14:00:00 +0200 CEST");
  EXPECT_EQ(Time().Local().String(), "0001-01-01 01:00:00 +0100 CET");
}

TEST_F(LocalZoneTest, UtcMachine) {
  UseZone("UTC0");
  Time now = dyn::Now();
  EXPECT_EQ(now.Offset(), 0);
  EXPECT_EQ(now.Zone(), "UTC");
  EXPECT_FALSE(now.IsZero());
}

}  // namespace
