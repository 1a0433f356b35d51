#include <zip.h>

#include <cstring>

#include "platform/zip_reader.h"

ZipReader::~ZipReader() {
  if (archive_ != nullptr) zip_discard(archive_);
}

int ZipReader::open(const std::string& path) {
  if (archive_ != nullptr) zip_discard(archive_);
  archive_ = nullptr;
  int error = 0;
  // No consistency check: it rejects archives whose local headers legitimately differ from
  // the central directory (data descriptors, other writers' extra fields), and reading each
  // entry checks its own data anyway.
  archive_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (archive_ != nullptr) return 0;
  return error == ZIP_ER_NOZIP ? 0 : -1;
}

std::uint64_t ZipReader::entryCount() const {
  if (archive_ == nullptr) return 0;
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  return count > 0 ? static_cast<std::uint64_t>(count) : 0;
}

std::string ZipReader::entryName(std::uint64_t index) const {
  if (archive_ == nullptr) return {};
  // The default would convert CP437 names to UTF-8; the package stores local bytes.
  const char* name = zip_get_name(archive_, index, ZIP_FL_ENC_RAW);
  return name != nullptr ? std::string(name) : std::string();
}

std::int64_t ZipReader::findEntry(std::string_view name) const {
  // zip_name_locate compares converted names, so walk the raw ones instead.
  const std::uint64_t count = entryCount();
  for (std::uint64_t i = 0; i < count; ++i) {
    const char* stored = zip_get_name(archive_, i, ZIP_FL_ENC_RAW);
    if (stored != nullptr && std::strlen(stored) == name.size() &&
        std::memcmp(stored, name.data(), name.size()) == 0)
      return static_cast<std::int64_t>(i);
  }
  return -1;
}

std::uint64_t ZipReader::entrySize(std::uint64_t index) const {
  zip_stat_t st;
  if (archive_ == nullptr || zip_stat_index(archive_, index, 0, &st) != 0 ||
      (st.valid & ZIP_STAT_SIZE) == 0)
    return 0;
  return st.size;
}

std::int64_t ZipReader::entryTime(std::uint64_t index) const {
  zip_stat_t st;
  // libzip turns the DOS date and time into seconds with mktime and tm_isdst = -1: the
  // local calendar time, daylight saving decided for that date.
  if (archive_ == nullptr || zip_stat_index(archive_, index, 0, &st) != 0 ||
      (st.valid & ZIP_STAT_MTIME) == 0)
    return -1;
  return static_cast<std::int64_t>(st.mtime);
}

ZipEntryStream::~ZipEntryStream() { close(); }

bool ZipEntryStream::open(const ZipReader& reader, std::uint64_t index) {
  close();
  archive_ = reader.archive_;
  index_ = index;
  failed_ = false;
  ended_ = false;
  if (archive_ == nullptr) return false;
  zip_stat_t st;
  if (zip_stat_index(archive_, index, 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0)
    return false;
  recordedSize_ = st.size;
  delivered_ = 0;
  file_ = zip_fopen_index(archive_, index, 0);
  return file_ != nullptr;
}

long long ZipEntryStream::read(void* data, std::size_t size) {
  if (file_ == nullptr || failed_) return -1;
  if (ended_) return 0;
  auto* out = static_cast<unsigned char*>(data);
  std::size_t total = 0;
  // Keep reading after a short count until libzip says end (0) or error (-1): the CRC and
  // size checks happen only when the end is reached, and a failure there must not pass for
  // the end of the data.
  // libzip inflates until the Deflate data ends, whatever size the central directory
  // records; data longer or shorter than that record is as damaged as a wrong CRC, and the
  // record bounds how much a small entry may expand.
  while (total < size) {
    const zip_int64_t got = zip_fread(file_, out + total, size - total);
    if (got < 0) return fail();
    if (got == 0) {
      if (delivered_ != recordedSize_) return fail();
      ended_ = true;
      break;
    }
    total += static_cast<std::size_t>(got);
    delivered_ += static_cast<std::uint64_t>(got);
    if (delivered_ > recordedSize_) return fail();
  }
  return static_cast<long long>(total);
}

bool ZipEntryStream::rewind() {
  if (archive_ == nullptr) return false;
  if (file_ != nullptr) zip_fclose(file_);
  file_ = zip_fopen_index(archive_, index_, 0);
  failed_ = false;
  ended_ = false;
  delivered_ = 0;
  return file_ != nullptr;
}

long long ZipEntryStream::fail() {
  failed_ = true;
  return -1;
}

void ZipEntryStream::close() {
  if (file_ != nullptr) zip_fclose(file_);
  file_ = nullptr;
}
