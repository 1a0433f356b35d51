// The digest check: every entry that the Manifest should cover is digested from the package
// and compared with its Reference; every failure is reported before the check fails.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/zip_reader.h"
#include "unpack/reference_table.h"
#include "unpack/unpack_settings.h"

// True when the check passes `name` by: a directory entry, the Manifest itself (any letter
// case), or a file in META-INF/ other than the Index that no Reference names (one that a
// post-exec hook added after the Manifest was made).
// `listed` tells whether a Reference names the entry.
bool isLeftOutOfCheck(std::string_view name, bool listed);

// True when `computed` equals the first bytes of `expected`; a shorter `expected` differs.
bool digestMatches(const ByteBuffer& expected, const ByteBuffer& computed);

// Checks every entry in archive order, then reports the References that matched none.
// Returns 0; -148 when a Reference matched no entry; otherwise -146 or -147 of the last
// failing entry; or, at once, the negative result of a digest that could not be computed.
std::int32_t checkPackage(const ZipReader& archive, ReferenceTable& table,
                          const UnpackSettings& settings);
