// Writing a new ZIP archive through libzip. Entries are described first and their data is
// read and compressed only by save(), which writes the whole archive to a temporary file
// beside the archive path and renames it into place: only a complete archive ever appears
// at that path, and after a failure neither it nor the temporary file is left behind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class ZipWriter {
 public:
  ZipWriter();
  // Drops an archive that was not saved; nothing is written then.
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Starts an empty archive for `path`. Writes nothing yet; false when `path` is empty or
  // its directory does not exist.
  bool open(const std::string& path);

  // Adds a file entry under `name` (stored byte for byte) whose data is read from the
  // regular file `sourcePath` during save(); `sizeHint` is its size now, which decides
  // whether the entry needs ZIP64 fields. `time` (seconds since the epoch) becomes the local
  // MS-DOS date and time; the external attributes are MS-DOS 0x20. Returns the entry index,
  // or -1 when the library refuses the name (empty, or already in the archive).
  std::int64_t addFile(const std::string& name, const std::string& sourcePath,
                       std::uint64_t sizeHint, std::int64_t time);

  // Compresses the entry with Deflate at `level`. False when the library refuses.
  bool setDeflate(std::int64_t index, int level);

  // Adds an entry without data, stored: a directory entry (attributes 0x10) when `name`
  // ends in '/', otherwise an empty file entry (attributes 0x20). False when refused.
  bool addEmpty(const std::string& name, std::int64_t time);

  enum class SaveResult {
    kSaved,
    kSourceUnreadable,  // a source file could not be opened or read during the save
    kFailed,            // the temporary file could not be written, or the rename was refused
  };
  // Writes the archive (ZIP64 records where the classic limits do not hold) and closes it.
  // The writer holds no archive afterwards, whatever the result.
  SaveResult save();

  struct State;

 private:
  std::unique_ptr<State> state_;
};
