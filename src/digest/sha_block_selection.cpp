/*
 * Holds one process-wide pair of SHA-1 and SHA-256 block functions, set from the processor check
 * on first use. preferShaExtensions overwrites the pair, and the getters return whichever pair is
 * current at the time of the call.
 */
#include "digest/sha_blocks.h"

namespace {

struct Sha32Functions {
  Sha32BlockFunction sha1;
  Sha32BlockFunction sha256;
};

Sha32Functions functionsFor(bool useExtensions) {
  if (useExtensions) return {sha1BlocksShaExtensions, sha256BlocksShaExtensions};
  return {sha1BlocksPortable, sha256BlocksPortable};
}

// Asks the processor once, on first use.
Sha32Functions& chosenFunctions() {
  static Sha32Functions functions = functionsFor(shaExtensionsAvailable());
  return functions;
}

}  // namespace

Sha32BlockFunction sha1Blocks() { return chosenFunctions().sha1; }
Sha32BlockFunction sha256Blocks() { return chosenFunctions().sha256; }

bool preferShaExtensions(bool prefer) {
  const bool use = prefer && shaExtensionsAvailable();
  chosenFunctions() = functionsFor(use);
  return use;
}
