// The text of the two META-INF documents: the Index (title, date, user, host) and the
// Manifest (one digest Reference per packaged file). UTF-8, no declaration, no whitespace.
#pragma once

#include <cstdint>

#include "digest/digest.h"
#include "pack/target_collection.h"

// Builds META-INF/Index.xml for the normalized target path. 0 with `out` holding the
// document; -1 when `targetPath` is absent, -2 when it is empty once one trailing '/' is
// dropped (the root directory). `out` is untouched on failure.
std::int32_t buildIndexDocument(const char* targetPath, ByteBuffer& out);

// Builds META-INF/Manifest.xml over `files` (full paths; the first `prefixLength` bytes
// are dropped for the URI), skipping "META-INF/Manifest.xml" in any letter case. Each file
// is opened, digested with `algorithm` and closed before the next. 0 with `out` holding the
// document; -112 no files, -131 an algorithm without a method URI, -110 a file that cannot
// be opened, -130 the digest failed (after writing "Error: hash calculate error"). `out` is
// untouched on failure.
std::int32_t buildManifestDocument(std::int32_t prefixLength, const TargetList& files,
                                   std::int32_t algorithm, ByteBuffer& out);
