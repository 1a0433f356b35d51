// The readable byte stream that the digest engine and the extractor consume: an open file or
// the decompressing stream of a package entry.
#pragma once

#include <cstddef>

class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Reads up to `size` bytes into `data`. Returns the count read, 0 at the end of the data,
  // or -1 when the data cannot be read (an I/O error, a corrupt or truncated entry). A stream
  // that returned -1 stays failed.
  virtual long long read(void* data, std::size_t size) = 0;
  // Moves back to the first byte and clears any end or error state. False when it cannot.
  virtual bool rewind() = 0;
};
