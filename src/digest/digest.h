// The SHA digest engine (SHA-1, SHA-224, SHA-256, SHA-384, SHA-512 of FIPS 180-4) and the
// whole-input operations over a file or a byte stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/byte_stream.h"

// A digest, or decoded Base64. Resizing keeps the leading bytes and zero-fills new ones.
using ByteBuffer = std::vector<unsigned char>;

// Algorithm codes shared by every module.
enum DigestAlgorithm : std::int32_t {
  Sha1 = 0,
  Sha224 = 1,  // engine only
  Sha256 = 2,  // the default
  Sha384 = 3,
  Sha512 = 4,
};

// Digest length in bytes of an algorithm that the whole-input operations accept (0, 2, 3,
// 4); 0 for any other code, SHA-224 included.
int digestLength(std::int32_t algorithm);

struct DigestContext;  // defined in digest_engine.h

// Engine statuses: 0 success, 1 null argument or length overflow, 3 input after the digest
// was finished, 4 unknown algorithm.
int digestReset(DigestContext* context, std::int32_t algorithm);
int digestInput(DigestContext* context, const unsigned char* bytes, std::uint32_t count);
int digestResult(DigestContext* context, unsigned char* out);

// Digest of the file at `path`. 0 with `out` holding the digest; -1 unaccepted algorithm
// (`out` emptied); -2 reset failed, -3 input refused or the file could not be read, -4 the
// digest could not be finished, -5 the file could not be opened (for -2 to -5 `out` is sized
// to the digest length but holds no digest).
int digestFile(std::int32_t algorithm, const std::string& path, ByteBuffer& out);

// Digest of the rest of `stream` (from its start when `rewind` is set). Results as
// digestFile, without -5; a stream that fails to read gives -3, never a digest.
int digestStream(std::int32_t algorithm, ByteStream& stream, bool rewind, ByteBuffer& out);
