// The digest engine against published digests, fed whole and in uneven pieces, and its
// statuses and states: open, computed, corrupted.
#include "digest/digest_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "digest/digest.h"
#include "digest/sha_blocks.h"
#include "unit/digest_vectors.h"

namespace {

// The engine writes 28 bytes for Sha224, so only those are compared, whatever digestLength
// reports.
int engineDigestLength(std::int32_t algorithm) {
  return algorithm == Sha224 ? 28 : digestLength(algorithm);
}

// Feeds the message in pieces whose sizes cycle through `pieces`, then takes the digest.
std::string digestInPieces(const DigestVector& v, const std::vector<std::size_t>& pieces) {
  DigestContext context;
  EXPECT_EQ(digestReset(&context, v.algorithm), 0);
  const auto* bytes = reinterpret_cast<const unsigned char*>(v.message.data());
  std::size_t offset = 0;
  // The loop is driven by offset, so an empty message feeds nothing and takes the digest of a
  // freshly reset context.
  for (std::size_t i = 0; offset < v.message.size(); ++i) {
    const std::size_t size = std::min(pieces[i % pieces.size()], v.message.size() - offset);
    EXPECT_EQ(digestInput(&context, bytes + offset, static_cast<std::uint32_t>(size)), 0);
    offset += size;
  }
  // 64 bytes hold the longest digest; zeroing keeps the bytes past a shorter digest defined.
  unsigned char out[64] = {};
  EXPECT_EQ(digestResult(&context, out), 0);
  return lowerHex(out, static_cast<std::size_t>(engineDigestLength(v.algorithm)));
}

std::string describe(const DigestVector& v) {
  return v.name + " algorithm " + std::to_string(v.algorithm);
}

// Runs a test once on the portable SHA-1/SHA-256 code and once on the processor's SHA
// extensions (skipped where the processor lacks them).
class DigestPathTest : public ::testing::TestWithParam<bool> {
 protected:
  // preferShaExtensions reports the path in effect; asking for extensions and getting the portable
  // code means the processor lacks them.
  void SetUp() override {
    if (preferShaExtensions(GetParam()) != GetParam()) GTEST_SKIP() << "no SHA extensions";
  }
  // Sets the preference back to true after each run so the next test starts from the same setting.
  void TearDown() override { preferShaExtensions(true); }
};

INSTANTIATE_TEST_SUITE_P(BlockFunctions, DigestPathTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Extensions" : "Portable"; });

TEST_P(DigestPathTest, MatchesPublishedDigestsFedWhole) {
  for (const auto& list : {standardVectors(), millionAVectors()}) {
    for (const DigestVector& v : list) {
      // A single piece longer than the message makes the whole message one call.
      EXPECT_EQ(digestInPieces(v, {v.message.size() + 1}), v.digest) << describe(v);
    }
  }
}

TEST_P(DigestPathTest, MatchesPublishedDigestsFedInUnevenPieces) {
  // Piece sizes that start, straddle and complete blocks of both sizes.
  const std::vector<std::vector<std::size_t>> splits = {
      {1}, {3, 61, 64, 1}, {127, 129, 5}, {64}, {128, 200, 7}};
  // Blocks are 64 bytes for the 32-bit algorithms and 128 for SHA-384/512. Example: {3, 61, 64, 1}
  // completes the first 64-byte block with its second piece, feeds an aligned block, then starts
  // the next; {127, 129, 5} ends exactly on two 128-byte blocks.
  for (const DigestVector& v : standardVectors()) {
    for (const auto& split : splits) {
      EXPECT_EQ(digestInPieces(v, split), v.digest) << describe(v) << " first piece " << split[0];
    }
  }
  for (const DigestVector& v : millionAVectors()) {
    // The long messages get one cycling split only, keeping the test fast.
    EXPECT_EQ(digestInPieces(v, {1000, 37, 4096}), v.digest) << describe(v);
  }
}

TEST(DigestEngineTest, ExtensionBlocksEqualPortableBlocksFromAnyState) {
  if (!shaExtensionsAvailable()) GTEST_SKIP() << "no SHA extensions";
  // A fixed seed makes any failing trial reproducible.
  std::mt19937 random(1234);
  std::vector<unsigned char> blocks(64 * 40);
  for (int trial = 0; trial < 200; ++trial) {
    for (unsigned char& b : blocks) b = static_cast<unsigned char>(random());
    std::uint32_t start[8];
    for (std::uint32_t& word : start) word = static_cast<std::uint32_t>(random());
    // Cycles the block count through 1 to 40, each count five times over the 200 trials.
    const std::size_t count = 1 + trial % 40;
    const std::pair<Sha32BlockFunction, Sha32BlockFunction> pairs[] = {
        {sha1BlocksPortable, sha1BlocksShaExtensions},
        {sha256BlocksPortable, sha256BlocksShaExtensions}};
    for (const auto& [portable, extensions] : pairs) {
      std::uint32_t expected[8], actual[8];
      std::copy(std::begin(start), std::end(start), expected);
      std::copy(std::begin(start), std::end(start), actual);
      // Both functions start from the same eight words over the same blocks, and all eight words
      // are compared.
      portable(expected, blocks.data(), count);
      extensions(actual, blocks.data(), count);
      ASSERT_TRUE(std::equal(std::begin(expected), std::end(expected), actual))
          << "trial " << trial << (portable == sha1BlocksPortable ? " SHA-1" : " SHA-256");
    }
  }
}

TEST(DigestEngineTest, NullArgumentsAndUnknownAlgorithm) {
  DigestContext context;
  unsigned char out[64];
  const unsigned char byte = 'x';
  // A null context or output buffer gives 1, but zero-length input with a null context gives 0.
  EXPECT_EQ(digestReset(nullptr, Sha256), 1);
  EXPECT_EQ(digestInput(nullptr, nullptr, 0), 0);
  EXPECT_EQ(digestInput(nullptr, &byte, 1), 1);
  ASSERT_EQ(digestReset(&context, Sha256), 0);
  EXPECT_EQ(digestInput(&context, nullptr, 1), 1);
  EXPECT_EQ(digestResult(&context, nullptr), 1);
  EXPECT_EQ(digestResult(nullptr, out), 1);

  // An unknown algorithm gives 4 and is still stored in the context; the later calls on that
  // context give 4 too.
  EXPECT_EQ(digestReset(&context, 7), 4);
  EXPECT_EQ(context.algorithm, 7);
  EXPECT_EQ(digestReset(&context, -1), 4);
  EXPECT_EQ(digestInput(&context, &byte, 1), 4);
  EXPECT_EQ(digestResult(&context, out), 4);
}

TEST(DigestEngineTest, ComputedContextRepeatsItsDigestAndRefusesInput) {
  for (std::int32_t algorithm : {Sha1, Sha224, Sha256, Sha384, Sha512}) {
    SCOPED_TRACE(algorithm);
    DigestContext context;
    ASSERT_EQ(digestReset(&context, algorithm), 0);
    ASSERT_EQ(digestInput(&context, reinterpret_cast<const unsigned char*>("abc"), 3), 0);
    unsigned char first[64] = {}, second[64] = {};
    ASSERT_EQ(digestResult(&context, first), 0);
    // A second result with no input in between repeats the same digest.
    ASSERT_EQ(digestResult(&context, second), 0);
    EXPECT_EQ(std::memcmp(first, second, sizeof first), 0);

    const unsigned char byte = 'd';
    EXPECT_EQ(digestInput(&context, &byte, 0), 0);
    // Non-empty input after the result gives 3; from then on the result also gives 3 and writes
    // nothing, checked through the 0xEE fill.
    EXPECT_EQ(digestInput(&context, &byte, 1), 3);
    unsigned char untouched[64];
    std::memset(untouched, 0xEE, sizeof untouched);
    EXPECT_EQ(digestResult(&context, untouched), 3);
    EXPECT_EQ(untouched[0], 0xEE);
    EXPECT_EQ(digestInput(&context, &byte, 1), 3);

    // A reset opens the context again.
    ASSERT_EQ(digestReset(&context, algorithm), 0);
    ASSERT_EQ(digestInput(&context, reinterpret_cast<const unsigned char*>("abc"), 3), 0);
    ASSERT_EQ(digestResult(&context, second), 0);
    EXPECT_EQ(std::memcmp(first, second, sizeof first), 0);
  }
}

// After the result the context keeps its computed mark, while the bit length and message block are
// zeroed, so "secret" no longer sits in it.
TEST(DigestEngineTest, FinishingWipesTheMessageBlockAndLength) {
  DigestContext context;
  ASSERT_EQ(digestReset(&context, Sha256), 0);
  ASSERT_EQ(digestInput(&context, reinterpret_cast<const unsigned char*>("secret"), 6), 0);
  unsigned char out[32];
  ASSERT_EQ(digestResult(&context, out), 0);
  const Sha32State& state = context.state.sha32;
  EXPECT_EQ(state.computed, 1);
  EXPECT_EQ(state.lengthLow, 0u);
  EXPECT_EQ(state.lengthHigh, 0u);
  for (unsigned char b : state.messageBlock) EXPECT_EQ(b, 0);
}

// Puts a context's bit length `bytesLeft` bytes short of the largest length it can count.
void nearFullLength(DigestContext& context, std::uint64_t bytesLeft) {
  // Example for bytesLeft 1: the count is 2^64 - 16 bits, one byte adds 8 to reach 2^64 - 8, the
  // largest whole-byte count, and any further byte overflows.
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  if (context.algorithm == Sha384 || context.algorithm == Sha512) {
    context.state.sha64.lengthHigh = kMax;
    // lengthHigh all ones puts the 128-bit counter just as near its top.
    context.state.sha64.lengthLow = kMax - 7 - 8 * bytesLeft;
  } else {
    const std::uint64_t bits = kMax - 7 - 8 * bytesLeft;
    context.state.sha32.lengthLow = static_cast<std::uint32_t>(bits);
    context.state.sha32.lengthHigh = static_cast<std::uint32_t>(bits >> 32);
  }
}

TEST(DigestEngineTest, LengthOverflowCorruptsTheContextAtTheNextCall) {
  const unsigned char bytes[4] = {1, 2, 3, 4};
  for (std::int32_t algorithm : {Sha1, Sha256, Sha512}) {
    SCOPED_TRACE(algorithm);
    DigestContext context;
    unsigned char out[64];
    // The last byte that fits is taken without complaint.
    ASSERT_EQ(digestReset(&context, algorithm), 0);
    // Exactly the one byte that still fits is accepted, and the digest is still produced.
    nearFullLength(context, 1);
    EXPECT_EQ(digestInput(&context, bytes, 1), 0);
    EXPECT_EQ(digestInput(&context, bytes, 0), 0);
    EXPECT_EQ(digestResult(&context, out), 0);

    ASSERT_EQ(digestReset(&context, algorithm), 0);
    nearFullLength(context, 1);
    // Two bytes overflow, yet this call gives 0; the next non-empty input gives 1, empty input
    // still gives 0 and the result gives 1.
    EXPECT_EQ(digestInput(&context, bytes, 2), 0);
    EXPECT_EQ(digestInput(&context, bytes, 1), 1);
    EXPECT_EQ(digestInput(&context, bytes, 0), 0);
    EXPECT_EQ(digestResult(&context, out), 1);

    // A reset clears the corrupted state, and a short message digests normally again.
    ASSERT_EQ(digestReset(&context, algorithm), 0);
    EXPECT_EQ(digestInput(&context, bytes, 4), 0);
    EXPECT_EQ(digestResult(&context, out), 0);
  }
}

}  // namespace
