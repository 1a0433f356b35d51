/*
 * Answers each query from the installed override when it sets that field, otherwise from the
 * system; only the pointer is kept, so the override must stay alive until it is cleared with
 * nullptr.
 */
#include <pwd.h>
#include <unistd.h>

#include <ctime>
#include <vector>

#include "platform/system_info.h"

namespace {
const SystemInfoOverride* activeOverride = nullptr;
}

void setSystemInfoOverride(const SystemInfoOverride* override) { activeOverride = override; }

std::string localUserName() {
  if (activeOverride != nullptr && activeOverride->userName) return *activeOverride->userName;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it has no limit to report, so 16384 bytes are used then.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_name == nullptr)
    return {};
  return found->pw_name;
}

std::string localHostName() {
  if (activeOverride != nullptr && activeOverride->hostName) return *activeOverride->hostName;
  char name[1024];
  if (::gethostname(name, sizeof name) != 0) return {};
  // gethostname need not terminate a truncated name, so the last byte is forced to zero.
  name[sizeof name - 1] = '\0';
  return name;
}

std::int64_t currentTime() {
  if (activeOverride != nullptr && activeOverride->now) return *activeOverride->now;
  return static_cast<std::int64_t>(std::time(nullptr));
}

bool toLocalTime(std::int64_t epochSeconds, LocalTime& local) {
  const time_t t = static_cast<time_t>(epochSeconds);
  struct tm parts;
  if (::localtime_r(&t, &parts) == nullptr) return false;
  local.year = parts.tm_year + 1900;
  local.month = parts.tm_mon + 1;
  local.day = parts.tm_mday;
  local.hour = parts.tm_hour;
  local.minute = parts.tm_min;
  local.second = parts.tm_sec;
  local.utcOffsetSeconds = parts.tm_gmtoff;
  return true;
}

std::int64_t fromLocalTime(int year, int month, int day, int hour, int minute, int second) {
  struct tm parts {};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  // -1 lets mktime decide daylight saving; mktime also normalizes out-of-range fields, so month 13
  // becomes month 1 of the next year, and it returns -1 when it cannot convert.
  parts.tm_isdst = -1;
  const time_t t = std::mktime(&parts);
  return static_cast<std::int64_t>(t);
}
