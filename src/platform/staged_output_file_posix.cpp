#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/staged_output_file.h"

namespace {

// Large enough that an archive writer's look back at the header of a small entry stays in
// memory; small enough not to matter for the memory use of the whole run.
constexpr std::size_t kBufferLimit = 1 << 20;

mode_t currentUmask() {
  // There is no call that only reads the mask; the tool is single-threaded.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

StagedOutputFile::~StagedOutputFile() { discard(); }

bool StagedOutputFile::create(const std::string& finalPath) {
  discard();
  std::string pattern = finalPath + ".XXXXXX";
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) return false;
  temporaryPath_ = pattern;
  finalPath_ = finalPath;
  // mkostemp makes the file private; the package is an ordinary new file.
  if (::fchmod(fd_, 0666 & ~currentUmask()) != 0) {
    discard();
    return false;
  }
  failed_ = false;
  buffer_.clear();
  bufferStart_ = position_ = end_ = 0;
  return true;
}

bool StagedOutputFile::writeAt(std::uint64_t offset, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::pwrite(fd_, data, size, static_cast<off_t>(offset));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      failed_ = true;
      return false;
    }
    data += put;
    offset += static_cast<std::uint64_t>(put);
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

bool StagedOutputFile::flush() {
  if (!writeAt(bufferStart_, buffer_.data(), buffer_.size())) return false;
  bufferStart_ += buffer_.size();
  buffer_.clear();
  return true;
}

bool StagedOutputFile::write(const void* data, std::size_t size) {
  if (fd_ < 0 || failed_) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Bytes before the buffer were written out already: rewrite them in the file.
  if (position_ < bufferStart_) {
    const auto before =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, bufferStart_ - position_));
    if (!writeAt(position_, bytes, before)) return false;
    bytes += before;
    size -= before;
    position_ += before;
  }
  if (size > 0) {
    const auto offset = static_cast<std::size_t>(position_ - bufferStart_);
    if (buffer_.size() < offset + size) buffer_.resize(offset + size);
    std::memcpy(buffer_.data() + offset, bytes, size);
    position_ += size;
  }
  end_ = std::max(end_, position_);
  return buffer_.size() < kBufferLimit || flush();
}

bool StagedOutputFile::seek(std::uint64_t position) {
  if (fd_ < 0 || failed_ || position > end_) return false;
  position_ = position;
  return true;
}

bool StagedOutputFile::commit() {
  if (fd_ < 0) return false;
  bool done = !failed_ && flush();
  done = ::close(fd_) == 0 && done;
  fd_ = -1;
  done = done && ::rename(temporaryPath_.c_str(), finalPath_.c_str()) == 0;
  if (!done) ::unlink(temporaryPath_.c_str());
  temporaryPath_.clear();
  buffer_.clear();
  return done;
}

void StagedOutputFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
  temporaryPath_.clear();
  buffer_.clear();
}
