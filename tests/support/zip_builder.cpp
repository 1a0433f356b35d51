/*
 * Serializes ZipEntrySpec lists into complete ZIP archives in memory, writing every integer
 * little-endian through put16, put32 and put64. buildZip makes two passes: the first writes each
 * local header, payload and optional data descriptor and keeps the CRC, payload size and header
 * offset in a Written record; the second writes the central directory from those records in the
 * same order, and the end records follow. Deflate payloads are stored blocks only, so no
 * compressor is needed. Per-entry settings let the headers disagree with the data on purpose: a
 * wrong CRC, a false uncompressed size, substituted payload bytes.
 */
#include "support/zip_builder.h"

#include <algorithm>
#include <array>

namespace {

void put16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

void put64(std::string& out, std::uint64_t value) {
  put32(out, static_cast<std::uint32_t>(value & 0xFFFFFFFFu));
  put32(out, static_cast<std::uint32_t>(value >> 32));
}

// Deflate made of stored blocks only: valid RFC 1951 data that needs no compressor.
std::string deflateStoredBlocks(const std::string& data) {
  std::string out;
  std::size_t offset = 0;
  // A do-while so that empty data still yields one final stored block of length 0. Example: 70000
  // bytes give a 65535-byte block with the final bit clear, then a final block of 4465 bytes.
  do {
    const std::size_t length = std::min<std::size_t>(65535, data.size() - offset);
    const bool last = offset + length == data.size();
    // One whole byte holds the final bit, block type 00 (stored) and the padding to the byte
    // boundary that stored blocks need.
    out.push_back(last ? 1 : 0);
    put16(out, static_cast<std::uint32_t>(length));
    // NLEN, the one's complement of LEN, which a decoder checks against LEN.
    put16(out, static_cast<std::uint32_t>(~length & 0xFFFF));
    out.append(data, offset, length);
    offset += length;
  } while (offset < data.size());
  return out;
}

// What the central directory needs about entry i from the first pass.
struct Written {
  std::uint32_t crc;
  std::uint64_t compressedSize;
  std::uint64_t offset;
};

// Bit 0 encryption, bit 3 data descriptor, bit 11 UTF-8 name; local and central headers get the
// same value.
std::uint16_t flagsOf(const ZipEntrySpec& e) {
  return static_cast<std::uint16_t>((e.encrypted ? 1 : 0) | (e.dataDescriptor ? 8 : 0) |
                                    (e.utf8Flag ? 0x800 : 0));
}

// Only the 32-bit size fields use this; the ZIP64 extra field and the data descriptor always
// record data.size().
std::uint32_t recordedSizeOf(const ZipEntrySpec& e) {
  return e.recordedSize ? *e.recordedSize : static_cast<std::uint32_t>(e.data.size());
}

std::string zip64Extra(const ZipEntrySpec& e, std::uint64_t compressedSize,
                       const std::uint64_t* offset) {
  std::string extra;
  put16(extra, 0x0001);
  // Data size of the extra field: two 8-byte sizes, plus an 8-byte offset in the central
  // directory, which alone passes one.
  put16(extra, offset != nullptr ? 24 : 16);
  put64(extra, e.data.size());
  put64(extra, compressedSize);
  if (offset != nullptr) put64(extra, *offset);
  return extra;
}

}  // namespace

std::uint32_t crc32Of(const std::string& data) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char ch : data) crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

ZipEntrySpec directoryEntry(const std::string& name) {
  ZipEntrySpec e(name, "");
  e.method = 0;
  e.externalAttributes = 0x10;
  return e;
}

