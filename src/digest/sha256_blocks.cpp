#include <bit>

#include "digest/big_endian.h"
#include "digest/sha2_rounds.h"
#include "digest/sha_blocks.h"
#include "digest/sha_round_constants.h"

namespace {

struct Sha256Family {
  using Word = std::uint32_t;
  static Word bigSigma0(Word x) { return std::rotr(x, 2) ^ std::rotr(x, 13) ^ std::rotr(x, 22); }
  static Word bigSigma1(Word x) { return std::rotr(x, 6) ^ std::rotr(x, 11) ^ std::rotr(x, 25); }
};

using Word = Sha256Family::Word;

inline Word smallSigma0(Word x) { return std::rotr(x, 7) ^ std::rotr(x, 18) ^ (x >> 3); }
inline Word smallSigma1(Word x) { return std::rotr(x, 17) ^ std::rotr(x, 19) ^ (x >> 10); }

// The schedule word of ring position i past the first sixteen rounds; it replaces the word
// sixteen rounds back.
inline Word nextScheduleWord(Word* w, int i) {
  w[i & 15] += smallSigma1(w[(i + 14) & 15]) + w[(i + 9) & 15] + smallSigma0(w[(i + 1) & 15]);
  return w[i & 15];
}

// Sixteen rounds from round t on, so that ring positions stay constant within the call.
inline void sixteenRounds(Word* v, Word* w, int t) {
  const Word* k = kSha256RoundConstants + t;
  if (t == 0) {
    sha2::eightRounds<Sha256Family>(v, [&](int i) { return k[i] + w[i]; });
    sha2::eightRounds<Sha256Family>(v, [&](int i) { return k[i + 8] + w[i + 8]; });
  } else {
    sha2::eightRounds<Sha256Family>(v, [&](int i) { return k[i] + nextScheduleWord(w, i); });
    sha2::eightRounds<Sha256Family>(v,
                                    [&](int i) { return k[i + 8] + nextScheduleWord(w, i + 8); });
  }
}

}  // namespace

void sha256BlocksPortable(std::uint32_t* hash, const unsigned char* blocks, std::size_t count) {
  for (std::size_t n = 0; n < count; ++n, blocks += 64) {
    Word w[16];
    for (int i = 0; i < 16; ++i) w[i] = loadBigEndian32(blocks + 4 * i);
    Word v[8];
    for (int i = 0; i < 8; ++i) v[i] = hash[i];
    for (int t = 0; t < 64; t += 16) sixteenRounds(v, w, t);
    for (int i = 0; i < 8; ++i) hash[i] += v[i];
  }
}
