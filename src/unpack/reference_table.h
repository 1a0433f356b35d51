// The Manifest read back: for each Reference URI, the digest algorithm, the recorded digest
// and whether a package entry has been checked against it. The unpack command owns one table
// per run; the document reader fills it and the check sets the `matched` flags.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "digest/digest.h"

struct ManifestReference {
  std::int32_t algorithm = Sha256;
  ByteBuffer expected;  // decoded DigestValue; empty when the Reference gave none
  bool matched = false;  // a package entry with this URI has been checked
};

// Orders URIs by their bytes taken as unsigned values; a proper prefix sorts first.
struct UriLess {
  bool operator()(std::string_view a, std::string_view b) const {
    // char_traits<char> compares as unsigned char, whatever the signedness of char.
    return a.compare(b) < 0;
  }
  using is_transparent = void;
};

// Keyed by the URI attribute exactly as the XML parser delivers it (UTF-8, references
// resolved); the empty URI is a valid key.
using ReferenceTable = std::map<std::string, ManifestReference, UriLess>;
