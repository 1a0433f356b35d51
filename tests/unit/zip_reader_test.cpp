// The libzip reading layer against archives whose every header field the test controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system_info.h"
#include "platform/zip_reader.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace {

// Every test writes its archive to p.zip in its own temporary directory and reads it through the
// fixture's reader.
class ZipReaderTest : public ::testing::Test {
 protected:
  // Writes the archive and opens it; the reader stays open for the test.
  void openArchive(const std::string& bytes) {
    writeFile(dir / "p.zip", bytes);
    ASSERT_EQ(reader.open(dir / "p.zip"), 0);
  }

  // Reads the whole entry through a small buffer; false when a read failed.
  bool readAll(std::uint64_t index, std::string& data, std::size_t chunk = 7) {
    ZipEntryStream stream;
    if (!stream.open(reader, index)) return false;
    data.clear();
    std::string buffer(chunk, '\0');
    for (;;) {
      const long long got = stream.read(buffer.data(), buffer.size());
      if (got < 0) return false;
      if (got == 0) return true;
      data.append(buffer, 0, static_cast<std::size_t>(got));
    }
  }

  ScopedTempDir dir;
  ZipReader reader;
};

TEST_F(ZipReaderTest, FilesThatAreNoArchiveOpenWithoutEntries) {
  // An empty file, plain text and a cut-off archive (its first 40 bytes) all open with result 0
  // and no entries.
  for (const std::string& bytes : {std::string(), std::string("plain text\n"),
                                   buildZip({ZipEntrySpec("a", "abc")}).substr(0, 40)}) {
    writeFile(dir / "x.zip", bytes);
    ZipReader r;
    EXPECT_EQ(r.open(dir / "x.zip"), 0) << bytes.size() << " bytes";
    EXPECT_EQ(r.entryCount(), 0u) << bytes.size() << " bytes";
    EXPECT_EQ(r.findEntry("a"), -1);
  }
}

TEST_F(ZipReaderTest, MissingFileCannotBeOpened) {
  ZipReader r;
  // A file that does not exist gives -1 and leaves zero entries.
  EXPECT_EQ(r.open(dir / "missing.zip"), -1);
  EXPECT_EQ(r.entryCount(), 0u);
}

TEST_F(ZipReaderTest, NamesAreStoredBytesAndLookupTakesTheFirstExactMatch) {
  openArchive(buildZip({ZipEntrySpec("dup", "first"),
                        ZipEntrySpec("caf\x82.txt", "cp437 would convert"),
                        ZipEntrySpec("caf\xC3\xA9.txt", "utf8").withUtf8Flag(),
                        ZipEntrySpec("dup", "second"),
                        ZipEntrySpec("DUP", "upper")}));
  ASSERT_EQ(reader.entryCount(), 5u);
  // Names come back as stored bytes, with no conversion, whether or not the UTF-8 flag is set.
  EXPECT_EQ(reader.entryName(1), "caf\x82.txt");
  EXPECT_EQ(reader.entryName(2), "caf\xC3\xA9.txt");
  // The lookup is exact and case-sensitive and takes the first match: "dup" finds index 0, not 3,
  // and the prefix "du" finds nothing.
  EXPECT_EQ(reader.findEntry("dup"), 0);
  EXPECT_EQ(reader.findEntry("DUP"), 4);
  EXPECT_EQ(reader.findEntry("caf\x82.txt"), 1);
  EXPECT_EQ(reader.findEntry("du"), -1);
  std::string data;
  ASSERT_TRUE(readAll(static_cast<std::uint64_t>(reader.findEntry("dup")), data));
  EXPECT_EQ(data, "first");
}

TEST_F(ZipReaderTest, SizeAndTimeComeFromTheCentralDirectory) {
  // 2024-01-31 23:59:58
  openArchive(buildZip({ZipEntrySpec("t.txt", std::string(1000, 'x'))
                            .withDosTime((44 << 9) | (1 << 5) | 31, (23 << 11) | (59 << 5) | 29)}));
  EXPECT_EQ(reader.entrySize(0), 1000u);
  // The DOS time is read as local time.
  EXPECT_EQ(reader.entryTime(0), fromLocalTime(2024, 1, 31, 23, 59, 58));
}

