/*
 * Lookup tables and small text helpers for the package format. One table maps algorithm codes to
 * digest method URIs in both directions, and names are compared and escaped byte by byte,
 * independent of locale.
 */
#include "pack/package_format.h"

#include "digest/digest.h"

namespace {

struct MethodUri {
  std::int32_t algorithm;
  const char* uri;
};

constexpr MethodUri kMethodUris[] = {
    {Sha1, "http://www.w3.org/2000/09/xmldsig#sha1"},
    {Sha256, "http://www.w3.org/2001/04/xmlenc#sha256"},
    {Sha384, "http://www.w3.org/2001/04/xmldsig-more#sha384"},
    {Sha512, "http://www.w3.org/2001/04/xmlenc#sha512"},
};

// Only A to Z change, so the bytes of multibyte UTF-8 names pass unchanged.
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

const char* digestMethodUri(std::int32_t algorithm) {
  for (const MethodUri& m : kMethodUris) {
    if (m.algorithm == algorithm) return m.uri;
  }
  return nullptr;
}

std::int32_t algorithmFromUri(std::string_view uri, std::int32_t current) {
  for (const MethodUri& m : kMethodUris) {
    if (uri == m.uri) return m.algorithm;
  }
  return current;
}

bool isManifestEntryName(std::string_view name) {
  // Equal length is required first: "meta-inf/MANIFEST.XML" matches, "META-INF/Manifest.xml.bak"
  // does not.
  if (name.size() != kManifestEntryName.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (asciiLower(name[i]) != asciiLower(kManifestEntryName[i])) return false;
  }
  return true;
}

std::string escapeXmlText(std::string_view text) {
  std::string out;
  // Reserves the input size, a lower bound, since each entity adds bytes.
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // An apostrophe stays as it is; the shown documents quote attributes with '"'.
      default: out.push_back(c);
    }
  }
  return out;
}
