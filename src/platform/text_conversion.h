// Conversion between the locale's narrow encoding (the "local" encoding of file names and
// the console) and UTF-8. Lenient: invalid input becomes U+FFFD toward UTF-8 and '?' the
// other way; nothing fails.
#pragma once

#include <string>
#include <string_view>

// Takes the narrow encoding from the environment's LC_CTYPE. Call once at start-up; until
// then (and under a plain ASCII locale) the local encoding is taken to be UTF-8.
void initLocalEncoding();
bool localEncodingIsUtf8();

std::string localToUtf8(std::string_view text);
std::string utf8ToLocal(std::string_view text);
