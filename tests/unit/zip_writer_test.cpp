/*
 * Tests ZipWriter end to end: open() names the package path, addFile() or addEmpty() queue
 * entries, setDeflate() chooses compression per entry index, and save() writes everything in one
 * step. Each test gets a fresh temporary directory, with the package going to out/ and source
 * files to src/. Before save() the output directory must stay empty, and after a failed save()
 * only what was already there may remain. Written archives are read back through
 * support/zip_inspection for each entry's name, data, method, attributes, flags and DOS time.
 */
#include "platform/zip_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/system_info.h"
#include "support/temp_dir.h"
#include "support/zip_inspection.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kAddTime = 1554081631;  // an odd second: DOS time keeps even ones

std::string randomBytes(std::size_t count) {
  // The fixed seed makes the noise the same on every run; such bytes barely compress, so deflate
  // is tested on input that does not shrink.
  std::mt19937 generator(7);
  std::string bytes(count, '\0');
  for (char& b : bytes) b = static_cast<char>(generator());
  return bytes;
}

// Builds the time string the inspector reports, assuming the writer stores local time.
std::string dosTimeOf(std::int64_t time) {
  LocalTime local;
  EXPECT_TRUE(toLocalTime(time, local));
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.year, local.month,
                local.day, local.hour, local.minute, local.second / 2 * 2);
  return text;
}

class ZipWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { makeDirectories(out()); }
  std::string out() const { return tmp / "out"; }
  std::string package() const { return out() + "/p.zip"; }
  std::string source(const std::string& name, const std::string& content) const {
    const std::string path = tmp / ("src/" + name);
    writeFile(path, content);
    return path;
  }
  std::int64_t addDeflated(ZipWriter& writer, const std::string& name,
                           const std::string& content) const {
    // The counter gives every source a distinct file name, so entry names with slashes, newlines
    // or invalid bytes never have to be valid on disk; it is mutable because this helper is const.
    const std::string path = source(std::to_string(counter_++), content);
    const std::int64_t index = writer.addFile(name, path, content.size(), kAddTime);
    EXPECT_GE(index, 0) << name;
    EXPECT_TRUE(writer.setDeflate(index, 5)) << name;
    return index;
  }
  ScopedTempDir tmp;
  mutable int counter_ = 0;
};

TEST_F(ZipWriterTest, WritesEntriesInOrderWithTheirMethodsAttributesAndTimes) {
  struct Expected {
    std::string name, data;
    int method;
    unsigned attributes;
    unsigned flags;
  };
  const std::string text(20000, 'a');
  const std::string noise = randomBytes(5000);
  // Method 8 is deflate and 0 is stored; attribute 0x10 marks the "d/" directory and 0x20 the
  // plain files, including "gone", an empty stored file.
  const std::vector<Expected> expected = {
      {"a.txt", text, 8, 0x20, 0},
      {"empty", "", 8, 0x20, 0},
      {"noise.bin", noise, 8, 0x20, 0},
      {"d/", "", 0, 0x10, 0},
      {"gone", "", 0, 0x20, 0},
      {"sub/\xFF\xFE.bin", "x", 8, 0x20, 0},
      // libzip marks a valid non-ASCII UTF-8 name as such (flag bit 11).
      {"caf\xC3\xA9 \"$`\\\n-x", "y", 8, 0x20, 0x800},
  };
  ZipWriter writer;
  ASSERT_TRUE(writer.open(package()));
  for (const Expected& e : expected) {
    if (e.method == 0)
      ASSERT_TRUE(writer.addEmpty(e.name, kAddTime)) << e.name;
    else
      addDeflated(writer, e.name, e.data);
  }
  // Nothing may reach the disk until save().
  EXPECT_FALSE(pathExists(package()));
  EXPECT_TRUE(namesIn(out()).empty());
  ASSERT_EQ(writer.save(), ZipWriter::SaveResult::kSaved);
  EXPECT_EQ(namesIn(out()), std::vector<std::string>{"p.zip"});

  std::vector<InspectedEntry> entries;
  ASSERT_TRUE(inspectZip(package(), entries));
  ASSERT_EQ(entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Expected& e = expected[i];
    EXPECT_EQ(entries[i].name, e.name) << i;
    EXPECT_EQ(entries[i].data, e.data) << e.name;
    EXPECT_EQ(entries[i].method, e.method) << e.name;
    EXPECT_EQ(entries[i].externalAttributes, e.attributes) << e.name;
    // Host system 0 is MS-DOS, matching the DOS-style attributes above.
    EXPECT_EQ(entries[i].createSystem, 0) << e.name;
    EXPECT_EQ(entries[i].flags & 0x800u, e.flags) << e.name;
    EXPECT_EQ(entries[i].dosTime, dosTimeOf(kAddTime)) << e.name;
  }
  EXPECT_TRUE(unzipTestPasses(package()));
}

