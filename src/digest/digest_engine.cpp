/*
 * Runs the SHA algorithms over a DigestContext in three steps. digestReset picks the algorithm and
 * loads its initial hash, digestInput adds bytes any number of times, and digestResult pads the
 * message once and writes the digest. SHA-1, SHA-224 and SHA-256 use the 32-bit state, and SHA-384
 * and SHA-512 the 64-bit one. Shared templates do the buffering, length counting and padding,
 * while each algorithm supplies only its block function and output length. A stored error status
 * is returned by every later input or result call until the next reset.
 */
#include "digest/digest_engine.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "digest/big_endian.h"
#include "digest/digest.h"
#include "digest/sha_blocks.h"

namespace {

// Returned by the public calls; 1 and 3 are also kept in the state's corrupted field.
enum EngineStatus : int {
  kSuccess = 0,
  kNullArgument = 1,  // also the corrupted status after a length overflow
  kStateError = 3,
  kUnknownAlgorithm = 4,
};

constexpr std::uint32_t kSha1Initial[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476,
                                           0xC3D2E1F0};
constexpr std::uint32_t kSha224Initial[8] = {0xc1059ed8, 0x367cd507, 0x3070dd17, 0xf70e5939,
                                             0xffc00b31, 0x68581511, 0x64f98fa7, 0xbefa4fa4};
constexpr std::uint32_t kSha256Initial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                             0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
constexpr std::uint64_t kSha384Initial[8] = {
    0xcbbb9d5dc1059ed8, 0x629a292a367cd507, 0x9159015a3070dd17, 0x152fecd8f70e5939,
    0x67332667ffc00b31, 0x8eb44a8768581511, 0xdb0c2e0d64f98fa7, 0x47b5481dbefa4fa4};
constexpr std::uint64_t kSha512Initial[8] = {
    0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
    0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179};

template <typename State, typename Word, std::size_t kWords>
void startState(State& state, const Word (&initial)[kWords]) {
  // Zeroing first clears the length, block index and both flags, so a finished or failed context
  // can be reused after a reset.
  state = State{};
  std::copy(std::begin(initial), std::end(initial), state.intermediateHash);
}

// How many more bytes the length field can count; a message may hold at most 2^64 - 1 bits
// (SHA-1, SHA-224, SHA-256) or 2^128 - 1 bits (SHA-384, SHA-512).
std::uint64_t bytesBeforeOverflow(const Sha32State& state) {
  // Example: a fresh state holds 0 bits, so 2^61 - 1 more bytes can be counted.
  const std::uint64_t bits = (std::uint64_t{state.lengthHigh} << 32) | state.lengthLow;
  return (std::numeric_limits<std::uint64_t>::max() - bits) / 8;
}

std::uint64_t bytesBeforeOverflow(const Sha64State& state) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  // While the high word is below its maximum there is room for at least 2^64 more bits, more than
  // one call can add, so the largest value is returned. Only a saturated high word makes the low
  // word the limit.
  return state.lengthHigh != kMax ? kMax : (kMax - state.lengthLow) / 8;
}

// Only called with counts that bytesBeforeOverflow allows.
void countBytes(Sha32State& state, std::uint64_t count) {
  // count comes from a 32-bit size, so count * 8 cannot overflow, and the sum stays within the
  // limit checked before.
  const std::uint64_t bits =
      ((std::uint64_t{state.lengthHigh} << 32) | state.lengthLow) + count * 8;
  state.lengthLow = static_cast<std::uint32_t>(bits);
  state.lengthHigh = static_cast<std::uint32_t>(bits >> 32);
}

void countBytes(Sha64State& state, std::uint64_t count) {
  const std::uint64_t low = state.lengthLow + count * 8;
  // An unsigned wrap of the low word shows as its becoming smaller, and it carries into the high
  // word.
  if (low < state.lengthLow) ++state.lengthHigh;
  state.lengthLow = low;
}

