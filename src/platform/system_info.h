// What the system says about the run: user and host names, the clock, and local time.
// Tests can fix user, host and clock so that documents compare byte for byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The effective user's name from the password database; empty when it cannot be had.
std::string localUserName();
// The computer's name; empty when it cannot be had.
std::string localHostName();
// Seconds since the epoch.
std::int64_t currentTime();

struct LocalTime {
  int year = 0;  // e.g. 2026
  int month = 0;  // 1..12
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  long utcOffsetSeconds = 0;  // east of UTC positive, the offset in force at that instant
};
// False when the time cannot be converted.
bool toLocalTime(std::int64_t epochSeconds, LocalTime& local);
// Seconds since the epoch of a local calendar time, daylight saving decided for that date;
// -1 when it cannot be converted.
std::int64_t fromLocalTime(int year, int month, int day, int hour, int minute, int second);

struct SystemInfoOverride {
  std::optional<std::string> userName;
  std::optional<std::string> hostName;
  std::optional<std::int64_t> now;
};
// Replaces the answers above while set; pass nullptr to go back to the real system.
void setSystemInfoOverride(const SystemInfoOverride* override);
