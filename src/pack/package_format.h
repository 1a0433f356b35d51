// What a package is, shared by the packer and the unpacker: the META-INF names, the digest
// method URIs, and the XML text escaping of the two documents.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view kMetaInfFolder = "META-INF/";
inline constexpr std::string_view kIndexEntryName = "META-INF/Index.xml";
inline constexpr std::string_view kManifestEntryName = "META-INF/Manifest.xml";
inline constexpr std::string_view kXmlDsigNamespace = "http://www.w3.org/2000/09/xmldsig#";

// The DigestMethod Algorithm URI of an algorithm code (0, 2, 3, 4); nullptr for any other.
const char* digestMethodUri(std::int32_t algorithm);

// The algorithm code that `uri` names exactly (case-sensitive, no trimming), or `current`
// when it names none.
std::int32_t algorithmFromUri(std::string_view uri, std::int32_t current);

// True when `name` is "META-INF/Manifest.xml" ignoring ASCII letter case.
bool isManifestEntryName(std::string_view name);

// `text` with & < > " replaced by their predefined entities; every other byte unchanged.
std::string escapeXmlText(std::string_view text);
