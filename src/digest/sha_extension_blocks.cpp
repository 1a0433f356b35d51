// SHA-1 and SHA-256 compression on the x86 SHA extensions. Only these functions are compiled
// for the extensions (through the target attribute), so the rest of the program runs on any
// x86-64 processor; the caller checks shaExtensionsAvailable() before choosing them.
#include "digest/sha_blocks.h"
#include "digest/sha_round_constants.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <immintrin.h>

#include <utility>

namespace {

// Loads four big-endian message words of a block into lanes 0..3 (SHA-256 order).
[[gnu::target("sha,sse4.1"), gnu::always_inline]] inline __m128i loadSha256Words(
    const unsigned char* p) {
  const __m128i swap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), swap);
}

// Rounds 4g..4g+3. The four message registers form a ring: group g consumes w[g % 4], and
// the schedule for later groups is advanced with msg1/msg2 while the rounds run.
template <int g>
[[gnu::target("sha,sse4.1"), gnu::always_inline]] inline void sha256Group(
    __m128i& abef, __m128i& cdgh, __m128i (&w)[4], const unsigned char* block) {
  if constexpr (g < 4) w[g] = loadSha256Words(block + 16 * g);
  __m128i words = _mm_add_epi32(
      w[g % 4], _mm_loadu_si128(reinterpret_cast<const __m128i*>(kSha256RoundConstants + 4 * g)));
  cdgh = _mm_sha256rnds2_epu32(cdgh, abef, words);
  if constexpr (g >= 3 && g <= 14) {
    __m128i& next = w[(g + 1) % 4];
    next = _mm_add_epi32(next, _mm_alignr_epi8(w[g % 4], w[(g + 3) % 4], 4));
    next = _mm_sha256msg2_epu32(next, w[g % 4]);
  }
  words = _mm_shuffle_epi32(words, 0x0E);
  abef = _mm_sha256rnds2_epu32(abef, cdgh, words);
  if constexpr (g >= 1 && g <= 12) {
    w[(g + 3) % 4] = _mm_sha256msg1_epu32(w[(g + 3) % 4], w[g % 4]);
  }
}

template <int... g>
[[gnu::target("sha,sse4.1"), gnu::always_inline]] inline void sha256Block(
    __m128i& abef, __m128i& cdgh, const unsigned char* block, std::integer_sequence<int, g...>) {
  __m128i w[4];
  (sha256Group<g>(abef, cdgh, w, block), ...);
}

// Rounds 4g..4g+3 of SHA-1, with the same ring of message registers; the two E registers
// alternate between carrying the next E and saving ABCD.
template <int g>
[[gnu::target("sha,sse4.1"), gnu::always_inline]] inline void sha1Group(
    __m128i& abcd, __m128i& e0, __m128i& e1, __m128i (&w)[4], const unsigned char* block) {
  const __m128i swap = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
  if constexpr (g < 4) {
    w[g] =
        _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * g)), swap);
  }
  __m128i& e = g % 2 == 0 ? e0 : e1;
  __m128i& saved = g % 2 == 0 ? e1 : e0;
  if constexpr (g == 0) {
    e = _mm_add_epi32(e, w[0]);
  } else {
    e = _mm_sha1nexte_epu32(e, w[g % 4]);
  }
  saved = abcd;
  if constexpr (g >= 3 && g <= 18) {
    w[(g + 1) % 4] = _mm_sha1msg2_epu32(w[(g + 1) % 4], w[g % 4]);
  }
  abcd = _mm_sha1rnds4_epu32(abcd, e, g / 5);
  if constexpr (g >= 1 && g <= 16) w[(g + 3) % 4] = _mm_sha1msg1_epu32(w[(g + 3) % 4], w[g % 4]);
  if constexpr (g >= 2 && g <= 17) w[(g + 2) % 4] = _mm_xor_si128(w[(g + 2) % 4], w[g % 4]);
}

template <int... g>
[[gnu::target("sha,sse4.1"), gnu::always_inline]] inline void sha1Block(
    __m128i& abcd, __m128i& e0, const unsigned char* block, std::integer_sequence<int, g...>) {
  __m128i w[4];
  __m128i e1;
  (sha1Group<g>(abcd, e0, e1, w, block), ...);
}

}  // namespace

bool shaExtensionsAvailable() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  const bool ssse3 = (ecx & bit_SSSE3) != 0;
  const bool sse41 = (ecx & bit_SSE4_1) != 0;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
  const bool sha = (ebx & bit_SHA) != 0;
  return ssse3 && sse41 && sha;
}

[[gnu::target("sha,sse4.1")]] void sha256BlocksShaExtensions(std::uint32_t* hash,
                                                             const unsigned char* blocks,
                                                             std::size_t count) {
  // The rounds instructions keep the state as the pairs ABEF and CDGH.
  const __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hash));
  const __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hash + 4));
  const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  for (std::size_t n = 0; n < count; ++n, blocks += 64) {
    const __m128i abefStart = abef;
    const __m128i cdghStart = cdgh;
    sha256Block(abef, cdgh, blocks, std::make_integer_sequence<int, 16>());
    abef = _mm_add_epi32(abef, abefStart);
    cdgh = _mm_add_epi32(cdgh, cdghStart);
  }
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(hash), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(hash + 4), _mm_alignr_epi8(dchg, feba, 8));
}

[[gnu::target("sha,sse4.1")]] void sha1BlocksShaExtensions(std::uint32_t* hash,
                                                           const unsigned char* blocks,
                                                           std::size_t count) {
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hash)), 0x1B);
  __m128i e0 = _mm_set_epi32(static_cast<int>(hash[4]), 0, 0, 0);
  for (std::size_t n = 0; n < count; ++n, blocks += 64) {
    const __m128i abcdStart = abcd;
    const __m128i eStart = e0;
    sha1Block(abcd, e0, blocks, std::make_integer_sequence<int, 20>());
    e0 = _mm_sha1nexte_epu32(e0, eStart);
    abcd = _mm_add_epi32(abcd, abcdStart);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(hash), _mm_shuffle_epi32(abcd, 0x1B));
  hash[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e0, 3));
}

#else

bool shaExtensionsAvailable() { return false; }

void sha1BlocksShaExtensions(std::uint32_t* hash, const unsigned char* blocks, std::size_t count) {
  sha1BlocksPortable(hash, blocks, count);
}

void sha256BlocksShaExtensions(std::uint32_t* hash, const unsigned char* blocks,
                               std::size_t count) {
  sha256BlocksPortable(hash, blocks, count);
}

#endif