std::string buildZip(const std::vector<ZipEntrySpec>& entries, bool zip64Directory) {
  std::string out;
  std::vector<Written> written;
  for (const ZipEntrySpec& e : entries) {
    // storedBytes is used verbatim whatever the method, while the CRC still comes from e.data, so
    // substituted bytes fail the CRC check.
    const std::string payload =
        e.storedBytes ? *e.storedBytes : (e.method == 8 ? deflateStoredBlocks(e.data) : e.data);
    // A fixed nonzero mask makes the recorded CRC differ from the data's.
    const std::uint32_t crc = crc32Of(e.data) ^ (e.wrongCrc ? 0x5A5A5A5Au : 0);
    // out.size() before the header is written is the local header's offset.
    written.push_back({crc, payload.size(), out.size()});
    const std::string extra = e.zip64 ? zip64Extra(e, payload.size(), nullptr) : "";
    put32(out, 0x04034b50);
    put16(out, e.zip64 ? 45 : 20);
    put16(out, flagsOf(e));
    put16(out, e.method);
    put16(out, e.dosTime);
    put16(out, e.dosDate);
    // With a data descriptor the local CRC and sizes are zero; the real values follow the payload.
    const bool deferred = e.dataDescriptor;
    put32(out, deferred ? 0 : crc);
    // All ones tells the reader to take the size from the ZIP64 extra field.
    put32(out, deferred ? 0 : (e.zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(payload.size())));
    put32(out, deferred ? 0 : (e.zip64 ? 0xFFFFFFFFu : recordedSizeOf(e)));
    put16(out, static_cast<std::uint32_t>(e.name.size()));
    put16(out, static_cast<std::uint32_t>(extra.size()));
    out += e.name;
    out += extra;
    out += payload;
    // The descriptor has a signature, and 8-byte sizes when the entry is ZIP64.
    if (deferred) {
      put32(out, 0x08074b50);
      put32(out, crc);
      if (e.zip64) {
        put64(out, payload.size());
        put64(out, e.data.size());
      } else {
        put32(out, static_cast<std::uint32_t>(payload.size()));
        put32(out, static_cast<std::uint32_t>(e.data.size()));
      }
    }
  }
  const std::uint64_t directoryOffset = out.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ZipEntrySpec& e = entries[i];
    const Written& w = written[i];
    const std::string extra = e.zip64 ? zip64Extra(e, w.compressedSize, &w.offset) : "";
    put32(out, 0x02014b50);
    put16(out, 0x031E);  // made by: Unix, 3.0
    put16(out, e.zip64 ? 45 : 20);
    put16(out, flagsOf(e));
    put16(out, e.method);
    put16(out, e.dosTime);
    put16(out, e.dosDate);
    put32(out, w.crc);
    put32(out, e.zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(w.compressedSize));
    put32(out, e.zip64 ? 0xFFFFFFFFu : recordedSizeOf(e));
    put16(out, static_cast<std::uint32_t>(e.name.size()));
    put16(out, static_cast<std::uint32_t>(extra.size()));
    put16(out, 0);  // comment
    put16(out, 0);  // disk
    put16(out, 0);  // internal attributes
    put32(out, e.externalAttributes);
    put32(out, e.zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(w.offset));
    out += e.name;
    out += extra;
  }
  const std::uint64_t directorySize = out.size() - directoryOffset;
  // The ZIP64 end record, then the locator that points at it.
  if (zip64Directory) {
    const std::uint64_t recordOffset = out.size();
    put32(out, 0x06064b50);
    // 44 is the record's length after this size field: 2 + 2 + 4 + 4 + 8 + 8 + 8 + 8 bytes.
    put64(out, 44);
    put16(out, 45);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    put64(out, entries.size());
    put64(out, entries.size());
    put64(out, directorySize);
    put64(out, directoryOffset);
    // Locator: the disk holding the record is 0, then the record's offset and a total of one disk.
    put32(out, 0x07064b50);
    put32(out, 0);
    put64(out, recordOffset);
    put32(out, 1);
  }
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  // With the ZIP64 records present, all ones sends the reader to them for the counts, size and
  // offset.
  put16(out, zip64Directory ? 0xFFFF : static_cast<std::uint32_t>(entries.size()));
  put16(out, zip64Directory ? 0xFFFF : static_cast<std::uint32_t>(entries.size()));
  put32(out, zip64Directory ? 0xFFFFFFFFu : static_cast<std::uint32_t>(directorySize));
  put32(out, zip64Directory ? 0xFFFFFFFFu : static_cast<std::uint32_t>(directoryOffset));
  // No archive comment.
  put16(out, 0);
  return out;
}
