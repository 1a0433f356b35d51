/*
 * Builds reference packages for unpack tests without using the tool itself. Digests come from one
 * run of coreutils' sha*sum over temporary files; each hex result is converted to base64 and
 * placed into Manifest Reference XML. packageEntries appends the Index and then a Manifest
 * covering the caller's non-directory files plus the Index. Shell commands quote every argument
 * with quoted(), so paths containing spaces or quotes stay single words. The file also builds an
 * entity-expansion document and runs the Python fixture scripts.
 */
#include "support/package_fixture.h"

#include <cstdio>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "support/temp_dir.h"

#ifndef ZARV_SOURCE_DIR
#define ZARV_SOURCE_DIR "."
#endif

namespace {

// Uses POSIX single quotes, where each ' becomes '\'' (close the quote, an escaped quote, reopen);
// for example, it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out.push_back(c);
  }
  return out + "'";
}

std::string capture(const std::string& command) {
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  std::string out;
  char buffer[4096];
  // Reads to EOF so the whole output is taken before pclose waits for the command.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  // A nonzero exit from the command throws, so a failing tool never yields partial digests.
  if (::pclose(pipe) != 0) throw std::runtime_error("failed: " + command);
  return out;
}

// Upper-case hex digests by coreutils' sha*sum tools, one process for all inputs.
std::vector<std::string> hexDigests(const std::string& algorithm,
                                   const std::vector<std::string>& inputs) {
  ScopedTempDir dir;
  std::string command = algorithm + "sum";
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    // The temporary files are named by index, so each output line is a plain "hex  path" and the
    // lines follow the order of inputs.
    const std::string path = dir / std::to_string(i);
    writeFile(path, inputs[i]);
    command += " " + quoted(path);
  }
  const std::string out = capture(command);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    // Keeps the text before the first space on each line, which is the digest.
    std::string hex = out.substr(start, out.find(' ', start) - start);
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    lines.push_back(hex);
  }
  // Throws when the number of lines differs from the number of inputs, so digests never get
  // matched to the wrong inputs.
  if (lines.size() != inputs.size()) throw std::runtime_error("digest helper failed");
  return lines;
}

std::string base64FromHex(const std::string& hex) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  // Reads the hex two digits at a time; an odd trailing digit is ignored.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = 0;
    // n counts the real bytes in this group, 1 to 3; missing bytes are read as zero.
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    for (std::size_t k = 0; k < 3; ++k)
      group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0);
    for (std::size_t k = 0; k < 4; ++k)
      out.push_back(k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 63] : '=');
  }
  return out;
}

// Escapes the characters that would break a double-quoted attribute; for example, "R&D <1>.txt"
// becomes "R&amp;D &lt;1&gt;.txt".
std::string xmlEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out.push_back(c);
  }
  return out;
}

// A name is a directory only when it ends in '/'; an empty name is not a directory.
bool isDirectoryName(const std::string& name) { return !name.empty() && name.back() == '/'; }

}  // namespace

std::vector<std::string> referenceDigests(const std::string& algorithm,
                                          const std::vector<std::string>& inputs) {
  std::vector<std::string> digests = hexDigests(algorithm, inputs);
  for (std::string& d : digests) d = base64FromHex(d);
  return digests;
}

std::string referenceDigest(const std::string& algorithm, const std::string& input) {
  // Each call starts its own sha*sum process; referenceDigests is the way to hash many inputs at
  // once.
  return referenceDigests(algorithm, {input}).front();
}

std::string referenceHexDigest(const std::string& algorithm, const std::string& input) {
  return hexDigests(algorithm, {input}).front();
}

std::string manifestReference(const std::string& uri, const std::string& algorithmUri,
                              const std::string& digestValue) {
  // The values are inserted verbatim, so callers escape the URI themselves, as manifestFor does.
  return "<Reference URI=\"" + uri + "\"><DigestMethod Algorithm=\"" + algorithmUri +
         "\"></DigestMethod><DigestValue>" + digestValue + "</DigestValue></Reference>";
}

std::string manifestDocument(const std::string& references) {
  return "<Manifest xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"zarv-Manifest-0\">" +
         references + "</Manifest>";
}

std::string manifestFor(const std::vector<ZipEntrySpec>& files) {
  std::vector<std::string> names;
  std::vector<std::string> contents;
  for (const ZipEntrySpec& e : files) {
    if (isDirectoryName(e.name)) continue;
    names.push_back(e.name);
    contents.push_back(e.data);
  }
  // The Index is listed last with the same document that packageEntries stores, so its digest
  // matches the entry.
  names.push_back("META-INF/Index.xml");
  contents.push_back(kIndexDocument);
  // One call for all contents keeps digests[i] aligned with names[i].
  const std::vector<std::string> digests = referenceDigests("sha256", contents);
  std::string references;
  for (std::size_t i = 0; i < names.size(); ++i)
    references += manifestReference(xmlEscaped(names[i]), kSha256Uri, digests[i]);
  return manifestDocument(references);
}

std::vector<ZipEntrySpec> packageEntries(const std::vector<ZipEntrySpec>& files) {
  std::vector<ZipEntrySpec> entries = files;
  entries.emplace_back("META-INF/Index.xml", kIndexDocument);
  // The Manifest is built from `files` alone, so it covers the Index but never itself.
  entries.emplace_back("META-INF/Manifest.xml", manifestFor(files));
  return entries;
}

std::string repeatedEntityBomb(const std::string& root, const std::string& before,
                               const std::string& after) {
  std::string references;
  // 20,000 references to an entity of 50,000 characters expand to 10^9 characters, while the
  // document itself stays about 110 KB.
  for (int i = 0; i < 20000; ++i) references += "&a;";
  return "<!DOCTYPE " + root + " [<!ENTITY a \"" + std::string(50000, 'A') + "\">]><" + root +
         ">" + before + references + after + "</" + root + ">";
}

bool runFixtureScript(const std::string& script, const std::vector<std::string>& args) {
  // Scripts are found under ZARV_SOURCE_DIR, which defaults to "." and so resolves against the
  // current directory.
  std::string command = "python3 " + quoted(std::string(ZARV_SOURCE_DIR) + "/tests/fixtures/" + script);
  for (const std::string& a : args) command += " " + quoted(a);
  return std::system(command.c_str()) == 0;
}
