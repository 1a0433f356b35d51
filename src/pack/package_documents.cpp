/*
 * Builds the Index and Manifest as compact XML strings and copies each into the caller's buffer
 * only once it is complete, so a failure leaves `out` as it was. Local-encoding text is converted
 * to UTF-8 and escaped before it goes in. The Manifest opens and digests each listed file in turn,
 * appending one Reference with a Base64 DigestValue, and stops at the first failure.
 */
#include "pack/package_documents.h"

#include <string>
#include <string_view>

#include "digest/text_encoding.h"
#include "pack/package_format.h"
#include "pack/timestamp.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/system_info.h"

namespace {

constexpr std::int32_t kNoTargetPath = -1;
constexpr std::int32_t kEmptyTitle = -2;
constexpr std::int32_t kNoFiles = -112;
constexpr std::int32_t kUnknownAlgorithm = -131;
constexpr std::int32_t kCannotOpenFile = -110;
constexpr std::int32_t kDigestFailed = -130;
// Printed by appendReference just before it returns kDigestFailed; the other statuses here are
// returned without a line of their own.
constexpr std::string_view kDigestFailedMessage = "Error: hash calculate error";

// A local-encoding text as it goes into a document: converted to UTF-8, then escaped.
std::string documentText(const std::string& local) {
  std::string utf8;
  ansiToUtf8(local.c_str(), utf8);
  // Escaping after conversion puts the entities into the UTF-8 text as written, for example a
  // title a&b becomes a&amp;b.
  return escapeXmlText(utf8);
}

// The text goes in as given, so callers pass it already escaped: ("Title", "a&amp;b") appends
// <Title>a&amp;b</Title>.
void appendElement(std::string& document, std::string_view name, const std::string& text) {
  document.append("<").append(name).append(">");
  document.append(text);
  document.append("</").append(name).append(">");
}

void copyInto(const std::string& document, ByteBuffer& out) {
  // Replaces the whole buffer, and only at the end of a successful build.
  out.assign(document.begin(), document.end());
}

// Appends one Reference for the file, or returns the failure without appending.
std::int32_t appendReference(std::string& document, const std::string& fullPath,
                             const std::string& name, std::int32_t algorithm,
                             const std::string& methodElement) {
  InputFile file;
  if (!file.openRegular(fullPath)) return kCannotOpenFile;
  // The opening of the Reference is appended before the digest is taken; on failure the caller
  // drops the whole string, so the partial element never reaches `out`.
  document.append("<Reference URI=\"").append(documentText(name)).append("\">");
  document.append(methodElement);
  ByteBuffer digest;
  // `file` is closed when this function returns, so each file is closed before the next one is
  // opened.
  if (digestStream(algorithm, file, true, digest) < 0) {
    reportLine(kDigestFailedMessage);
    return kDigestFailed;
  }
  std::string base64;
  toBase64Text(digest, base64);
  document.append("<DigestValue>").append(base64).append("</DigestValue></Reference>");
  return 0;
}

}  // namespace

std::int32_t buildIndexDocument(const char* targetPath, ByteBuffer& out) {
  if (targetPath == nullptr) return kNoTargetPath;
  std::string title(targetPath);
  // Only one trailing '/' is dropped: "/home/u/pkg/" gives the title "/home/u/pkg", and "/" gives
  // an empty title and -2.
  if (!title.empty() && title.back() == '/') title.pop_back();
  if (title.empty()) return kEmptyTitle;
  std::string document = "<Index>";
  appendElement(document, "Title", documentText(title));
  // Not escaped, since the timestamp holds only digits, '-', ':', 'T' and '+'; an empty timestamp
  // gives <Date></Date>.
  appendElement(document, "Date", localTimestamp());
  appendElement(document, "User", documentText(localUserName()));
  appendElement(document, "Host", documentText(localHostName()));
  document.append("</Index>");
  copyInto(document, out);
  return 0;
}

std::int32_t buildManifestDocument(std::int32_t prefixLength, const TargetList& files,
                                   std::int32_t algorithm, ByteBuffer& out) {
  if (files.empty()) return kNoFiles;
  const char* uri = digestMethodUri(algorithm);
  // The algorithm is checked before any file is opened.
  if (uri == nullptr) return kUnknownAlgorithm;
  std::string document = "<Manifest xmlns=\"";
  document.append(kXmlDsigNamespace).append("\" Id=\"zarv-Manifest-0\">");
  const std::string methodElement =
      std::string("<DigestMethod Algorithm=\"") + uri + "\"></DigestMethod>";
  for (const std::string& fullPath : files) {
    const std::string name = relativeName(fullPath, prefixLength);
    // The Manifest cannot list its own digest; the Index and every other file get a Reference.
    if (isManifestEntryName(name)) continue;
    const std::int32_t status = appendReference(document, fullPath, name, algorithm, methodElement);
    // The first failure returns at once, and the half-built document is discarded.
    if (status < 0) return status;
  }
  document.append("</Manifest>");
  copyInto(document, out);
  return 0;
}
