// Reading a package's two documents: an entry's bytes, META-INF/Manifest.xml into the
// ReferenceTable, and META-INF/Index.xml shown as the "Index info:" block.
#pragma once

#include <cstdint>

#include "digest/digest.h"
#include "platform/zip_reader.h"
#include "unpack/reference_table.h"

inline constexpr std::int32_t kManifestRejected = -146;

// The whole uncompressed data of entry `index`, read in 102,400-byte pieces. Empty when the
// entry cannot be opened or its data fails to read whole.
ByteBuffer readEntryBytes(const ZipReader& archive, std::uint64_t index);

// Fills the empty `table` from the Manifest document: 0, or kManifestRejected for a document
// that is empty, ill-formed, not rooted at "Manifest", or has a Reference without a URI.
// A later Reference with a URI already present replaces the earlier one.
std::int32_t parseManifest(const ByteBuffer& bytes, ReferenceTable& table);

// Prints "Index info:" and, for a well-formed document rooted at "Index", one line per child
// element: two spaces, its name, ": " and its text ("[none]" when it has none). Never fails.
void showIndexInfo(const ByteBuffer& bytes, bool utf8);
