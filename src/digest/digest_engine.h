// The digest context behind the opaque `DigestContext` of digest.h: the algorithm code and the
// running state of one SHA computation, in one of two state families sharing storage.
#pragma once

#include <cstdint>

// SHA-1, SHA-224 and SHA-256: 512-bit blocks of 32-bit words. SHA-1 uses the first five
// words of the intermediate hash.
struct Sha32State {
  std::uint32_t intermediateHash[8];
  std::uint32_t lengthLow;  // message length in bits
  std::uint32_t lengthHigh;
  std::int16_t blockIndex;  // bytes now held in messageBlock
  unsigned char messageBlock[64];
  int computed;   // 1 once the digest has been finished
  int corrupted;  // 0 while usable, else the status every later call returns
};

// SHA-384 and SHA-512: 1024-bit blocks of 64-bit words.
struct Sha64State {
  std::uint64_t intermediateHash[8];
  std::uint64_t lengthLow;  // message length in bits
  std::uint64_t lengthHigh;
  std::int16_t blockIndex;  // bytes now held in messageBlock
  unsigned char messageBlock[128];
  int computed;
  int corrupted;
};

struct DigestContext {
  std::int32_t algorithm;  // the code given to the last reset, valid or not
  union {
    Sha32State sha32;  // codes 0, 1, 2
    Sha64State sha64;  // codes 3, 4
  } state;
};
