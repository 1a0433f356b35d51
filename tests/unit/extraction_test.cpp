// Extraction paths and files: the separator rule, the extract directory table, the refusal
// of names that would leave the extract directory, and the files written with their times.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/byte_stream.h"
#include "support/temp_dir.h"
#include "unpack/extraction.h"

namespace {

struct TextCase {
  std::string input;
  std::string expected;
};

// A byte of 0x80 or above is taken as the lead byte of a double-byte character, so the backslash
// after it stays. 0x7F does not count. In "\x95\\\\" the first backslash is kept as the trailing
// byte and the second becomes '/'.
TEST(NormalizeSeparatorsTest, BackslashBecomesSlashUnlessItEndsADoubleByteCharacter) {
  const std::vector<TextCase> cases = {
      {"", ""},
      {"a\\b\\c", "a/b/c"},
      {"\\lead", "/lead"},
      {"a\\\\b", "a//b"},
      {"\x7F\\x", "\x7F/x"},
      {"\x80\\x", "\x80\\x"},
      {"\x95\\\\", "\x95\\/"},
      {"a/b", "a/b"},
  };
  for (const TextCase& c : cases) {
    std::string text = c.input;
    normalizeSeparators(text);
    EXPECT_EQ(text, c.expected) << "input '" << c.input << "'";
  }
}

struct DirectoryCase {
  std::string packagePath;
  std::string outValue;
  std::string expected;
};

// A ".zip" suffix in any letter case is removed, and other suffixes stay. A name that is empty
// after removal gives "", which means no directory. The out value gets its backslashes normalized
// by the same double-byte rule and a slash appended before the package name.
TEST(ExtractDirectoryForTest, NamedAfterThePackageInsideOut) {
  const std::vector<DirectoryCase> cases = {
      {"testdata.zip", "", "testdata/"},
      {"C:\\data\\pkg.ZIP", "", "pkg/"},
      {"testdata.zip", "C:\\temp\\", "C:/temp/testdata/"},
      {"testdata.zip", "out", "out/testdata/"},
      {"backup.tar", "", "backup.tar/"},
      {"data/.zip", "", ""},
      {".zip", "", ""},
      {"zip", "", "zip/"},
      {"a.Zip", "", "a/"},
      {"a.zip.bak", "", "a.zip.bak/"},
      {"/abs/dir/p.zip", "o/", "o/p/"},
      {"p.zip", "/tmp/x/y", "/tmp/x/y/p/"},
      {"dir/", "", ""},
      {"p.zip", "a\x81\\b\\", "a\x81\\b/p/"},
  };
  for (const DirectoryCase& c : cases) {
    EXPECT_EQ(extractDirectoryFor(c.outValue, c.packagePath), c.expected)
        << "package '" << c.packagePath << "' out '" << c.outValue << "'";
  }
}

class EntryOutputPathTest : public ::testing::Test {
 protected:
  // A subdirectory that does not exist yet, so the tests can see whether a call created it.
  std::string directory() const { return dir.path() + "/x/"; }
  ScopedTempDir dir;
};

TEST_F(EntryOutputPathTest, NamesWithAParentComponentAreRefusedAndCreateNothing) {
  // Backslash and slash both separate components. Any ".." component is refused, wherever it
  // appears and even when the path would end up back inside the directory.
  for (const std::string name :
       {"../x", "a/../../x", "..\\x", "a\\..\\..\\x", "a/..", "..", "/../x", "\\..\\x",
        "a/../b", "../"}) {
    std::string path = "unchanged";
    // Refusal comes before any directory is created, and the output path is left untouched.
    EXPECT_EQ(entryOutputPath(directory(), name, path), kEntryNameRefused) << name;
    EXPECT_EQ(path, "unchanged") << name;
    EXPECT_FALSE(pathExists(dir / "x")) << name;
  }
}

TEST_F(EntryOutputPathTest, OtherNamesStayBelowTheDirectoryWithParentsCreated) {
  // One leading separator is dropped, so "/abs/x" stays below the directory while "//twice" keeps
  // its second slash. "." and names that only contain dots are kept as they are.
  const std::vector<TextCase> cases = {
      {"a.txt", "a.txt"},
      {"/abs/x", "abs/x"},
      {"\\abs\\x", "abs/x"},
      {"b/", "b/"},
      {"deep/er/f", "deep/er/f"},
      {"a..b/...", "a..b/..."},
      {"./dot", "./dot"},
      {"//twice", "/twice"},
  };
  for (const TextCase& c : cases) {
    std::string path;
    ASSERT_EQ(entryOutputPath(directory(), c.input, path), 0) << c.input;
    EXPECT_EQ(path, directory() + c.expected) << c.input;
    // Cutting at the last '/' gives the containing directory. For "b/" that is the entry's own
    // directory, so directory entries are created too.
    const std::string parent = path.substr(0, path.rfind('/'));
    EXPECT_TRUE(pathExists(parent)) << c.input << ": " << parent;
  }
}

TEST_F(EntryOutputPathTest, AFileInTheWayOfADirectoryFails) {
  writeFile(directory() + "a", "in the way");
  std::string path;
  // The plain file at "a" blocks both a file below it and a directory of that name. It is left
  // unchanged.
  EXPECT_EQ(entryOutputPath(directory(), "a/b.txt", path), kParentNotCreated);
  EXPECT_EQ(entryOutputPath(directory(), "a/", path), kParentNotCreated);
  EXPECT_EQ(readFile(directory() + "a"), "in the way");
}

// A stream over fixed bytes that can be told to fail after them.
class FakeStream final : public ByteStream {
 public:
  // failAtEnd picks what read returns once the data is used up: -1 when true, 0 (end of input)
  // when false.
  FakeStream(std::string data, bool failAtEnd) : data_(std::move(data)), failAtEnd_(failAtEnd) {}
  long long read(void* out, std::size_t size) override {
    if (offset_ == data_.size()) return failAtEnd_ ? -1 : 0;
    // Copies at most size bytes, so a caller reading in small chunks sees the data spread over
    // several calls.
    const std::size_t n = std::min(size, data_.size() - offset_);
    std::copy_n(data_.data() + offset_, n, static_cast<char*>(out));
    offset_ += n;
    return static_cast<long long>(n);
  }
  // Always succeeds and restarts from the first byte.
  bool rewind() override {
    offset_ = 0;
    return true;
  }

