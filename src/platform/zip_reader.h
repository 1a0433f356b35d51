// Reading a ZIP package through libzip: the entries in central directory order, their stored
// name bytes, sizes and times, and each entry's decompressed data as a ByteStream.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/byte_stream.h"

struct zip;
struct zip_file;

// An archive opened read-only. Closed when destroyed.
class ZipReader {
 public:
  ZipReader() = default;
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // 0 when the archive is open. A file that is not a ZIP archive (a 0-byte file, a truncated
  // archive without its end record) opens too, as an archive with no entries. -1 when the
  // file cannot be opened or its directory is unusable.
  int open(const std::string& path);
  std::uint64_t entryCount() const;
  // The stored name bytes, unconverted (whatever the UTF-8 flag says).
  std::string entryName(std::uint64_t index) const;
  // Index of the first entry in archive order whose stored name equals `name` byte for byte;
  // -1 when there is none.
  std::int64_t findEntry(std::string_view name) const;
  // The uncompressed size that the central directory records.
  std::uint64_t entrySize(std::uint64_t index) const;
  // The entry's MS-DOS date and time read as local time, in seconds since the epoch; -1 when
  // the entry has none.
  std::int64_t entryTime(std::uint64_t index) const;

 private:
  friend class ZipEntryStream;
  zip* archive_ = nullptr;
};

// The decompressed data of one entry. A read that meets corrupt or truncated data, a CRC
// mismatch or more or fewer bytes than the central directory records fails with -1, even
// when every byte had already arrived; the end of the data (0) is reported only after the
// data checked out.
class ZipEntryStream final : public ByteStream {
 public:
  ZipEntryStream() = default;
  ~ZipEntryStream() override;
  ZipEntryStream(const ZipEntryStream&) = delete;
  ZipEntryStream& operator=(const ZipEntryStream&) = delete;

  // False when the entry cannot be read at all: an encrypted entry, an unsupported
  // compression method, a damaged local header.
  bool open(const ZipReader& reader, std::uint64_t index);
  long long read(void* data, std::size_t size) override;
  bool rewind() override;
  void close();

 private:
  long long fail();

  zip* archive_ = nullptr;
  zip_file* file_ = nullptr;
  std::uint64_t index_ = 0;
  std::uint64_t recordedSize_ = 0;  // the uncompressed size the central directory records
  std::uint64_t delivered_ = 0;
  bool failed_ = false;
  bool ended_ = false;
};