TEST_F(ZipWriterTest, NewPackageGetsTheModeOfAnyNewFile) {
  // With umask 027 a file created with mode 0666 ends up 0640; the old mask is restored before any
  // ASSERT can return early.
  const mode_t old = ::umask(027);
  ZipWriter writer;
  ASSERT_TRUE(writer.open(package()));
  addDeflated(writer, "a", "a");
  const ZipWriter::SaveResult result = writer.save();
  ::umask(old);
  ASSERT_EQ(result, ZipWriter::SaveResult::kSaved);
  struct stat st;
  ASSERT_EQ(::stat(package().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(ZipWriterTest, RefusesEmptyAndDuplicateNamesAndPathsWithoutADirectory) {
  ZipWriter writer;
  EXPECT_FALSE(writer.open(""));
  // open() rejects a path whose parent directory does not exist.
  EXPECT_FALSE(writer.open(out() + "/missing/p.zip"));
  ASSERT_TRUE(writer.open(package()));
  const std::string path = source("s", "s");
  EXPECT_GE(writer.addFile("s", path, 1, kAddTime), 0);
  // A repeated name yields -1 instead of a new index, and so does an empty name.
  EXPECT_EQ(writer.addFile("s", path, 1, kAddTime), -1);
  EXPECT_EQ(writer.addFile("", path, 1, kAddTime), -1);
  EXPECT_FALSE(writer.addEmpty("", kAddTime));
  ASSERT_TRUE(writer.addEmpty("d/", kAddTime));
  EXPECT_FALSE(writer.addEmpty("d/", kAddTime));
}

// Destroying the writer without save() must leave the output directory empty.
TEST_F(ZipWriterTest, DroppedWriterLeavesNothing) {
  {
    ZipWriter writer;
    ASSERT_TRUE(writer.open(package()));
    addDeflated(writer, "a", "a");
  }
  EXPECT_TRUE(namesIn(out()).empty());
}

TEST_F(ZipWriterTest, UnreadableSourceAtSaveLeavesNothingBehind) {
  struct Case {
    const char* what;
    void (*spoil)(const std::string& path);
  };
  const std::vector<Case> cases = {
      {"vanished", [](const std::string& p) { fs::remove(p); }},
      {"fifo",
       [](const std::string& p) {
         fs::remove(p);
         ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
       }},
      {"directory",
       [](const std::string& p) {
         fs::remove(p);
         fs::create_directory(p);
       }},
  };
  for (const Case& c : cases) {
    // An existing package is planted so the test can check that a failed save() keeps its content.
    writeFile(package(), "old package");
    ZipWriter writer;
    ASSERT_TRUE(writer.open(package()));
    addDeflated(writer, "first", "1");
    const std::string path = source(c.what, "data");
    ASSERT_GE(writer.addFile("spoiled", path, 4, kAddTime), 0);
    c.spoil(path);
    EXPECT_EQ(writer.save(), ZipWriter::SaveResult::kSourceUnreadable) << c.what;
    EXPECT_EQ(namesIn(out()), std::vector<std::string>{"p.zip"}) << c.what;
    EXPECT_EQ(readFile(package()), "old package") << c.what;
  }
}

TEST_F(ZipWriterTest, RefusedRenameFailsTheSaveAndRemovesTheTemporaryFile) {
  ZipWriter writer;
  ASSERT_TRUE(writer.open(package()));
  addDeflated(writer, "a", "a");
  // This turns the package path into a non-empty directory, so the finished archive cannot be put
  // in its place.
  writeFile(package() + "/inside", "a directory now stands at the package path");
  EXPECT_EQ(writer.save(), ZipWriter::SaveResult::kFailed);
  EXPECT_EQ(namesIn(out()), std::vector<std::string>{"p.zip"});
  EXPECT_EQ(namesIn(package()), std::vector<std::string>{"inside"});
}

// An archive with zero entries is still saved and readable.
TEST_F(ZipWriterTest, ArchiveWithoutEntriesIsAnEmptyZip) {
  ZipWriter writer;
  ASSERT_TRUE(writer.open(package()));
  ASSERT_EQ(writer.save(), ZipWriter::SaveResult::kSaved);
  std::vector<InspectedEntry> entries;
  EXPECT_TRUE(inspectZip(package(), entries));
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(namesIn(out()), std::vector<std::string>{"p.zip"});
}

}  // namespace