void storeLength(Sha32State& state) {
  // The bit length fills the last 8 bytes of the 64-byte block, high word first.
  storeBigEndian32(state.messageBlock + 56, state.lengthHigh);
  storeBigEndian32(state.messageBlock + 60, state.lengthLow);
}

void storeLength(Sha64State& state) {
  // The last 16 bytes of the 128-byte block.
  storeBigEndian64(state.messageBlock + 112, state.lengthHigh);
  storeBigEndian64(state.messageBlock + 120, state.lengthLow);
}

void storeWord(unsigned char* out, std::uint32_t word) { storeBigEndian32(out, word); }
void storeWord(unsigned char* out, std::uint64_t word) { storeBigEndian64(out, word); }

// Adds bytes to the message: completes a partly filled block first, then compresses whole
// blocks straight from the input, and keeps the rest for later.
template <typename State, typename BlockFunction>
void absorb(State& state, const unsigned char* bytes, std::size_t count, BlockFunction blocks) {
  // 64 for the 32-bit state and 128 for the 64-bit one, taken from the buffer's size.
  constexpr std::size_t kBlockSize = sizeof(state.messageBlock);
  std::size_t index = static_cast<std::size_t>(state.blockIndex);
  // Example with 64-byte blocks: blockIndex 60 and 10 new bytes take 4 to fill and compress the
  // block. The other 6 are copied to offset 0 below, so blockIndex becomes 6.
  if (index > 0) {
    const std::size_t taken = std::min(kBlockSize - index, count);
    std::memcpy(state.messageBlock + index, bytes, taken);
    index += taken;
    bytes += taken;
    count -= taken;
    if (index == kBlockSize) {
      blocks(state.intermediateHash, state.messageBlock, 1);
      index = 0;
    }
  }
  if (count >= kBlockSize) {
    const std::size_t whole = count / kBlockSize;
    // Whole blocks go to the block function straight from the caller's memory, with no copy.
    blocks(state.intermediateHash, bytes, whole);
    bytes += whole * kBlockSize;
    count -= whole * kBlockSize;
  }
  // Here either index or count is 0, because a partly filled block that stayed unfilled took all
  // the input.
  if (count > 0) std::memcpy(state.messageBlock + index, bytes, count);
  state.blockIndex = static_cast<std::int16_t>(index + count);
}

template <typename State, typename BlockFunction>
int inputBytes(State& state, const unsigned char* bytes, std::uint32_t count,
               BlockFunction blocks) {
  // After this, digestResult returns 3 as well.
  if (state.computed != 0) {
    state.corrupted = kStateError;
    return kStateError;
  }
  if (state.corrupted != 0) return state.corrupted;
  // Only bytes the length field can still count are hashed and counted.
  const std::uint64_t accepted = std::min<std::uint64_t>(count, bytesBeforeOverflow(state));
  absorb(state, bytes, static_cast<std::size_t>(accepted), blocks);
  countBytes(state, accepted);
  // The overflow is reported by the next call, as the length field would have wrapped on the
  // first byte it could not count.
  if (accepted < count) state.corrupted = kNullArgument;
  return kSuccess;
}

// Appends the 0x80 byte, the zeros and the bit length, then wipes the message block and
// length so that nothing of the message stays in the context.
template <typename State, typename BlockFunction>
void finishMessage(State& state, BlockFunction blocks) {
  constexpr std::size_t kBlockSize = sizeof(state.messageBlock);
  // Where the length field begins: 56 in 64-byte blocks, 112 in 128-byte blocks.
  constexpr std::size_t kLengthOffset = kBlockSize - 2 * sizeof(state.lengthLow);
  std::size_t index = static_cast<std::size_t>(state.blockIndex);
  // blockIndex stays below the block size, so the 0x80 byte always fits.
  state.messageBlock[index++] = 0x80;
  // Example with 64-byte blocks: blockIndex 56 gives index 57, so this block is zero-filled and
  // compressed and the length goes into a second block. blockIndex 55 gives index 56, and
  // everything fits in one block.
  if (index > kLengthOffset) {
    std::memset(state.messageBlock + index, 0, kBlockSize - index);
    blocks(state.intermediateHash, state.messageBlock, 1);
    index = 0;
  }
  std::memset(state.messageBlock + index, 0, kLengthOffset - index);
  storeLength(state);
  blocks(state.intermediateHash, state.messageBlock, 1);
  std::memset(state.messageBlock, 0, kBlockSize);
  state.lengthLow = 0;
  state.lengthHigh = 0;
  state.blockIndex = 0;
  // Later results only re-read the hash words, and later input gets status 3.
  state.computed = 1;
}

