/*
 * Tests formatTimestamp, which renders Unix seconds as local clock time with a numeric UTC offset
 * under the current TZ, and localTimestamp, which formats the time reported by the system-info
 * override. ScopedTimeZone sets TZ for one scope and restores it afterwards.
 */
#include "pack/timestamp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/system_info.h"

namespace {

// Sets TZ for one test and puts the old value back afterwards.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    // The optional tells an unset TZ apart from an empty one, so the destructor can unset it
    // again.
    if (const char* old = std::getenv("TZ")) old_ = old;
    set(zone);
  }
  ~ScopedTimeZone() { set(old_ ? old_->c_str() : nullptr); }
  void set(const char* zone) {
    if (zone != nullptr)
      ::setenv("TZ", zone, 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

constexpr std::int64_t kSpring2019 = 1554081630;   // 2019-04-01T01:20:30Z
constexpr std::int64_t kNewYear2019 = 1546300800;  // 2019-01-01T00:00:00Z

TEST(TimestampTest, ClockTimeAndOffsetNameTheSameInstant) {
  struct Case {
    const char* zone;
    std::int64_t time;
    const char* expected;
  };
  // POSIX zone strings, so the test needs no time-zone database.
  const std::vector<Case> cases = {
      {"JST-9", kSpring2019, "2019-04-01T10:20:30+09:00"},
      {"UTC0", kSpring2019, "2019-04-01T01:20:30+00:00"},
      {"IST-5:30", kSpring2019, "2019-04-01T06:50:30+05:30"},
      {"EST5EDT,M3.2.0,M11.1.0", kNewYear2019, "2018-12-31T19:00:00-05:00"},
      {"EST5EDT,M3.2.0,M11.1.0", kSpring2019, "2019-03-31T21:20:30-04:00"},
      {"NST3:30NDT,M3.2.0,M11.1.0", kNewYear2019, "2018-12-31T20:30:00-03:30"},
      {"NST3:30NDT,M3.2.0,M11.1.0", kSpring2019, "2019-03-31T22:50:30-02:30"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", kSpring2019, "2019-04-01T03:20:30+02:00"},
      {"XXX-14", 0, "1970-01-01T14:00:00+14:00"},
  };
  for (const Case& c : cases) {
    // Built inside the loop, so each case restores TZ before the next one sets it.
    ScopedTimeZone zone(c.zone);
    EXPECT_EQ(formatTimestamp(c.time), c.expected) << "TZ=" << c.zone << " time " << c.time;
  }
}

TEST(TimestampTest, UnconvertibleTimeGivesEmptyText) {
  ScopedTimeZone zone("UTC0");
  EXPECT_EQ(formatTimestamp(std::numeric_limits<std::int64_t>::max()), "");
}

TEST(TimestampTest, LocalTimestampUsesTheClock) {
  ScopedTimeZone zone("JST-9");
  SystemInfoOverride fixed;
  fixed.now = kSpring2019;
  setSystemInfoOverride(&fixed);
  const std::string text = localTimestamp();
  // Cleared right after the call, so later tests see the real clock.
  setSystemInfoOverride(nullptr);
  EXPECT_EQ(text, "2019-04-01T10:20:30+09:00");
}

}  // namespace
