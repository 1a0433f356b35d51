// The package document reader on arbitrary bytes: the same bytes read as a Manifest into a
// reference table and shown as an Index. Whatever the bytes, the Manifest is either read
// (every record with a known algorithm, nothing matched yet) or rejected with its one status,
// and the Index display never fails.
#include <cstddef>
#include <cstdint>

#include "digest/digest.h"
#include "unpack/document_reader.h"
#include "unpack/reference_table.h"

namespace {

bool isReaderAlgorithm(std::int32_t algorithm) {
  return algorithm == Sha1 || algorithm == Sha256 || algorithm == Sha384 || algorithm == Sha512;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteBuffer bytes(data, data + size);
  ReferenceTable table;
  const std::int32_t status = parseManifest(bytes, table);
  if (status != 0 && status != kManifestRejected) __builtin_trap();
  for (const auto& [uri, reference] : table) {
    if (!isReaderAlgorithm(reference.algorithm) || reference.matched) __builtin_trap();
    // A decoded digest never holds more bytes than its text had characters.
    if (reference.expected.size() > size) __builtin_trap();
  }
  showIndexInfo(bytes, (size & 1) != 0);
  return 0;
}
