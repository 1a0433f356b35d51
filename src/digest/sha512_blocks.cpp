#include <bit>
#include <cstring>

#include "digest/big_endian.h"
#include "digest/sha2_rounds.h"
#include "digest/sha_blocks.h"
#include "digest/sha_round_constants.h"

namespace {

struct Sha512Family {
  using Word = std::uint64_t;
  static Word bigSigma0(Word x) { return std::rotr(x, 28) ^ std::rotr(x, 34) ^ std::rotr(x, 39); }
  static Word bigSigma1(Word x) { return std::rotr(x, 14) ^ std::rotr(x, 18) ^ std::rotr(x, 41); }
};

using Word = Sha512Family::Word;

// The message schedule runs two words at a time in vector registers, beside the scalar
// rounds: the rounds are bound by their dependency chain and leave the vector units idle,
// and the rotations of the schedule would otherwise compete with theirs. Written with the
// compiler's generic vector types, it needs no particular instruction set.
typedef Word WordPair __attribute__((vector_size(16)));

inline WordPair rotateRight(WordPair x, int n) { return (x >> n) | (x << (64 - n)); }
inline WordPair smallSigma0(WordPair x) { return rotateRight(x, 1) ^ rotateRight(x, 8) ^ (x >> 7); }
inline WordPair smallSigma1(WordPair x) {
  return rotateRight(x, 19) ^ rotateRight(x, 61) ^ (x >> 6);
}

// Stores words t and t + 1 of the schedule, each plus its round constant, where the rounds
// read them.
[[gnu::always_inline]] inline void storeConstantPlusWords(Word* out, WordPair words, int t) {
  WordPair constants;
  std::memcpy(&constants, kSha512RoundConstants + t, sizeof constants);
  words += constants;
  std::memcpy(out, &words, sizeof words);
}

// The schedule is a ring of eight pairs, pair p holding words 2p and 2p + 1 modulo 16; the
// next pair at position p replaces the one sixteen words back.
template <int p>
[[gnu::always_inline]] inline void schedulePair(WordPair* w, Word* constantPlusWords, int t) {
  const WordPair minus7 = __builtin_shufflevector(w[(p + 4) % 8], w[(p + 5) % 8], 1, 2);
  const WordPair minus15 = __builtin_shufflevector(w[p], w[(p + 1) % 8], 1, 2);
  w[p] += smallSigma1(w[(p + 7) % 8]) + minus7 + smallSigma0(minus15);
  storeConstantPlusWords(constantPlusWords + 2 * p, w[p], t + 2 * (p % 4));
}

// Schedules the four pairs from ring position p on, for the rounds from round t on.
template <int p>
[[gnu::always_inline]] inline void scheduleFourPairs(WordPair* w, Word* constantPlusWords, int t) {
  schedulePair<p>(w, constantPlusWords, t);
  schedulePair<p + 1>(w, constantPlusWords, t);
  schedulePair<p + 2>(w, constantPlusWords, t);
  schedulePair<p + 3>(w, constantPlusWords, t);
}

void compressBlock(Word* hash, const unsigned char* block) {
  WordPair w[8];
  Word constantPlusWords[16];
  for (int p = 0; p < 8; ++p) {
    w[p] = WordPair{loadBigEndian64(block + 16 * p), loadBigEndian64(block + 16 * p + 8)};
    storeConstantPlusWords(constantPlusWords + 2 * p, w[p], 2 * p);
  }
  Word v[8];
  for (int i = 0; i < 8; ++i) v[i] = hash[i];
  const auto firstEight = [&](int i) { return constantPlusWords[i]; };
  const auto secondEight = [&](int i) { return constantPlusWords[8 + i]; };
  // Each half of the ring is refilled for sixteen rounds later as soon as it has been used.
  for (int t = 16; t < 80; t += 16) {
    sha2::eightRounds<Sha512Family>(v, firstEight);
    scheduleFourPairs<0>(w, constantPlusWords, t);
    sha2::eightRounds<Sha512Family>(v, secondEight);
    scheduleFourPairs<4>(w, constantPlusWords, t + 8);
  }
  sha2::eightRounds<Sha512Family>(v, firstEight);
  sha2::eightRounds<Sha512Family>(v, secondEight);
  for (int i = 0; i < 8; ++i) hash[i] += v[i];
}

}  // namespace

void sha512BlocksPortable(std::uint64_t* hash, const unsigned char* blocks, std::size_t count) {
  for (std::size_t n = 0; n < count; ++n) compressBlock(hash, blocks + 128 * n);
}