 private:
  std::string data_;
  bool failAtEnd_;
  std::size_t offset_ = 0;
};

class WriteEntryFileTest : public ::testing::Test {
 protected:
  ScopedTempDir dir;
};

TEST_F(WriteEntryFileTest, WritesEveryByteAndSetsTheEntryTime) {
  // 250000 bytes of i % 253, written over a 300000-byte file. If the old file were not truncated,
  // trailing 'o' bytes would remain and the content check would fail.
  std::string data(250000, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 253);
  writeFile(dir / "f", std::string(300000, 'o'));  // longer than the new content
  FakeStream stream(data, false);
  const std::int64_t time = 1623760496;
  ASSERT_EQ(writeEntryFile(stream, dir / "f", time), 0);
  struct stat st;  // before reading the file, which may move its access time
  ASSERT_EQ(::stat((dir / "f").c_str(), &st), 0);
  // The entry time is applied to both the modification and access times.
  EXPECT_EQ(st.st_mtime, time);
  EXPECT_EQ(st.st_atime, time);
  EXPECT_EQ(readFile(dir / "f"), data);
}

TEST_F(WriteEntryFileTest, DirectoryPathWritesNothing) {
  FakeStream stream("ignored", true);
  // A path ending in '/' means a directory entry: status 0, nothing created, and the failing
  // stream never matters.
  EXPECT_EQ(writeEntryFile(stream, dir / "d/", 0), 0);
  EXPECT_FALSE(pathExists(dir / "d"));
}

TEST_F(WriteEntryFileTest, UnreadableDataLeavesNoFile) {
  // The 150000 bytes are read in full before the failure, so any partial file must be removed.
  FakeStream stream(std::string(150000, 'x'), true);
  EXPECT_EQ(writeEntryFile(stream, dir / "f", 0), kEntryDataUnreadable);
  EXPECT_FALSE(pathExists(dir / "f"));
}

TEST_F(WriteEntryFileTest, UncreatableFileFails) {
  makeDirectories(dir / "taken");
  FakeStream stream("x", false);
  // An existing directory at the path and a missing parent directory both give the same status.
  EXPECT_EQ(writeEntryFile(stream, dir / "taken", 0), kFileNotWritten);
  EXPECT_EQ(writeEntryFile(stream, dir / "missing/f", 0), kFileNotWritten);
}

}  // namespace