TEST_F(ZipReaderTest, EveryWriterLayoutReadsBackWhole) {
  // 200,000 bytes is larger than the 102,400-byte read buffer, so each large entry takes several
  // reads.
  std::string big(200000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 251);
  const std::vector<ZipEntrySpec> entries = {
      ZipEntrySpec("stored", big).withMethod(0),
      ZipEntrySpec("deflate", big),
      ZipEntrySpec("descriptor", big).withDataDescriptor(),
      ZipEntrySpec("zip64", big).withZip64(),
      ZipEntrySpec("zip64 descriptor", "abc").withDataDescriptor().withZip64(),
      ZipEntrySpec("empty", ""),
      directoryEntry("dir/"),
  };
  openArchive(buildZip(entries, true));
  ASSERT_EQ(reader.entryCount(), entries.size());
  for (std::uint64_t i = 0; i < entries.size(); ++i) {
    std::string data;
    EXPECT_TRUE(readAll(i, data, 102400)) << entries[i].name;
    // Each layout must return exactly the bytes written, and its size must match the data length.
    EXPECT_EQ(data, entries[i].data) << entries[i].name;
    EXPECT_EQ(reader.entrySize(i), entries[i].data.size()) << entries[i].name;
  }
}

TEST_F(ZipReaderTest, DamagedDataFailsInsteadOfEnding) {
  const std::string data = "the quick brown fox";
  // Each entry is damaged in a different way: a wrong CRC, bad or truncated compressed data, or a
  // recorded size that is larger or smaller than the real data.
  openArchive(buildZip({
      ZipEntrySpec("crc", data).withWrongCrc(),
      ZipEntrySpec("stored crc", data).withMethod(0).withWrongCrc(),
      ZipEntrySpec("corrupt deflate", data).withStoredBytes(std::string("\x07\xFF\xFF\xFF", 4)),
      ZipEntrySpec("short deflate", data).withStoredBytes(std::string("\x01\x13\x00\xEC\xFF" "abc", 8)),
      // The directory lies about the size; the data and its CRC are right.
      ZipEntrySpec("longer than recorded", data).withRecordedSize(4),
      ZipEntrySpec("shorter than recorded", data).withRecordedSize(100),
      ZipEntrySpec("empty but recorded", "").withRecordedSize(1),
  }));
  for (std::uint64_t i = 0; i < reader.entryCount(); ++i) {
    for (const std::size_t chunk : {std::size_t{5}, std::size_t{102400}}) {
      std::string got;
      // Both a small and a large chunk must report an error, never a normal end with partial data.
      EXPECT_FALSE(readAll(i, got, chunk)) << reader.entryName(i) << " chunk " << chunk;
    }
  }
}

TEST_F(ZipReaderTest, UnreadableEntriesDoNotOpen) {
  openArchive(buildZip({ZipEntrySpec("encrypted", "secret").withEncryptedFlag(),
                        ZipEntrySpec("imploded", "abc").withMethod(6)}));
  for (std::uint64_t i = 0; i < reader.entryCount(); ++i) {
    ZipEntryStream stream;
    EXPECT_FALSE(stream.open(reader, i)) << reader.entryName(i);
    char byte;
    // A stream whose open failed returns -1 from read instead of 0.
    EXPECT_EQ(stream.read(&byte, 1), -1) << reader.entryName(i);
  }
}

TEST_F(ZipReaderTest, RewindStartsTheDataAgain) {
  openArchive(buildZip({ZipEntrySpec("a", "0123456789")}));
  ZipEntryStream stream;
  ASSERT_TRUE(stream.open(reader, 0));
  char buffer[16];
  ASSERT_EQ(stream.read(buffer, 4), 4);
  ASSERT_TRUE(stream.rewind());
  // After reading 4 bytes and rewinding, the next read returns all 10 bytes from the start, and
  // the read after that returns 0.
  ASSERT_EQ(stream.read(buffer, sizeof buffer), 10);
  EXPECT_EQ(std::string(buffer, 10), "0123456789");
  EXPECT_EQ(stream.read(buffer, sizeof buffer), 0);
}

}  // namespace
