// A scoped temporary directory for tests that touch the real disk, with small helpers to
// lay out files and read them back.
#pragma once

#include <string>
#include <vector>

class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  // Absolute path, without a trailing '/'.
  const std::string& path() const { return path_; }
  // path() + "/" + relative.
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
};

// Writes `content` to `path`, creating missing parent directories.
void writeFile(const std::string& path, const std::string& content);
// The whole content of `path`; empty when it cannot be read.
std::string readFile(const std::string& path);
bool pathExists(const std::string& path);
// The names in directory `path`, sorted; empty when it cannot be read.
std::vector<std::string> namesIn(const std::string& path);
void makeDirectories(const std::string& path);
