// A small ZIP writer for test fixtures that controls every header field an unpacker must cope
// with: stored or Deflate entries, data descriptors, ZIP64 records, the UTF-8 name flag,
// duplicate or hostile names, a wrong CRC, a wrong size, an encryption flag, any method number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ZipEntrySpec {
  ZipEntrySpec(std::string entryName, std::string entryData)
      : name(std::move(entryName)), data(std::move(entryData)) {}

  // Copies with one field changed, for building entry lists in one expression.
  ZipEntrySpec withMethod(std::uint16_t m) const { auto e = *this; e.method = m; return e; }
  ZipEntrySpec withDataDescriptor() const { auto e = *this; e.dataDescriptor = true; return e; }
  ZipEntrySpec withUtf8Flag() const { auto e = *this; e.utf8Flag = true; return e; }
  ZipEntrySpec withZip64() const { auto e = *this; e.zip64 = true; return e; }
  ZipEntrySpec withWrongCrc() const { auto e = *this; e.wrongCrc = true; return e; }
  ZipEntrySpec withEncryptedFlag() const { auto e = *this; e.encrypted = true; return e; }
  ZipEntrySpec withStoredBytes(std::string bytes) const {
    auto e = *this;
    e.storedBytes = std::move(bytes);
    return e;
  }
  ZipEntrySpec withRecordedSize(std::uint32_t size) const {
    auto e = *this;
    e.recordedSize = size;
    return e;
  }
  ZipEntrySpec withDosTime(std::uint16_t date, std::uint16_t time) const {
    auto e = *this;
    e.dosDate = date;
    e.dosTime = time;
    return e;
  }

  std::string name;
  std::string data;  // uncompressed bytes
  std::uint16_t method = 8;  // 8: Deflate (stored blocks); any other: the bytes as they are
  bool dataDescriptor = false;  // sizes and CRC after the data, flag bit 3
  bool utf8Flag = false;  // flag bit 11
  bool zip64 = false;  // ZIP64 extra fields with the 32-bit fields set to all ones
  bool wrongCrc = false;  // records a CRC that does not match the data
  bool encrypted = false;  // flag bit 0 only; the data stays as it is
  std::optional<std::string> storedBytes;  // replaces the compressed bytes (corrupt data)
  std::optional<std::uint32_t> recordedSize;  // an uncompressed size the headers lie about
  std::uint16_t dosDate = (41 << 9) | (6 << 5) | 15;  // 2021-06-15
  std::uint16_t dosTime = (12 << 11) | (34 << 5) | 28;  // 12:34:56
  std::uint32_t externalAttributes = 0x20;
};

// The archive bytes, entries in the given order. `zip64Directory` adds the ZIP64 end records
// and puts all ones into the classic end record's counts and offsets.
std::string buildZip(const std::vector<ZipEntrySpec>& entries, bool zip64Directory = false);

// A directory entry spec for `name` (which should end in '/').
ZipEntrySpec directoryEntry(const std::string& name);

std::uint32_t crc32Of(const std::string& data);
