// Packages for unpack tests, written independently of the tool: digests from coreutils'
// sha*sum, the two documents as plain text, the archive from the test ZIP writer.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/zip_builder.h"

inline const std::string kSha1Uri = "http://www.w3.org/2000/09/xmldsig#sha1";
inline const std::string kSha256Uri = "http://www.w3.org/2001/04/xmlenc#sha256";
inline const std::string kSha384Uri = "http://www.w3.org/2001/04/xmldsig-more#sha384";
inline const std::string kSha512Uri = "http://www.w3.org/2001/04/xmlenc#sha512";

// Base64 digests of each of `inputs` by coreutils; `algorithm` is sha1, sha256, sha384 or
// sha512.
std::vector<std::string> referenceDigests(const std::string& algorithm,
                                          const std::vector<std::string>& inputs);
std::string referenceDigest(const std::string& algorithm, const std::string& input);
// The same digests in upper-case hex.
std::string referenceHexDigest(const std::string& algorithm, const std::string& input);

std::string manifestReference(const std::string& uri, const std::string& algorithmUri,
                              const std::string& digestValue);
std::string manifestDocument(const std::string& references);
inline const std::string kIndexDocument =
    "<Index><Title>testdata</Title><Date>2019-04-01T10:20:30+09:00</Date><User>alice</User>"
    "<Host>box</Host></Index>";

// A package as the packer lays it out: the files in the given order, then the Index, then a
// Manifest listing every file (directory entries excluded) and the Index with SHA-256.
std::vector<ZipEntrySpec> packageEntries(const std::vector<ZipEntrySpec>& files);
// The Manifest document that packageEntries would add for `files` (and the Index).
std::string manifestFor(const std::vector<ZipEntrySpec>& files);

// A document of about 100 KB rooted at `root` whose one entity, referenced 20,000 times
// between `before` and `after` (inside an element's text or an attribute value), would
// expand to a gigabyte of text.
std::string repeatedEntityBomb(const std::string& root, const std::string& before,
                               const std::string& after);

// Runs python3 with the fixture script `script` (under tests/fixtures) and `args`; true when
// it exited with 0.
bool runFixtureScript(const std::string& script, const std::vector<std::string>& args);
