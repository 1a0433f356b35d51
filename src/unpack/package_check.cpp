/*
 * Compares each package entry with the Reference for its name, then reports the References that no
 * entry matched. checkPackage looks every entry up in the table, marks the Reference it finds as
 * matched and hands it to checkEntry. reportUnmatchedReferences runs last, over those flags.
 * Unlisted entries and digest mismatches are reported and the loop goes on, so one run shows every
 * failure.
 */
#include "unpack/package_check.h"

#include <algorithm>
#include <string>

#include "digest/text_encoding.h"
#include "pack/package_format.h"
#include "platform/console.h"
#include "unpack/unpack_status.h"

namespace {

std::string hexOf(const ByteBuffer& bytes) {
  std::string text;
  toHexText(bytes, text);
  return text;
}

// Digests one listed entry and reports the comparison. Returns 0, -147 for a mismatch, or
// the negative result of a digest that could not be computed.
std::int32_t checkEntry(const ZipReader& archive, std::uint64_t index,
                        const ManifestReference& reference, const UnpackSettings& settings) {
  ZipEntryStream stream;
  ByteBuffer computed;
  // An entry that cannot be opened takes kHashCalculateError's status, so it is reported and
  // returned like a digest that failed.
  const int result = stream.open(archive, index)
                         ? digestStream(reference.algorithm, stream, false, computed)
                         : kHashCalculateError.status;
  if (result < 0) {
    reportLine(kHashCalculateError.message);
    return result;
  }
  if (digestMatches(reference.expected, computed)) {
    if (settings.listing()) printLine(" ...ok");
    return 0;
  }
  if (settings.listing()) printLine(" ...ng");
  reportLine(kDigestMismatch.message);
  reportLine(std::string(kManifestDigestLabel) + hexOf(reference.expected));
  reportLine(std::string(kFileDigestLabel) + hexOf(computed));
  return kDigestMismatch.status;
}

bool reportUnmatchedReferences(const ReferenceTable& table, const UnpackSettings& settings) {
  bool any = false;
  // The map is ordered by UriLess, so unmatched URIs are reported in byte order.
  for (const auto& [uri, reference] : table) {
    if (reference.matched) continue;
    any = true;
    if (settings.listing()) printLine("  " + settings.shownUtf8(uri) + " ...ng");
    reportLine(std::string(kReferenceUnmatched.message) + settings.shownUtf8(uri));
  }
  return any;
}

}  // namespace

bool isLeftOutOfCheck(std::string_view name, bool listed) {
  if (!name.empty() && name.back() == '/') return true;
  // The packer never lists the Manifest, whatever its letter case.
  if (isManifestEntryName(name)) return true;
  // Signatures and time-stamps added after the Manifest was made are in no Reference.
  const bool inMetaInf = name.substr(0, kMetaInfFolder.size()) == kMetaInfFolder;
  return inMetaInf && name != kIndexEntryName && !listed;
}

bool digestMatches(const ByteBuffer& expected, const ByteBuffer& computed) {
  // Two empty digests count as a match.
  return expected.size() >= computed.size() &&
         std::equal(computed.begin(), computed.end(), expected.begin());
}

std::int32_t checkPackage(const ZipReader& archive, ReferenceTable& table,
                          const UnpackSettings& settings) {
  std::int32_t status = 0;
  const std::uint64_t count = archive.entryCount();
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::string name = archive.entryName(i);
    std::string uri;
    // Entry names are converted to UTF-8 because the table holds URIs as the XML parser delivered
    // them.
    ansiToUtf8(name.c_str(), uri);
    const auto found = table.find(uri);
    if (isLeftOutOfCheck(name, found != table.end())) continue;
    if (settings.listing()) printText("  " + settings.shownLocal(name));
    if (found == table.end()) {
      status = kFileNotListed.status;
      reportLine(std::string(kFileNotListed.message) + settings.shownLocal(name));
      continue;
    }
    // The flag is set before the digest, so an entry whose digest differs is not reported a second
    // time as an unmatched Reference.
    found->second.matched = true;
    const std::int32_t result = checkEntry(archive, i, found->second, settings);
    // A mismatch keeps the loop going; any other negative result ends the check without the
    // unmatched-Reference report.
    if (result == kDigestMismatch.status)
      status = result;
    else if (result < 0)
      return result;
  }
  if (reportUnmatchedReferences(table, settings)) status = kReferenceUnmatched.status;
  return status;
}
