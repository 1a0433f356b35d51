#include "digest/digest.h"
#include "digest/digest_engine.h"
#include "platform/file_system.h"

namespace {

// Fixed so that memory use does not depend on the input's size.
constexpr std::size_t kChunkSize = 102400;

// Digests everything the stream still delivers into `out`, already sized to the digest.
int digestRemainingBytes(std::int32_t algorithm, ByteStream& stream, ByteBuffer& out) {
  DigestContext context;
  if (digestReset(&context, algorithm) != 0) return -2;
  unsigned char chunk[kChunkSize];
  for (;;) {
    const long long count = stream.read(chunk, sizeof chunk);
    // A failed read must never pass for the digest of the bytes read so far.
    if (count < 0) return -3;
    if (count == 0) break;
    if (digestInput(&context, chunk, static_cast<std::uint32_t>(count)) != 0) return -3;
  }
  return digestResult(&context, out.data()) == 0 ? 0 : -4;
}

}  // namespace

int digestLength(std::int32_t algorithm) {
  switch (algorithm) {
    case Sha1:
      return 20;
    case Sha256:
      return 32;
    case Sha384:
      return 48;
    case Sha512:
      return 64;
    default:
      return 0;
  }
}

int digestFile(std::int32_t algorithm, const std::string& path, ByteBuffer& out) {
  const int length = digestLength(algorithm);
  if (length == 0) {
    out.clear();
    return -1;
  }
  out.resize(static_cast<std::size_t>(length));
  InputFile file;
  if (!file.open(path)) return -5;
  return digestRemainingBytes(algorithm, file, out);
}

int digestStream(std::int32_t algorithm, ByteStream& stream, bool rewind, ByteBuffer& out) {
  const bool rewound = !rewind || stream.rewind();
  const int length = digestLength(algorithm);
  if (length == 0) {
    out.clear();
    return -1;
  }
  out.resize(static_cast<std::size_t>(length));
  // A stream that cannot go back would otherwise give the digest of its tail.
  if (!rewound) return -3;
  return digestRemainingBytes(algorithm, stream, out);
}
