// The rounds shared by SHA-256 and SHA-512, which differ only in word size, rotation amounts,
// round constants and round count. `Family` supplies `Word`, `bigSigma0` and `bigSigma1`;
// each compression function brings its own message schedule.
#pragma once

namespace sha2 {

// One round, with the eight working variables passed in their current roles: only d and h
// change, and the caller rotates the roles instead of moving values.
template <typename Family, typename Word = typename Family::Word>
[[gnu::always_inline]] inline void round(Word a, Word b, Word c, Word& d, Word e, Word f, Word g,
                                         Word& h, Word constantPlusWord) {
  const Word t1 = h + Family::bigSigma1(e) + (g ^ (e & (f ^ g))) + constantPlusWord;
  const Word t2 = Family::bigSigma0(a) + ((a & b) | (c & (a | b)));
  d += t1;
  h = t1 + t2;
}

// Eight rounds on the working variables `v`; `constantPlusWord(i)` yields the round constant
// plus the schedule word of round i of the eight.
template <typename Family, typename Word, typename ConstantPlusWord>
[[gnu::always_inline]] inline void eightRounds(Word* v, ConstantPlusWord constantPlusWord) {
  round<Family>(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], constantPlusWord(0));
  round<Family>(v[7], v[0], v[1], v[2], v[3], v[4], v[5], v[6], constantPlusWord(1));
  round<Family>(v[6], v[7], v[0], v[1], v[2], v[3], v[4], v[5], constantPlusWord(2));
  round<Family>(v[5], v[6], v[7], v[0], v[1], v[2], v[3], v[4], constantPlusWord(3));
  round<Family>(v[4], v[5], v[6], v[7], v[0], v[1], v[2], v[3], constantPlusWord(4));
  round<Family>(v[3], v[4], v[5], v[6], v[7], v[0], v[1], v[2], constantPlusWord(5));
  round<Family>(v[2], v[3], v[4], v[5], v[6], v[7], v[0], v[1], constantPlusWord(6));
  round<Family>(v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[0], constantPlusWord(7));
}

}  // namespace sha2
