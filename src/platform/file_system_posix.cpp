/*
 * Wraps the POSIX calls the tool needs for paths: stat-based queries, directory listing, creating,
 * removing and renaming entries, setting times, and descriptor-based reading and writing.
 * DirectoryReader, InputFile and OutputFile each own at most one handle, close any previous one
 * when reopened and release it when destroyed. A failed read or write is latched in failed_, and
 * later calls fail until a reopen or, for InputFile, a rewind.
 */
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/file_system.h"

// Returns -1 when stat fails, for example on a missing path, 1 for a directory and 0 for anything
// else; stat follows symbolic links, so a link to a directory gives 1.
int classifyPath(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return -1;
  return S_ISDIR(st.st_mode) ? 1 : 0;
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool fileIdentity(const std::string& path, FileIdentity& identity) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  identity.device = static_cast<std::uint64_t>(st.st_dev);
  identity.inode = static_cast<std::uint64_t>(st.st_ino);
  return true;
}

DirectoryReader::~DirectoryReader() {
  if (handle_ != nullptr) ::closedir(static_cast<DIR*>(handle_));
}

bool DirectoryReader::open(const std::string& path) {
  if (handle_ != nullptr) ::closedir(static_cast<DIR*>(handle_));
  handle_ = ::opendir(path.c_str());
  return handle_ != nullptr;
}

bool DirectoryReader::next(std::string& name) {
  EntryType ignored;
  return next(name, ignored);
}

// False at the end of the listing, on a read error or when nothing is open; like readdir, it
// yields "." and ".." as ordinary entries.
bool DirectoryReader::next(std::string& name, EntryType& type) {
  if (handle_ == nullptr) return false;
  const struct dirent* entry = ::readdir(static_cast<DIR*>(handle_));
  if (entry == nullptr) return false;
  name.assign(entry->d_name);
  switch (entry->d_type) {
    case DT_DIR:
      type = EntryType::kDirectory;
      break;
    // For a link, and on a file system that leaves d_type unset, only a stat tells what the entry
    // is, so kUnknown is reported instead of a guess.
    case DT_LNK:
    case DT_UNKNOWN:
      type = EntryType::kUnknown;
      break;
    default:
      type = EntryType::kNotDirectory;
  }
  return true;
}

bool createDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

// Creates each prefix that ends before a slash, then the whole path: "a/b/c" makes "a", "a/b" and
// "a/b/c" in turn.
bool createDirectories(const std::string& path) {
  if (path.empty()) return false;
  if (classifyPath(path) == 1) return true;
  std::string partial;
  partial.reserve(path.size());
  for (std::size_t i = 0; i <= path.size(); ++i) {
    const bool atEnd = i == path.size();
    if (atEnd || (path[i] == '/' && i > 0)) {
      if (!partial.empty() && ::mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST)
        return false;
    }
    if (!atEnd) partial.push_back(path[i]);
  }
  return classifyPath(path) == 1;
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool renameFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

void setFileTimes(const std::string& path, std::int64_t epochSeconds) {
  struct timespec times[2];
  times[0].tv_sec = static_cast<time_t>(epochSeconds);
  times[0].tv_nsec = 0;
  times[1] = times[0];
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

InputFile::~InputFile() { close(); }

bool InputFile::open(const std::string& path) {
  close();
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  struct stat st;
  // A directory is refused here even though opening it read-only succeeds; pipes and devices are
  // accepted and read until their data ends.
  if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
    close();
    return false;
  }
  regular_ = S_ISREG(st.st_mode);
  size_ = static_cast<std::uint64_t>(st.st_size);
  failed_ = false;
  moved_ = false;
  return true;
}

bool InputFile::openRegular(const std::string& path) {
  close();
  // Non-blocking, so that a FIFO without a writer cannot hold the open forever. The flag
  // changes nothing for a regular file, so it stays set.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) return false;
  struct stat st;
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    close();
    return false;
  }
  regular_ = true;
  size_ = static_cast<std::uint64_t>(st.st_size);
  failed_ = false;
  moved_ = false;
  return true;
}

// moved_ is set before anything else, even on failure, so rewind knows the position may have left
// 0.
long long InputFile::read(void* data, std::size_t size) {
  moved_ = true;
  if (fd_ < 0 || failed_) return -1;
  auto* out = static_cast<char*>(data);
  std::size_t total = 0;
  // A pipe or device delivers what it has; fill the whole request unless the data ends, so
  // callers see full chunks. A regular file delivers all it holds at once, so asking again
  // would only cost a call that returns nothing.
  while (total < size) {
    const ssize_t got = ::read(fd_, out + total, size - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      return -1;
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
    if (regular_) break;
  }
  return static_cast<long long>(total);
}

// Clears the failure latch. If nothing was read since open or the last rewind, it succeeds without
// lseek, so a pipe that cannot seek can still be rewound before its first read.
bool InputFile::rewind() {
  if (fd_ < 0) return false;
  failed_ = false;
  if (!moved_) return true;
  moved_ = false;
  return ::lseek(fd_, 0, SEEK_SET) == 0;
}

void InputFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool OutputFile::create(const std::string& path) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  failed_ = fd_ < 0;
  return fd_ >= 0;
}

bool OutputFile::write(const void* data, std::size_t size) {
  if (fd_ < 0 || failed_) return false;
  const auto* in = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = ::write(fd_, in, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      return false;
    }
    in += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

// Also false when an earlier write failed, even if close succeeds, so lost data shows up here too.
bool OutputFile::close() {
  if (fd_ < 0) return false;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  return closed && !failed_;
}
