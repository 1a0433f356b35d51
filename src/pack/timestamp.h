// The packing date of META-INF/Index.xml: local date and time with the zone offset in force
// at that instant, for example 2019-04-01T10:20:30+09:00.
#pragma once

#include <cstdint>
#include <string>

// `epochSeconds` as local "%Y-%m-%dT%H:%M:%S" followed by the offset east of UTC as
// "+hh:mm" or "-hh:mm" (whole minutes, truncated); empty when it cannot be converted.
std::string formatTimestamp(std::int64_t epochSeconds);

// formatTimestamp of the current time.
std::string localTimestamp();