template <typename State, typename BlockFunction>
int resultBytes(State& state, BlockFunction blocks, int digestBytes, unsigned char* out) {
  if (state.corrupted != 0) return state.corrupted;
  // Finishing happens once, so asking again gives the same digest.
  if (state.computed == 0) finishMessage(state, blocks);
  constexpr int kWordSize = sizeof(state.intermediateHash[0]);
  // Only leading words are written: 20/4 = 5 for SHA-1, 28/4 = 7 of SHA-224's eight, and 48/8 = 6
  // of SHA-384's eight.
  for (int i = 0; i < digestBytes / kWordSize; ++i) {
    storeWord(out + i * kWordSize, state.intermediateHash[i]);
  }
  return kSuccess;
}

}  // namespace

int digestReset(DigestContext* context, std::int32_t algorithm) {
  if (context == nullptr) return kNullArgument;
  // Stored even when unknown, so later input and result calls also answer 4.
  context->algorithm = algorithm;
  switch (algorithm) {
    case Sha1:
      startState(context->state.sha32, kSha1Initial);
      return kSuccess;
    case Sha224:
      startState(context->state.sha32, kSha224Initial);
      return kSuccess;
    case Sha256:
      startState(context->state.sha32, kSha256Initial);
      return kSuccess;
    case Sha384:
      startState(context->state.sha64, kSha384Initial);
      return kSuccess;
    case Sha512:
      startState(context->state.sha64, kSha512Initial);
      return kSuccess;
    default:
      return kUnknownAlgorithm;
  }
}

int digestInput(DigestContext* context, const unsigned char* bytes, std::uint32_t count) {
  // An empty input succeeds before any check, even with a null context or bytes.
  if (count == 0) return kSuccess;
  if (context == nullptr || bytes == nullptr) return kNullArgument;
  switch (context->algorithm) {
    case Sha1:
      return inputBytes(context->state.sha32, bytes, count, sha1Blocks());
    case Sha224:
    // SHA-224 shares SHA-256's block function and SHA-384 shares SHA-512's; they differ in initial
    // values and output length.
    case Sha256:
      return inputBytes(context->state.sha32, bytes, count, sha256Blocks());
    case Sha384:
    case Sha512:
      return inputBytes(context->state.sha64, bytes, count, sha512Blocks());
    default:
      return kUnknownAlgorithm;
  }
}

int digestResult(DigestContext* context, unsigned char* out) {
  // Checked before the algorithm, so a null argument gives 1 even for an unknown algorithm.
  if (context == nullptr || out == nullptr) return kNullArgument;
  switch (context->algorithm) {
    case Sha1:
      return resultBytes(context->state.sha32, sha1Blocks(), 20, out);
    case Sha224:
      return resultBytes(context->state.sha32, sha256Blocks(), 28, out);
    case Sha256:
      return resultBytes(context->state.sha32, sha256Blocks(), 32, out);
    case Sha384:
      return resultBytes(context->state.sha64, sha512Blocks(), 48, out);
    case Sha512:
      return resultBytes(context->state.sha64, sha512Blocks(), 64, out);
    default:
      return kUnknownAlgorithm;
  }
}
