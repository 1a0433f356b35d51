// Big-endian loads and stores of 32- and 64-bit words, the byte order of every SHA function.
#pragma once

#include <cstdint>

// Each byte is widened before shifting, which keeps the top byte out of int's sign bit. Bytes 01
// 02 03 04 give 0x01020304.
inline std::uint32_t loadBigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

inline std::uint64_t loadBigEndian64(const unsigned char* p) {
  // The first four bytes become the high half.
  return (std::uint64_t{loadBigEndian32(p)} << 32) | loadBigEndian32(p + 4);
}

inline void storeBigEndian32(unsigned char* p, std::uint32_t value) {
  // Most significant byte first: 0x01020304 is stored as 01 02 03 04.
  p[0] = static_cast<unsigned char>(value >> 24);
  p[1] = static_cast<unsigned char>(value >> 16);
  p[2] = static_cast<unsigned char>(value >> 8);
  p[3] = static_cast<unsigned char>(value);
}

inline void storeBigEndian64(unsigned char* p, std::uint64_t value) {
  // High half into the first four bytes, matching loadBigEndian64.
  storeBigEndian32(p, static_cast<std::uint32_t>(value >> 32));
  storeBigEndian32(p + 4, static_cast<std::uint32_t>(value));
}
