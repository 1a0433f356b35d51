// The file-system calls the commands make: status, enumeration, directories, deletion,
// renaming, raw file reading and writing, and file times. Paths are byte strings used as given.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/byte_stream.h"

// -1 when the path cannot be examined, 1 for a directory, 0 for anything else that exists.
// Symbolic links are followed.
int classifyPath(const std::string& path);

// True when the path names a regular file, or a link to one.
bool isRegularFile(const std::string& path);

// Device and inode of what the path names (links followed); lets a walk notice a loop.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
bool fileIdentity(const std::string& path, FileIdentity& identity);

// Enumerates every name of one directory, hidden ones included, "." and ".." too, in the
// order the system returns them. Closes the directory when destroyed.
class DirectoryReader {
 public:
  DirectoryReader() = default;
  ~DirectoryReader();
  DirectoryReader(const DirectoryReader&) = delete;
  DirectoryReader& operator=(const DirectoryReader&) = delete;

  bool open(const std::string& path);
  // False when there are no more names.
  bool next(std::string& name);

  // What the enumeration itself tells of an entry, without a status query.
  enum class EntryType {
    kDirectory,
    kNotDirectory,
    kUnknown,  // a symbolic link, or a file system that does not say: ask classifyPath
  };
  bool next(std::string& name, EntryType& type);

 private:
  void* handle_ = nullptr;
};

// Creates one directory level; false when it could not be made (it may already exist).
bool createDirectory(const std::string& path);
// Creates a directory and every missing ancestor; an existing directory is success.
bool createDirectories(const std::string& path);
bool removeFile(const std::string& path);
bool renameFile(const std::string& from, const std::string& to);

// Sets last-access and last-modification time to `epochSeconds`; failures are ignored.
void setFileTimes(const std::string& path, std::int64_t epochSeconds);

// A file opened for reading raw bytes. Closed when destroyed.
class InputFile final : public ByteStream {
 public:
  InputFile() = default;
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool open(const std::string& path);
  // Opens only a regular file (or a link to one), without ever blocking on a FIFO or a
  // device; false for anything else.
  bool openRegular(const std::string& path);
  // The file's size when it was opened.
  std::uint64_t size() const { return size_; }
  bool isOpen() const { return fd_ >= 0; }
  long long read(void* data, std::size_t size) override;
  bool rewind() override;
  void close();

 private:
  int fd_ = -1;
  bool failed_ = false;
  bool regular_ = false;
  bool moved_ = false;  // read from since opening or rewinding
  std::uint64_t size_ = 0;
};

// A file created (or truncated) for writing raw bytes. Destroying it without close() closes
// it quietly; close() reports whether every byte reached the file.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool create(const std::string& path);
  bool isOpen() const { return fd_ >= 0; }
  // False when not every byte could be written.
  bool write(const void* data, std::size_t size);
  // True when the file was open, every write succeeded and the close succeeded.
  bool close();

 private:
  int fd_ = -1;
  bool failed_ = false;
};
