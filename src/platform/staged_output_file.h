// A new file that is built under a temporary name beside its final path and renamed into
// place only once it is complete, so that the final path never holds a partial file.
// Writes go through a memory buffer and may go back to rewrite earlier bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class StagedOutputFile {
 public:
  StagedOutputFile() = default;
  // Discards a file that was not committed.
  ~StagedOutputFile();
  StagedOutputFile(const StagedOutputFile&) = delete;
  StagedOutputFile& operator=(const StagedOutputFile&) = delete;

  // Creates the temporary file "<finalPath>.XXXXXX" with the mode of any new file (0666
  // less the umask). False when it cannot be created.
  bool create(const std::string& finalPath);
  // Writes at the current position and moves past the bytes. False when they cannot be
  // written; the file is then unusable.
  bool write(const void* data, std::size_t size);
  // Moves the position; it must not pass the end of what has been written.
  bool seek(std::uint64_t position);
  std::uint64_t position() const { return position_; }
  std::uint64_t size() const { return end_; }
  // Writes out what is buffered, closes the file and renames it to the final path. On any
  // failure the temporary file is removed and false returned.
  bool commit();
  // Closes and removes the temporary file, if any.
  void discard();

 private:
  bool flush();
  bool writeAt(std::uint64_t offset, const unsigned char* data, std::size_t size);

  int fd_ = -1;
  bool failed_ = false;
  std::string temporaryPath_;
  std::string finalPath_;
  std::vector<unsigned char> buffer_;  // the bytes from bufferStart_ on
  std::uint64_t bufferStart_ = 0;
  std::uint64_t position_ = 0;
  std::uint64_t end_ = 0;
};
