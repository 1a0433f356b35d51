// The compression function shared by SHA-256 and SHA-512, which differ only in word size,
// rotation amounts, round constants and round count. `Family` supplies those as
// `Word`, `kRounds`, `kConstants`, `load`, `bigSigma0/1` and `smallSigma0/1`.
#pragma once

#include <cstddef>

namespace sha2 {

// One round, with the eight working variables passed in their current roles: only d and h
// change, and the caller rotates the roles instead of moving values.
template <typename Family, typename Word = typename Family::Word>
inline void round(Word a, Word b, Word c, Word& d, Word e, Word f, Word g, Word& h,
                  Word constantPlusWord) {
  const Word t1 = h + Family::bigSigma1(e) + (g ^ (e & (f ^ g))) + constantPlusWord;
  const Word t2 = Family::bigSigma0(a) + ((a & b) | (c & (a | b)));
  d += t1;
  h = t1 + t2;
}

// The schedule word of ring position i past the first sixteen rounds; it replaces the word
// sixteen rounds back.
template <typename Family, typename Word = typename Family::Word>
inline Word nextScheduleWord(Word* w, int i) {
  w[i & 15] += Family::smallSigma1(w[(i + 14) & 15]) + w[(i + 9) & 15] +
               Family::smallSigma0(w[(i + 1) & 15]);
  return w[i & 15];
}

// Eight rounds with the round constants `k`; `word(i)` yields the schedule word of round i
// of the eight.
template <typename Family, typename Word, typename ScheduleWord>
inline void eightRounds(Word* v, const Word* k, ScheduleWord word) {
  round<Family>(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], k[0] + word(0));
  round<Family>(v[7], v[0], v[1], v[2], v[3], v[4], v[5], v[6], k[1] + word(1));
  round<Family>(v[6], v[7], v[0], v[1], v[2], v[3], v[4], v[5], k[2] + word(2));
  round<Family>(v[5], v[6], v[7], v[0], v[1], v[2], v[3], v[4], k[3] + word(3));
  round<Family>(v[4], v[5], v[6], v[7], v[0], v[1], v[2], v[3], k[4] + word(4));
  round<Family>(v[3], v[4], v[5], v[6], v[7], v[0], v[1], v[2], k[5] + word(5));
  round<Family>(v[2], v[3], v[4], v[5], v[6], v[7], v[0], v[1], k[6] + word(6));
  round<Family>(v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[0], k[7] + word(7));
}

// Sixteen rounds from round t on, so that ring positions stay constants within the call.
template <typename Family, typename Word>
inline void sixteenRounds(Word* v, Word* w, int t) {
  const Word* k = Family::kConstants + t;
  if (t == 0) {
    eightRounds<Family>(v, k, [&](int i) { return w[i]; });
    eightRounds<Family>(v, k + 8, [&](int i) { return w[i + 8]; });
  } else {
    eightRounds<Family>(v, k, [&](int i) { return nextScheduleWord<Family>(w, i); });
    eightRounds<Family>(v, k + 8, [&](int i) { return nextScheduleWord<Family>(w, i + 8); });
  }
}

// Processes `count` consecutive blocks of sixteen words into `hash`.
template <typename Family, typename Word = typename Family::Word>
void compressBlocks(Word* hash, const unsigned char* blocks, std::size_t count) {
  for (std::size_t n = 0; n < count; ++n, blocks += 16 * sizeof(Word)) {
    Word w[16];
    for (int i = 0; i < 16; ++i) w[i] = Family::load(blocks + sizeof(Word) * i);
    Word v[8];
    for (int i = 0; i < 8; ++i) v[i] = hash[i];
    for (int t = 0; t < Family::kRounds; t += 16) sixteenRounds<Family>(v, w, t);
    for (int i = 0; i < 8; ++i) hash[i] += v[i];
  }
}

}  // namespace sha2
