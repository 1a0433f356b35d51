/*
 * Turns a package path and entry names into paths on disk and writes entry data there.
 * extractDirectoryFor gives the directory ending in '/', entryOutputPath joins each name to it and
 * creates the parents, and writeEntryFile fills the file. normalizeSeparators runs on each built
 * path, so both separators are handled as '/'.
 */
#include "unpack/extraction.h"

#include <vector>

#include "platform/file_system.h"

namespace {

constexpr std::size_t kCopyBufferSize = 102400;

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool endsWithZipExtension(const std::string& path) {
  if (path.size() < 4) return false;
  static constexpr char kLower[] = ".zip";
  for (std::size_t i = 0; i < 4; ++i) {
    char c = path[path.size() - 4 + i];
    // Only ASCII letters are folded, so "App.ZiP" also ends in ".zip".
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kLower[i]) return false;
  }
  return true;
}

// True when some run of bytes between separators ('/' or '\'), or at either end, is "..".
bool hasParentComponent(const std::string& name) {
  std::size_t start = 0;
  // Running to i == size checks the last component, which has no separator after it. "a/.." and
  // "a\..\b" are both caught, while "..." and "a..b" are not.
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || isSeparator(name[i])) {
      if (i - start == 2 && name[start] == '.' && name[start + 1] == '.') return true;
      start = i + 1;
    }
  }
  return false;
}

}  // namespace

void normalizeSeparators(std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && (i == 0 || static_cast<unsigned char>(text[i - 1]) < 0x80))
      text[i] = '/';
  }
}

std::string extractDirectoryFor(const std::string& outValue, const std::string& packagePath) {
  std::string base = packagePath;
  if (endsWithZipExtension(base)) base.resize(base.size() - 4);
  // Separators are unified before the last one is found. "C:\pkgs\App.ZIP" with `outValue` "out"
  // gives the base "App" and the directory "out/App/".
  normalizeSeparators(base);
  const std::size_t slash = base.rfind('/');
  if (slash != std::string::npos) base.erase(0, slash + 1);
  if (base.empty()) return {};
  std::string directory;
  if (outValue.empty())
    directory = base + "/";
  else if (isSeparator(outValue.back()))
    directory = outValue + base + "/";
  else
    directory = outValue + "/" + base + "/";
  normalizeSeparators(directory);
  return directory;
}

std::int32_t entryOutputPath(const std::string& directory, const std::string& name,
                             std::string& path) {
  // Only one leading separator is dropped, so "/a/b" lands at directory + "a/b".
  const std::size_t skip = (!name.empty() && isSeparator(name[0])) ? 1 : 0;
  const std::string rest = name.substr(skip);
  if (hasParentComponent(rest)) return kEntryNameRefused;
  path = directory + rest;
  normalizeSeparators(path);
  const std::size_t slash = path.rfind('/');
  // For a directory entry such as "sub/", the last '/' is its final character, so the directory
  // itself is created here.
  if (slash != std::string::npos && slash > 0 && !createDirectories(path.substr(0, slash)))
    return kParentNotCreated;
  return 0;
}

bool isDirectoryPath(const std::string& path) { return !path.empty() && path.back() == '/'; }

std::int32_t writeEntryFile(ByteStream& stream, const std::string& path, std::int64_t entryTime) {
  if (isDirectoryPath(path)) return 0;
  OutputFile file;
  if (!file.create(path)) return kFileNotWritten;
  std::vector<unsigned char> buffer(kCopyBufferSize);
  std::int32_t status = 0;
  for (;;) {
    const long long got = stream.read(buffer.data(), buffer.size());
    if (got < 0) {
      status = kEntryDataUnreadable;
      break;
    }
    if (got == 0) break;
    if (!file.write(buffer.data(), static_cast<std::size_t>(got))) {
      status = kFileNotWritten;
      break;
    }
  }
  // A failed close counts only when nothing failed before it, so the status of the first failure
  // is kept.
  if (!file.close() && status == 0) status = kFileNotWritten;
  if (status != 0) {
    // A half-written file must not pass for an extracted one.
    removeFile(path);
    return status;
  }
  if (entryTime != -1) setFileTimes(path, entryTime);
  return 0;
}
