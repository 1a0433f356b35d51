// Checks zarv's output with tools that share no code with it: python3's zipfile lists every
// entry of an archive with its header fields and checks its data, `unzip -t` tests it, and
// coreutils compute file digests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct InspectedEntry {
  std::string name;    // the stored name bytes
  int method = -1;     // compression method
  unsigned flags = 0;  // general purpose bit flags
  unsigned externalAttributes = 0;
  int createSystem = -1;  // upper byte of "version made by" (0: MS-DOS)
  std::uint64_t size = 0;
  std::string dosTime;  // "YYYY-MM-DD hh:mm:ss", local time as stored
  std::string sha256;   // lower-case hex of the decompressed data
  std::string data;     // the decompressed data when at most 64 KiB, else empty
};

// False when python3 cannot read the archive or an entry's data fails its CRC check.
bool inspectZip(const std::string& path, std::vector<InspectedEntry>& entries);

// True when `unzip -t -qq` reports no error.
bool unzipTestPasses(const std::string& path);

// The Base64 digest of a file as coreutils computes it: `tool` is sha1sum, sha256sum,
// sha384sum or sha512sum. Empty when the tool fails.
std::string coreutilsDigestBase64(const std::string& tool, const std::string& path);

// Runs `commandLine` through /bin/sh and returns its standard output; `status` receives
// the exit status (-1 when it could not run).
std::string captureCommand(const std::string& commandLine, int* status = nullptr);

// `text` in single quotes for /bin/sh.
std::string shellQuoted(const std::string& text);
