/*
 * Reads whole entries into memory and turns the two package documents into data: the Manifest's
 * Reference elements become the ReferenceTable used by the digest check, and the Index's child
 * elements are printed. Both parsers walk only the root's direct children, and a Reference's own
 * children are read through readReferenceChildren.
 */
#include "unpack/document_reader.h"

#include <string>

#include "digest/text_encoding.h"
#include "pack/package_format.h"
#include "platform/console.h"
#include "unpack/xml_document.h"

namespace {

constexpr std::size_t kReadSize = 102400;

// Reads the DigestMethod and DigestValue children of one Reference element into `record`;
// a later one of either overrides an earlier one.
void readReferenceChildren(const XmlElement& reference, ManifestReference& record) {
  for (XmlElement child = reference.firstChild(); child; child = child.nextSibling()) {
    std::string text;
    if (child.isNamed("DigestMethod")) {
      if (child.attribute("Algorithm", text))
        record.algorithm = algorithmFromUri(text, record.algorithm);
    } else if (child.isNamed("DigestValue")) {
      if (child.content(text)) record.expected = fromBase64Text(text.c_str());
    }
  }
}

}  // namespace

ByteBuffer readEntryBytes(const ZipReader& archive, std::uint64_t index) {
  ByteBuffer bytes;
  ZipEntryStream stream;
  if (!stream.open(archive, index)) return bytes;
  for (;;) {
    const std::size_t used = bytes.size();
    // The buffer grows by a full piece and then shrinks to what was read. Reads of 102,400, 47,600
    // and 0 bytes leave 102,400 bytes, then 150,000, and the final empty read returns those
    // 150,000.
    bytes.resize(used + kReadSize);
    const long long got = stream.read(bytes.data() + used, kReadSize);
    // A failed read discards everything gathered so far, so a partial entry is never returned.
    if (got < 0) return {};
    bytes.resize(used + static_cast<std::size_t>(got));
    if (got == 0) return bytes;
  }
}

std::int32_t parseManifest(const ByteBuffer& bytes, ReferenceTable& table) {
  XmlDocument document;
  if (!document.parse(bytes)) return kManifestRejected;
  const XmlElement root = document.root();
  if (!root || !root.isNamed("Manifest")) return kManifestRejected;
  for (XmlElement reference = root.firstChild(); reference; reference = reference.nextSibling()) {
    if (!reference.isNamed("Reference")) continue;
    std::string uri;
    // A Reference without a URI rejects the whole document, even though earlier References are
    // already in the table.
    if (!reference.attribute("URI", uri)) return kManifestRejected;
    ManifestReference record;
    readReferenceChildren(reference, record);
    table[uri] = std::move(record);
  }
  return 0;
}

void showIndexInfo(const ByteBuffer& bytes, bool utf8) {
  printLine("Index info:");
  XmlDocument document;
  if (!document.parse(bytes)) return;
  const XmlElement root = document.root();
  if (!root || !root.isNamed("Index")) return;
  for (XmlElement element = root.firstChild(); element; element = element.nextSibling()) {
    std::string value = "[none]";
    std::string text;
    // Text that cannot be read keeps the "[none]" placeholder, and the element is printed either
    // way.
    if (element.content(text)) outputTextFromUtf8(utf8, text.c_str(), value);
    std::string name;
    outputTextFromUtf8(utf8, element.name().c_str(), name);
    printLine("  " + name + ": " + value);
  }
}
