#include "pack/timestamp.h"

#include <cstdio>
#include <cstdlib>

#include "platform/system_info.h"

std::string formatTimestamp(std::int64_t epochSeconds) {
  LocalTime local;
  if (!toLocalTime(epochSeconds, local)) return {};
  // The offset is taken at the same instant as the clock time, so that in summer the two
  // still name the same moment.
  const long offsetMinutes = local.utcOffsetSeconds / 60;
  const long absoluteMinutes = std::labs(offsetMinutes);
  char text[64];
  const int length =
      std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.year,
                    local.month, local.day, local.hour, local.minute, local.second,
                    offsetMinutes < 0 ? '-' : '+', absoluteMinutes / 60, absoluteMinutes % 60);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof text) return {};
  return std::string(text, static_cast<std::size_t>(length));
}

std::string localTimestamp() { return formatTimestamp(currentTime()); }
