/*
 * Compresses 64-byte blocks into the five-word SHA-1 intermediate hash in portable code. Each
 * block is read as sixteen big-endian words and expanded on the fly into 80 schedule words kept in
 * a 16-word ring. The 80 rounds run in four stages of 20, which differ in mixing function and
 * constant, and the working values are then added back into the hash.
 */
#include <bit>

#include "digest/big_endian.h"
#include "digest/sha_blocks.h"

namespace {

constexpr std::uint32_t kRoundConstants[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};

// Takes y's bit where x is 1 and z's where x is 0; this equals (x & y) | (~x & z) with one
// operation fewer.
inline std::uint32_t choose(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  return z ^ (x & (y ^ z));
}
inline std::uint32_t parity(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
// A bit is 1 when at least two inputs have it: x=1, y=0, z=1 gives (1&0) | (1&(1|0)) = 1.
inline std::uint32_t majority(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  return (x & y) | (z & (x | y));
}

// The schedule kept as a ring of 16 words; word t (t >= 16) replaces word t - 16.
inline std::uint32_t nextScheduleWord(std::uint32_t* w, int t) {
  // (t + 13) & 15 is (t - 3) mod 16, and likewise t - 8 and t - 14. w[t & 15] still holds word t -
  // 16 until the next line overwrites it.
  const std::uint32_t word =
      std::rotl(w[(t + 13) & 15] ^ w[(t + 8) & 15] ^ w[(t + 2) & 15] ^ w[t & 15], 1);
  w[t & 15] = word;
  return word;
}

void compressBlock(std::uint32_t* hash, const unsigned char* block) {
  std::uint32_t w[16];
  for (int t = 0; t < 16; ++t) w[t] = loadBigEndian32(block + 4 * t);
  std::uint32_t a = hash[0], b = hash[1], c = hash[2], d = hash[3], e = hash[4];
  const auto round = [&](std::uint32_t f, std::uint32_t k, std::uint32_t word) {
    const std::uint32_t temp = std::rotl(a, 5) + f + e + k + word;
    e = d;
    d = c;
    c = std::rotl(b, 30);
    b = a;
    a = temp;
  };
  for (int t = 0; t < 16; ++t) round(choose(b, c, d), kRoundConstants[0], w[t]);
  for (int t = 16; t < 20; ++t) round(choose(b, c, d), kRoundConstants[0], nextScheduleWord(w, t));
  for (int t = 20; t < 40; ++t) round(parity(b, c, d), kRoundConstants[1], nextScheduleWord(w, t));
  for (int t = 40; t < 60; ++t)
    round(majority(b, c, d), kRoundConstants[2], nextScheduleWord(w, t));
  for (int t = 60; t < 80; ++t) round(parity(b, c, d), kRoundConstants[3], nextScheduleWord(w, t));
  hash[0] += a;
  hash[1] += b;
  hash[2] += c;
  hash[3] += d;
  hash[4] += e;
}

}  // namespace

void sha1BlocksPortable(std::uint32_t* hash, const unsigned char* blocks, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) compressBlock(hash, blocks + 64 * i);
}
