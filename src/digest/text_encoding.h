// Digests as text (Base64, upper-case hex) and back, and text between the local encoding
// ("ANSI") and UTF-8, including the choice of what the commands print (the utf8 switch).
// Functions that return `const char*` return the filled `out`, or nullptr (absent) when the
// text they produced is empty, unless said otherwise.
#pragma once

#include <cstddef>
#include <string>

#include "digest/digest.h"

// Standard padded Base64 of `count` bytes into `out`, followed by one NUL byte. Returns 1.
int base64Encode(const unsigned char* bytes, std::size_t count, ByteBuffer& out);
const char* toBase64Text(const ByteBuffer& bytes, std::string& out);
// Lenient group decoder: skips everything outside the alphabet and '=', stops at the first
// group that does not give three bytes. Returns the number of bytes, or -1 without memory.
int base64Decode(const char* text, ByteBuffer& out);
ByteBuffer fromBase64Text(const char* text);
// Upper-case hex, two digits per byte; absent for an empty buffer (`out` then unchanged).
const char* toHexText(const ByteBuffer& bytes, std::string& out);

// Threshold (bytes or UTF-16 units) above which conversions work on the heap, not the stack.
constexpr std::size_t conversionThreshold = 102400;

const char* ansiToUtf8(const char* text, std::string& out);
const char* utf8ToAnsi(const char* characters, std::size_t count, std::string& out);
// What to print for a local-encoding text (UTF-8 with the switch); never absent.
const char* outputTextFromAnsi(bool utf8, const char* text, std::string& out);
// What to print for a UTF-8 text (local encoding without the switch); never absent.
const char* outputTextFromUtf8(bool utf8, const char* text, std::string& out);
